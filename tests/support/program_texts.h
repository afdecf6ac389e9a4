// Test-only: what the end-to-end tests of several programs expect of the
// programs' texts. Never linked into a program.
#ifndef TESTS_SUPPORT_PROGRAM_TEXTS_H_
#define TESTS_SUPPORT_PROGRAM_TEXTS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::testing {

// The usage texts, with "./PROGRAM " for the name as invoked, which the
// runner puts in the platform's form.
inline const std::string cite2source_usage =
    "Usage: ./cite2source [-p] input_file\n"
    "  Options: -p means \"paragraphs\"\n"
    "    If you have one reference on each line, don't use the -p flag.\n"
    "    Use the -p flag if references take several lines, each one\n"
    "    separated from the others by one or more blank lines.\n";

inline const std::string list2domain_usage =
    "Usage: ./list2domain [-d delimiter] input_file\n"
    "  Options: -d specifies the character separating a value\n"
    "    from its meaning.  Tab is the default, so if your\n"
    "    values are separated from the meanings by a colon,\n"
    "    for example, use \"-d colon\" (don't include quotes).\n";

// How many times what stands in text, overlapping ones included.
inline std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_PROGRAM_TEXTS_H_
