/*
 * Checks how a Windows command line becomes a list of arguments, from splitting it into words,
 * through matching and ordering names, to replacing pattern words with the names of a folder. Most
 * tests are tables of cases run by one loop. Folder listings come from fake_folders, which answers
 * from a map and records each folder asked for, so the expected names do not depend on a disk. The
 * last test runs split and expansion together, with a rule that says which arguments are files.
 */
#include "common/windows_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kit {
namespace {

// Takes the texts out of the words so that a whole split is compared in one check, which prints
// both lists when they differ.
std::vector<std::string> texts(const std::vector<command_word>& words) {
  std::vector<std::string> result;
  result.reserve(words.size());
  for (const command_word& word : words)
    result.push_back(word.text);
  return result;
}

// The flags in the order of the words: entry i belongs to entry i of texts().
std::vector<bool> patterns(const std::vector<command_word>& words) {
  std::vector<bool> result;
  result.reserve(words.size());
  for (const command_word& word : words)
    result.push_back(word.pattern);
  return result;
}

TEST(WindowsArguments, SplitsAsTheRuntimeDoes) {
  struct split_case {
    const char* label;
    std::string line;
    std::vector<std::string> words;
    // One flag per word: true where the word has a wildcard and none of its wildcards stood in
    // quotes.
    std::vector<bool> patterns;
  };
  // The first word has rules of its own: in "C:\dir\"x the backslash stays and the quote closes,
  // while in a later word a backslash and a quote give a literal quote. There, three backslashes
  // and a quote are 2n+1 with n = 1, so one backslash and a literal quote remain.
  const split_case cases[] = {
      {"plain words", "p a b", {"p", "a", "b"}, {false, false, false}},
      {"blanks and tabs between, none kept",
       "p  a\t \tb  ",
       {"p", "a", "b"},
       {false, false, false}},
      {"a program name in quotes, with blanks",
       "\"C:\\Program Files\\fm.exe\" -l *.dbf",
       {"C:\\Program Files\\fm.exe", "-l", "*.dbf"},
       {false, false, true}},
      {"no escaping in the program name",
       "\"C:\\dir\\\"x y",
       {"C:\\dir\\x", "y"},
       {false, false}},
      {"quotes group blanks",
       "p \"a b\" c",
       {"p", "a b", "c"},
       {false, false, false}},
      {"a quoted pattern is no pattern",
       "p \"*.dbf\"",
       {"p", "*.dbf"},
       {false, false}},
      {"a quoted folder before an open star",
       "p \"my maps\"\\*.dbf",
       {"p", "my maps\\*.dbf"},
       {false, true}},
      {"one quoted wildcard spoils the pattern",
       "p \"*\"x?",
       {"p", "*x?"},
       {false, false}},
      {"'?' alone is a pattern too",
       "p a?.dbf",
       {"p", "a?.dbf"},
       {false, true}},
      {"backslashes not before a quote stay",
       "p a\\b\\\\c\\",
       {"p", "a\\b\\\\c\\"},
       {false, false}},
      {"2n backslashes and a quote: n, and the quote groups",
       "p a\\\\\"b c\"",
       {"p", "a\\b c"},
       {false, false}},
      {"2n+1 backslashes and a quote: n and a literal quote",
       "p a\\\"b a\\\\\\\"b",
       {"p", "a\"b", "a\\\"b"},
       {false, false, false}},
      {"an escaped quote groups nothing",
       "p \\\"a b",
       {"p", "\"a", "b"},
       {false, false, false}},
      {"two quotes inside quotes: one literal, still quoted",
       "p a\"b\"\" c d",
       {"p", "ab\" c d"},
       {false, false}},
      {"an empty argument in quotes",
       "p \"\" x",
       {"p", "", "x"},
       {false, false, false}},
      {"an unclosed quote runs to the end",
       "p \"a b",
       {"p", "a b"},
       {false, false}},
      {"UTF-8 passes through",
       "p \"Karten \xC3\xA4\" \xE5\x9C\xB0*",
       {"p", "Karten \xC3\xA4", "\xE5\x9C\xB0*"},
       {false, false, true}},
      {"an empty line is an empty program name", "", {""}, {false}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<command_word> words = split_command_line(c.line);
    // The checks do not stop the test, so a wrong split still shows its flags and the rows after
    // it still run.
    EXPECT_EQ(texts(words), c.words);
    EXPECT_EQ(patterns(words), c.patterns);
  }
}

TEST(WindowsArguments, MatchesStarAndQuestionMark) {
  struct match_case {
    std::string pattern;
    std::string name;
    bool match;
  };
  // A pattern must use up the whole name, which is why roads.dbf.bak fails *.dbf. The row *ab
  // against aab needs a star that is tried again: with the star empty, b meets the second a, so
  // the star has to take the first one.
  const match_case cases[] = {
      {"*.dbf", "roads.dbf", true},
      {"*.dbf", "ROADS.DBF", true},
      {"*.DBF", "roads.dbf", true},
      {"*.dbf", ".dbf", true},
      {"*.dbf", "roads.dbf.bak", false},
      {"*.dbf", "roads.dbx", false},
      {"*", "anything at all", true},
      {"a*b*c", "aXXbYc", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "acb", false},
      {"*ab", "aab", true},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      // '?' takes one character, however many bytes it has.
      {"?.txt", "\xC3\xA4.txt", true},
      {"?.txt", "\xE5\x9C\xB0.txt", true},
      {"??.txt", "\xC3\xA4.txt", false},
      {"*\xC3\xA4*", "Karten \xC3\xA4 und.dbf", true},
      // Only ASCII letters match in either case.
      {"*\xC3\xA4.dbf", "\xC3\x84.dbf", false},
      {"zwei felder*", "Zwei Felder \xC3\xB6.dbf", true},
      {"x", "x", true},
      {"x", "xy", false},
  };
  for (const match_case& c : cases) {
    SCOPED_TRACE(c.pattern + " against " + c.name);
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match);
  }
}

TEST(WindowsArguments, SortsAsTheRuntimeDoes) {
  // Letters fold to lower case, so '_' comes before them; bytes beyond
  // ASCII come after.
  std::vector<std::string> names = {"b.dbf",  "\xC3\x84.dbf", "Z.dbf",
                                    "_x.dbf", "a2.dbf",       "A.dbf"};
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) {
                     return runtime_name_order(a, b);
                   });
  // Compared in lower case, '_' (0x5F) is below 'a' (0x61), and '.' (0x2E) is below '2' (0x32),
  // which puts A.dbf before a2.dbf. The byte 0xC3 comes last only if bytes compare as unsigned.
  const std::vector<std::string> expected = {"_x.dbf", "A.dbf", "a2.dbf",
                                             "b.dbf",  "Z.dbf", "\xC3\x84.dbf"};
  EXPECT_EQ(names, expected);
  // Names that differ only in case are equivalent: neither comes before the other, as the sort
  // requires of its comparison.
  EXPECT_FALSE(runtime_name_order("abc", "ABC"));
  EXPECT_FALSE(runtime_name_order("ABC", "abc"));
  EXPECT_TRUE(runtime_name_order("ab", "abc"));
}

// A folder listing from a table; folders not in it cannot be listed.
class fake_folders {
 public:
  explicit fake_folders(std::map<std::string, std::vector<std::string>> dirs)
      : dirs_(std::move(dirs)) {}

  // The function returned holds a pointer to this object, which must therefore outlive it.
  folder_lister lister() {
    return [this](const std::string& folder, std::vector<std::string>& names) {
      // Recorded before the lookup, so a folder that cannot be listed is recorded too.
      asked.push_back(folder);
      const auto found = dirs_.find(folder);
      if (found == dirs_.end())
        return false;
      // names is written only on success; on failure the caller's vector stays as it was.
      names = found->second;
      return true;
    };
  }

  // One entry per call, in order and with repeats, so a test can also see how often a folder was
  // asked for.
  std::vector<std::string> asked;

 private:
  std::map<std::string, std::vector<std::string>> dirs_;
};

// The keys are folder parts exactly as a pattern spells them, separator included, and empty when
// there is none. One name is written as two literals because a hex escape runs on over every hex
// digit after it and would take in the e of "en".
const std::map<std::string, std::vector<std::string>> folders = {
    {"",
     {".", "..", "b.dbf", "A.DBF", "notes.txt", "c.dbf.bak",
      "zwei Felder \xC3\xB6.dbf", "Karten \xC3\xA4"}},
    {"data\\", {".", "..", "x.dbf", "y.shp"}},
    {"data/", {"x.dbf"}},
    {"c:", {"x.dbf"}},
    {"Karten \xC3\xA4\\",
     {"Stra\xC3\x9F"
      "en 1.dbf",
      "Wege.dbf"}},
};

TEST(WindowsArguments, ExpandsAPatternIntoTheNamesOfItsFolder) {
  struct expand_case {
    const char* label;
    const char* text;
    bool pattern;
    std::vector<std::string> arguments;
  };
  const expand_case cases[] = {
      {"names sorted, other names and . and .. left out",
       "*.dbf",
       true,
       {"A.DBF", "b.dbf", "zwei Felder \xC3\xB6.dbf"}},
      {"a star alone takes folders too",
       "*",
       true,
       {"A.DBF", "b.dbf", "c.dbf.bak", "Karten \xC3\xA4", "notes.txt",
        "zwei Felder \xC3\xB6.dbf"}},
      {"the folder part kept as typed", "data\\*.dbf", true, {"data\\x.dbf"}},
      {"a slash as separator", "data/*.dbf", true, {"data/x.dbf"}},
      {"a drive", "c:*.dbf", true, {"c:x.dbf"}},
      {"a folder with blanks and UTF-8",
       "Karten \xC3\xA4\\*.dbf",
       true,
       {"Karten \xC3\xA4\\Stra\xC3\x9F"
        "en 1.dbf",
        "Karten \xC3\xA4\\Wege.dbf"}},
      {"no match: the pattern as typed", "*.shp", true, {"*.shp"}},
      {"a folder that cannot be listed", "gone\\*.dbf", true, {"gone\\*.dbf"}},
      {"a wildcard in the folder part", "*\\*.dbf", true, {"*\\*.dbf"}},
      {"a word that is no pattern", "*.dbf", false, {"*.dbf"}},
  };
  for (const expand_case& c : cases) {
    SCOPED_TRACE(c.label);
    fake_folders fake(folders);
    const command_word word{c.text, c.pattern};
    EXPECT_EQ(expand_word(word, fake.lister()), c.arguments);
  }
}

TEST(WindowsArguments, ExpandsOnlyFileArguments) {
  // Arguments after "-d" are no file, as the delimiter name of list2domain.
  const file_argument_rule rule = [](int argc, char** argv) {
    // All false at first, so the program name at index 0 and "-d" itself stay unmarked.
    std::vector<bool> file(static_cast<std::size_t>(argc), false);
    for (int i = 1; i < argc; ++i) {
      if (std::string(argv[i]) == "-d") {
        // Steps over the value of "-d"; the loop's own step then goes on to the next argument.
        // With "-d" last, i ends beyond argc and the loop stops.
        ++i;
      } else {
        file[static_cast<std::size_t>(i)] = true;
      }
    }
    return file;
  };
  fake_folders fake(folders);
  // The first *.dbf is the value of "-d" and stays, the second becomes three names, the quoted one
  // is no pattern, and *.shp matches nothing. Six words thus give eight arguments.
  const std::vector<std::string> expected = {
      "prog.exe", "-d",   "*.dbf", "A.DBF", "b.dbf", "zwei Felder \xC3\xB6.dbf",
      "*.dbf",    "*.shp"};
  EXPECT_EQ(expand_command_line("prog.exe -d *.dbf *.dbf \"*.dbf\" *.shp", rule,
                                fake.lister()),
            expected);
  // Only the open patterns looked at a folder.
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace kit
