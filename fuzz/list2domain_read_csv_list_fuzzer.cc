// Drives the CSV reader over arbitrary bytes. The first byte chooses the
// columns and what a line break inside a field becomes; the rest is the
// text. Every field handed on must lie inside the text, the lines must rise,
// a blank break must leave no line end in a field, and the quick search for
// a quote left open must agree with the reader that reads every field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "list2domain/csv_list.h"

namespace {

class checker final : public list2domain::entry_sink {
 public:
  checker(const char* text, std::size_t length, char line_break)
      : begin_(text), end_(text + length), line_break_(line_break) {}

  void take(const list2domain::domain_entry& entry) override {
    check(entry.value);
    check(entry.definition);
    check(entry.source);
    if (entry.line < last_line_) {
      std::abort();
    }
    last_line_ = entry.line;
  }

 private:
  void check(std::string_view field) const {
    if (field.empty()) {
      return;
    }
    if (field.data() < begin_ || field.data() + field.size() > end_) {
      std::abort();
    }
    if (field.find('\r') != std::string_view::npos ||
        (line_break_ == ' ' && field.find('\n') != std::string_view::npos)) {
      std::abort();
    }
  }

  const char* begin_;
  const char* end_;
  char line_break_;
  std::size_t last_line_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const unsigned choice = data[0];
  list2domain::csv_settings settings;
  settings.columns = {1 + (choice & 3u), 1 + ((choice >> 2) & 3u),
                      (choice >> 4) & 3u};
  settings.line_break = (choice & 0x40u) != 0 ? '\n' : ' ';

  // An exact-size copy, so the sanitizer sees any read past the NUL.
  const std::size_t length = size - 1;
  const std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data + 1, length);
  text[length] = '\0';

  const std::size_t open_line = list2domain::find_unclosed_quote(text.get());
  if (open_line > length + 1) {
    std::abort();
  }
  checker sink(text.get(), length, settings.line_break);
  if (list2domain::read_csv_list(text.get(), settings, sink) != open_line) {
    std::abort();
  }
  return 0;
}
