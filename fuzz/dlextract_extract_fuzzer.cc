// Feeds arbitrary bytes, NULs included, through find_list_window and
// strip_markup, and checks the result against a plain byte-at-a-time reading
// of the same rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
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
  // Exactly the bytes and the NUL, so any access past the NUL is caught.
  std::vector<char> text(size + 1, '\0');
  std::copy(data, data + size, text.begin());
  const std::vector<char> expected = reference_extract(text.data(), size);

  const dlextract::list_window window =
      dlextract::find_list_window(text.data(), size);
  if (window.start > window.end || window.end > size ||
      text[window.end] != '\0') {
    std::abort();
  }
  const std::vector<char> before = text;
  const std::string_view result = dlextract::strip_markup(text.data(), window);
  // The text lies at the window's start, and nothing outside the window
  // changes.
  if (result.data() != text.data() + window.start ||
      result.size() > window.end - window.start ||
      text[window.start + result.size()] != '\0' ||
      !std::equal(expected.begin(), expected.end(), result.begin(),
                  result.end()) ||
      !std::equal(text.data(), text.data() + window.start, before.data()) ||
      !std::equal(text.data() + window.end, text.data() + text.size(),
                  before.data() + window.end)) {
    std::abort();
  }
  return 0;
}
