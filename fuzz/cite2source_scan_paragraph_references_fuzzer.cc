// Feeds arbitrary bytes through the paragraph scan and checks each paragraph
// handed over against a plain reading of the rules that joins the lines in a
// string of its own. The handler then cuts every byte of what it was given,
// as the converter may, which must not change any later paragraph.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cite2source/reference_reader.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::vector<std::string> plain_paragraphs(const char* text) {
  std::vector<std::string> paragraphs;
  std::string joined;
  const char* p = text;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t')
      ++p;
    const char* e = p;
    while (*e != '\0' && *e != '\n')
      ++e;
    const char* last = e;
    while (last != p && is_space(last[-1]))
      --last;
    if (last == p) {
      if (!joined.empty())
        paragraphs.push_back(joined);
      joined.clear();
    } else {
      if (!joined.empty())
        joined += ' ';
      joined.append(p, last);
    }
    p = *e == '\n' ? e + 1 : e;
  }
  if (!joined.empty())
    paragraphs.push_back(joined);
  return paragraphs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // An exact-size buffer, so any access past the final NUL is caught.
  const std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = '\0';
  const std::vector<std::string> expected = plain_paragraphs(text.get());

  std::vector<std::string> seen;
  auto check = [&](char* reference) {
    if (reference < text.get() || reference >= text.get() + size)
      std::abort();
    seen.emplace_back(reference);
    std::memset(reference, '\0', seen.back().size());
  };
  const cite2source::reference_handler hand_over(check);
  cite2source::scan_paragraph_references(text.get(), hand_over);
  if (seen != expected)
    std::abort();
  return 0;
}
