// Comparisons of bytes with literal words: exact, or ignoring ASCII case
// (letters equal their other case, every other byte equals only itself),
// independent of the process locale.
#ifndef COMMON_CASE_COMPARE_H_
#define COMMON_CASE_COMPARE_H_

#include <cstddef>
#include <string_view>

namespace kit {

// True when a and b have the same length and match ignoring ASCII case.
bool equal_ignore_case(std::string_view a, std::string_view b);

// True when the bytes at text match all of word exactly. Stops at the first
// byte that differs, so a NUL at text keeps the comparison inside the text.
// Requires: text readable up to the first byte that differs from word, or
// word.size() bytes.
inline bool starts_with(const char* text, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (text[i] != word[i])
      return false;
  }
  return true;
}

// True when the bytes at text match all of word ignoring ASCII case.
// Stops at the first byte that differs, so a NUL at text (which differs from
// every byte of a word without NULs) keeps the comparison inside the buffer.
// Requires: text readable up to the first byte that differs from word, or
// word.size() bytes.
bool starts_with_ignore_case(const char* text, std::string_view word);

}  // namespace kit

#endif  // COMMON_CASE_COMPARE_H_
