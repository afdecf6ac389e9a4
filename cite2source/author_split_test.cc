/*
 * Checks the splitter on literal author parts, on null, empty and entry-free input, and on more
 * persons than the table holds. Each split works on a writable buffer of its own, because the
 * splitter cuts in place, and that buffer stays alive while the table is read, because the entries
 * point into it. The entries are compared as strings, and the null slot behind the last one is
 * checked apart from them.
 */
#include "cite2source/author_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cite2source {
namespace {

// Copies each entry up to its NUL, so the result no longer depends on the split buffer. Goes by
// count and not by the null slot, which the tests check on its own.
std::vector<std::string> entries_of(const author_table& table) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < table.count; ++i) {
    entries.emplace_back(table.entries[i]);
  }
  return entries;
}

struct split_case {
  const char* label;
  const char* author_part;
  std::vector<std::string> entries;
};

TEST(SplitAuthors, CutsEntriesAtTheirSecondComma) {
  const split_case cases[] = {
      {"two persons with and",
       "Hill, A.B., and Vale, C.",
       {"Hill, A.B.", "Vale, C."}},
      {"Jr. and III stay with their person",
       "Smith, J.A., Jr., Doe, B.C., and Roe, R., III",
       {"Smith, J.A., Jr.", "Doe, B.C.", "Roe, R., III"}},
      {"eds. dropped",
       "Smith, J.A., and Doe, B.C., eds.",
       {"Smith, J.A.", "Doe, B.C."}},
      {"ed. dropped", "Smith, J.A., ed.", {"Smith, J.A."}},
      {"Eds. is not eds.", "Smith, J.A., Eds.", {"Smith, J.A.", "Eds."}},
      {"ed without full stop", "Smith, J.A., ed", {"Smith, J.A.", "ed"}},
      {"a lone full stop dropped", "Smith, J.A., .", {"Smith, J.A."}},
      {"no comma", "State Mapping Office", {"State Mapping Office"}},
      // Persons joined by «and» without a comma used to run together
      // («Smith, J.A. and Doe», «B.C.»), which no one can use.
      {"and without a comma joins two persons",
       "Smith, J.A. and Doe, B.C.",
       {"Smith, J.A.", "Doe, B.C."}},
      {"and without a comma after Jr.",
       "Smith, J.A., Jr. and Doe, B.C.",
       {"Smith, J.A., Jr.", "Doe, B.C."}},
      {"and without a comma after III",
       "Roe, R., III and Doe, B.C.",
       {"Roe, R., III", "Doe, B.C."}},
      {"three persons, the last joined by and",
       "Smith, J.A., Jones, B. and Doe, C.",
       {"Smith, J.A.", "Jones, B.", "Doe, C."}},
      {"joined by and, then eds.",
       "Smith, J.A. and Doe, B.C., eds.",
       {"Smith, J.A.", "Doe, B.C."}},
      {"II is not recognised",
       "Smith, J.A., II, and Doe, B.C.",
       {"Smith, J.A.", "II,", "Doe, B.C."}},
      {"a tab before and joins too",
       "Smith, J.A.\tand Doe, B.C.",
       {"Smith, J.A.", "Doe, B.C."}},
      {"and without a first comma stays one entry",
       "Idaho Department of Water Resources and U.S. Geological Survey",
       {"Idaho Department of Water Resources and U.S. Geological Survey"}},
      {"and inside a word joins nothing",
       "Brand, A. Sandy andersen, B.",
       {"Brand, A. Sandy andersen", "B."}},
      {"and at the very end joins nothing",
       "Smith, J.A. and",
       {"Smith, J.A. and"}},
      {"no blanks", "Smith,J.A.,Doe,B.C.", {"Smith,J.A.", "Doe,B.C."}},
      {"blanks after and stay",
       "  Smith, J.A.,   and   Doe, B.C.",
       {"Smith, J.A.", "  Doe, B.C."}},
      {"and without a blank", "Smith, J.A., and", {"Smith, J.A.", "and"}},
      {"double comma", "Smith, J.A.,, Doe", {"Smith, J.A.", ", Doe"}},
      {"trailing blank gives an empty entry",
       "Smith, J.A., ",
       {"Smith, J.A.", ""}},
      {"non-ASCII bytes are no whitespace",
       "\xC2\xA0Smith, J.",
       {"\xC2\xA0Smith, J."}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.label);
    // A literal may not be written to, so each case splits a fresh copy, which is writable and
    // NUL-terminated as split_authors requires.
    std::string text = c.author_part;
    const auto table = split_authors(text.data());
    // Stops the test here on failure, since the lines below read through the optional.
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(entries_of(*table), c.entries);
    EXPECT_EQ(table->entries[table->count], nullptr);
  }
}

TEST(SplitAuthors, NullOrEmptyGivesNoTable) {
  EXPECT_FALSE(split_authors(nullptr).has_value());
  char empty[] = "";
  EXPECT_FALSE(split_authors(empty).has_value());
}

// A table without entries differs from no table: «ed.» is not empty, so the optional holds a
// value, but the first slot is already the null one.
TEST(SplitAuthors, EditorAloneGivesTableWithNoEntry) {
  char text[] = "ed.";
  const auto table = split_authors(text);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->count, 0u);
  EXPECT_EQ(table->entries[0], nullptr);
}

// One person with a single comma inside: person(7) is «A7, B.». When persons are joined by «, »,
// the joining comma is the entry's second and ends it.
std::string person(int i) {
  std::string text = "A";
  text += std::to_string(i);
  text += ", B.";
  return text;
}

// The table has 64 slots and the null slot needs one of them. Of the persons numbered 0 to 69,
// those from 0 to 62 are kept and the last slot, 63, stays null.
TEST(SplitAuthors, KeepsTheFirst63Of70Persons) {
  std::string text;
  for (int i = 0; i < 70; ++i) {
    if (i > 0)
      text += ", ";
    text += person(i);
  }
  const auto table = split_authors(text.data());
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->count, 63u);
  for (std::size_t i = 0; i < 63; ++i) {
    EXPECT_EQ(std::string(table->entries[i]), person(static_cast<int>(i)));
  }
  EXPECT_EQ(table->entries[63], nullptr);
}

}  // namespace
}  // namespace cite2source
