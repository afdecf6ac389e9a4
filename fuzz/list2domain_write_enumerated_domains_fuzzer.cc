// Drives the domain list scan over arbitrary bytes and checks its blocks
// against a plain byte-at-a-time reading of the same rules. The first byte
// chooses the delimiter (any byte the command line could yield, and more),
// the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/block_writer.h"
#include "list2domain/domain_list.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class plain_scan {
 public:
  // A UTF-8 byte-order mark at the start is no part of the text.
  plain_scan(const char* text, char delimiter)
      : p_(std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text),
        delimiter_(delimiter) {}

  std::string blocks() {
    std::string out;
    while (*p_ != '\0') {
      skip_space();
      if (*p_ == '\0')
        break;
      std::string definition;
      std::string source;
      char ended = '\0';
      const std::string value = field(true, &ended);
      if (ended == delimiter_) {
        skip_space();
        definition = field(true, &ended);
        bool source_follows = ended == delimiter_;
        if (ended == '\n' && *p_ == delimiter_) {
          ++p_;
          source_follows = true;
        }
        if (source_follows) {
          skip_space();
          source = field(false, &ended);
        }
      }
      out += "Enumerated_Domain:\n  Enumerated_Domain_Value: " + value + "\n";
      if (!definition.empty())
        out += "  Enumerated_Domain_Value_Definition: " + definition + "\n";
      if (!source.empty())
        out += "  Enumerated_Domain_Value_Definition_Source: " + source + "\n";
    }
    return out;
  }

 private:
  void skip_space() {
    while (is_space(*p_))
      ++p_;
  }

  std::string field(bool stop_at_delimiter, char* ended) {
    const char* const start = p_;
    while (*p_ != '\0' && *p_ != '\n' &&
           !(stop_at_delimiter && *p_ == delimiter_))
      ++p_;
    std::string text(start, p_);
    *ended = *p_;
    if (*p_ != '\0')
      ++p_;
    return text;
  }

  const char* p_;
  char delimiter_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  char delimiter = static_cast<char>(data[0]);
  if (delimiter == '\0' || delimiter == '\n') {
    delimiter = '\t';
  }

  // An exact-size copy, so the sanitizer sees any read past the NUL.
  const std::size_t length = size - 1;
  const std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data + 1, length);
  text[length] = '\0';
  const std::string expected = plain_scan(text.get(), delimiter).blocks();

  static std::string sink;
  sink.clear();
  kit::block_writer out(&sink);
  list2domain::write_enumerated_domains(text.get(), delimiter, out);
  if (!out.flush() || sink != expected) {
    std::abort();
  }
  return 0;
}
