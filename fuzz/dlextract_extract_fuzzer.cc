// Feeds arbitrary bytes, NULs included, through find_list_window and
// strip_markup, and checks the result against a plain byte-at-a-time reading
// of the same rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/case_compare.h"
#include "dlextract/definition_list.h"

namespace {

std::vector<char> reference_extract(const char* text, std::size_t n) {
  std::size_t start = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (kit::starts_with_ignore_case(text + p, "<DL>")) {
      start = p;
      break;
    }
  }
  std::size_t end = n;
  for (std::size_t q = n; q >= start + 5 && q >= 5; --q) {
    if (kit::starts_with_ignore_case(text + q - 5, "</DL>")) {
      end = q - 5;
      break;
    }
  }
  std::vector<char> out;
  std::size_t p = start;
  while (p < end) {
    if (text[p] != '<') {
      out.push_back(text[p++]);
    } else if (p + 8 <= end &&
               kit::starts_with_ignore_case(text + p, "<dt><em>")) {
      out.push_back('@');
      out.push_back('@');
      p += 8;
    } else {
      while (p < end && text[p] != '>' && text[p] != '\0')
        ++p;
      if (p < end && text[p] == '>')
        ++p;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  const std::vector<char> expected = reference_extract(text.data(), size);

  const dlextract::list_window window =
      dlextract::find_list_window(text.data(), size);
  if (window.start > window.end || window.end > size ||
      text[window.end] != '\0') {
    std::abort();
  }
  std::vector<char> result(size + 1);
  const std::size_t length =
      dlextract::strip_markup(text.data(), window, result.data());
  if (length > window.end - window.start || result[length] != '\0' ||
      length != expected.size() ||
      !std::equal(expected.begin(), expected.end(), result.begin())) {
    std::abort();
  }
  return 0;
}
