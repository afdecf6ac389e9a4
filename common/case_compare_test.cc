#include "common/case_compare.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(CaseCompare, WholeStrings) {
  struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"tab", "TAB", true},       {"Colon", "colon", true},
      {"NAME_2", "name_2", true}, {"", "", true},
      {"tab", "tabs", false},     {"tab", "ta", false},
      {"a-b", "a_b", false},      {"\xE9", "\xC9", false},
      {"[", "{", false},  // 0x5B and 0x7B differ by the case bit only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(equal_ignore_case(c.a, c.b), c.equal);
    EXPECT_EQ(equal_ignore_case(c.b, c.a), c.equal);
  }
}

TEST(CaseCompare, ExactPrefixIsCaseSensitive) {
  EXPECT_TRUE(starts_with("Jr. and", "Jr."));
  EXPECT_FALSE(starts_with("jr.", "Jr."));
  const char cut[] = {'i', 'n', '\0'};
  EXPECT_FALSE(starts_with(cut, "in pre"));
}

TEST(CaseCompare, PrefixStopsAtFirstDifference) {
  EXPECT_TRUE(starts_with_ignore_case("<Dt><eM>x", "<dt><em>"));
  EXPECT_FALSE(starts_with_ignore_case("<dt> <em>", "<dt><em>"));
  // The NUL differs from '>' so the bytes after it are never read.
  const char cut[] = {'<', 'd', 'l', '\0'};
  EXPECT_FALSE(starts_with_ignore_case(cut, "<DL>"));
}

}  // namespace
}  // namespace kit
