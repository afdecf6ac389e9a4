/*
 * Compares bytes after to_upper; equal_ignore_case tests the sizes first, which keeps the shared
 * prefix loop inside both views.
 */
#include "common/case_compare.h"

#include "common/char_class.h"

namespace kit {

bool equal_ignore_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && starts_with_ignore_case(a.data(), b);
}

bool starts_with_ignore_case(const char* text, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (to_upper(text[i]) != to_upper(word[i]))
      return false;
  }
  return true;
}

}  // namespace kit
