#include "list2domain/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace list2domain {
namespace {

struct scan_case {
  const char* label;
  std::vector<const char*> arguments;  // after the program name
  bool usage;
  // The two below are checked only when usage is false.
  const char* input_path;
  const char* delimiter_name;
};

TEST(ReadCommandLine, FollowsTheOptionRules) {
  const std::vector<scan_case> cases = {
      {"no arguments", {}, true, nullptr, "tab"},
      {"option alone", {"-d"}, true, nullptr, "tab"},
      {"option last", {"list.txt", "-d"}, true, "list.txt", "tab"},
      {"name consumed, no input", {"-d", "colon"}, true, nullptr, "colon"},
      {"-d: takes the path as name",
       {"-d:", "list.txt"},
       true,
       nullptr,
       "list.txt"},
      {"-d: then name",
       {"-d:", "colon", "list.txt"},
       false,
       "list.txt",
       "colon"},
      {"-dcolon is the bare option",
       {"-dcolon", "list.txt"},
       true,
       nullptr,
       "list.txt"},
      {"-D is a path", {"-D", "colon", "list.txt"}, false, "list.txt", "tab"},
      {"name kept as typed",
       {"-d", "COLON", "list.txt"},
       false,
       "list.txt",
       "COLON"},
      {"later option wins",
       {"-d", "colon", "-d", "equal", "list.txt"},
       false,
       "list.txt",
       "equal"},
      {"later path wins", {"a.txt", "b.txt"}, false, "b.txt", "tab"},
      {"option after path", {"x.txt", "-d", "colon"}, false, "x.txt", "colon"},
      {"name may be -d", {"-d", "-d", "x"}, false, "x", "-d"},
      {"name may be empty", {"-d", "", "in"}, false, "in", ""},
      {"empty path", {""}, false, "", "tab"},
      {"lone dash is a path", {"-"}, false, "-", "tab"},
      {"dash word is a path", {"-x"}, false, "-x", "tab"},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<const char*> argv = {"list2domain"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const command_line line =
        read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.usage, c.usage);
    if (c.usage) {
      continue;
    }
    ASSERT_NE(line.input_path, nullptr);
    EXPECT_STREQ(line.input_path, c.input_path);
    EXPECT_STREQ(line.delimiter_name, c.delimiter_name);
  }
}

TEST(FileArguments, AreTheInputPathsOnly) {
  struct file_case {
    std::vector<std::string> words;  // after the program name
    std::vector<bool> file;          // argument 0 included
  };
  const std::vector<file_case> cases = {
      {{"*.txt"}, {false, true}},
      {{"-d", "*", "a*.txt"}, {false, false, false, true}},
      {{"-d:", "c*", "b*"}, {false, false, false, true}},
      {{"a*", "-d"}, {false, true, false}},
      {{"-D", "x*"}, {false, true, true}},
  };
  for (const file_case& c : cases) {
    std::vector<std::string> words = {"list2domain"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    kit::testing::argument_vector arguments(std::move(words));
    EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()), c.file);
  }
}

TEST(ReadCommandLine, EmptyArgumentVectorAsksForUsage) {
  EXPECT_TRUE(read_command_line(0, nullptr).usage);
}

TEST(DelimiterForName, MatchesWholeNamesIgnoringCase) {
  const struct {
    const char* name;
    char delimiter;
  } cases[] = {
      {"tab", '\t'},  {"TAB", '\t'},    {"space", ' '},  {"Space", ' '},
      {"colon", ':'}, {"COLON", ':'},   {"Colon", ':'},  {"equal", '='},
      {"EQUAL", '='}, {"hyphen", '-'},  {"Hyphen", '-'}, {"other", ','},
      {"OTHER", ','}, {":", '\t'},      {"comma", '\t'}, {"", '\t'},
      {"col", '\t'},  {"colons", '\t'}, {"-d", '\t'},    {" colon", '\t'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delimiter_for_name(c.name), c.delimiter);
  }
}

TEST(WriteUsage, NamesTheProgramAsStarted) {
  std::string sink;
  kit::block_writer out(&sink);
  write_usage(out, "./bin/list2domain");
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(sink,
            "Usage: ./bin/list2domain [-d delimiter] input_file\n"
            "  Options: -d specifies the character separating a value\n"
            "    from its meaning.  Tab is the default, so if your\n"
            "    values are separated from the meanings by a colon,\n"
            "    for example, use \"-d colon\" (don't include quotes).\n");
}

}  // namespace
}  // namespace list2domain
