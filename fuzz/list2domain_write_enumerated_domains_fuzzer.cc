// Drives the domain list scan over arbitrary bytes. The first byte chooses
// the delimiter (any byte the command line could yield, and more), the rest
// is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "list2domain/domain_list.h"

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

  static std::string sink;
  sink.clear();
  kit::block_writer out(&sink);
  list2domain::write_enumerated_domains(text.get(), length, delimiter, out);
  if (!out.flush()) {
    std::abort();
  }

  constexpr std::string_view header = "Enumerated_Domain:\n";
  const bool has_text = size > 1 && data[1] != 0;
  if (!sink.empty() && sink.compare(0, header.size(), header) != 0) {
    std::abort();
  }
  if (!has_text && !sink.empty()) {
    std::abort();
  }
  if (has_text && sink.empty()) {
    // Only whitespace may give no block at all.
    for (std::size_t i = 1; i < size && data[i] != 0; ++i) {
      const unsigned char c = data[i];
      if (c != ' ' && (c < '\t' || c > '\r')) {
        std::abort();
      }
    }
  }
  return 0;
}
