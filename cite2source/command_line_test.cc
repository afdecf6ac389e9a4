/*
 * These tests put word lists behind a program name, run them through the two scans of the argument
 * vector, and compare the outcome with tables of expected values. The scan results point into the
 * argument vector, so each case keeps its vector alive until its checks are finished. The last
 * test gathers the usage text in a string and compares it whole.
 */
#include "cite2source/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace cite2source {
namespace {

// One row of the table below; args leaves out the program name, which the loop adds. A null
// input_path means that no path may be found.
struct command_line_case {
  const char* label;
  std::vector<std::string> args;
  bool paragraphs;
  const char* input_path;
};

// Covers the "-p" prefix rule and the rule that a later path replaces an earlier one. In the "-P"
// row the capital letter makes it a path, so input_path is first "-P" and then "refs.txt".
TEST(ReadCommandLine, ModeAndLastPath) {
  const command_line_case cases[] = {
      {"no argument", {}, false, nullptr},
      {"only -p", {"-p"}, true, nullptr},
      {"option after path", {"refs.txt", "-p"}, true, "refs.txt"},
      {"option before path", {"-p", "refs.txt"}, true, "refs.txt"},
      {"-px selects paragraphs", {"-px", "refs.txt"}, true, "refs.txt"},
      {"-paragraphs selects paragraphs",
       {"-paragraphs", "refs.txt"},
       true,
       "refs.txt"},
      {"-P is a path, then replaced", {"-P", "refs.txt"}, false, "refs.txt"},
      {"-P alone is a path", {"-P"}, false, "-P"},
      {"last path wins", {"a.txt", "b.txt"}, false, "b.txt"},
      {"-p prefix never names a file", {"-pages.txt"}, true, nullptr},
      {"a lone dash is a path", {"-"}, false, "-"},
  };
  for (const command_line_case& c : cases) {
    SCOPED_TRACE(c.label);
    // The scan starts at index 1, so without this word in slot 0 the first argument of each case
    // would be skipped.
    std::vector<std::string> words = {"cite2source"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // Named rather than temporary, because result.input_path points into this vector and is read
    // further down.
    kit::testing::argument_vector arguments(std::move(words));
    const command_line result =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(result.paragraphs, c.paragraphs);
    // Null is checked apart from text, so that "no path" and an empty path can't be mistaken for
    // each other.
    if (c.input_path == nullptr) {
      EXPECT_EQ(result.input_path, nullptr);
    } else {
      // A null here ends the whole test, so later rows are not run; the trace label tells which
      // row it was.
      ASSERT_NE(result.input_path, nullptr);
      EXPECT_STREQ(result.input_path, c.input_path);
    }
  }
}

TEST(FileArguments, AreAllButTheOptionsAndTheContributionText) {
  // Holds --contribution twice: once with a text that looks like a file pattern, and once at the
  // very end, where there is no text to skip.
  kit::testing::argument_vector arguments(
      {"cite2source", "-p", "*.txt", "-px", "-q*", "--xml", "--contribution",
       "Map *", "a*.txt", "--contribution"});
  // One flag per word, program name included. The true ones are index 2, "*.txt"; index 4, "-q*",
  // since an unknown option counts as a file; and index 8, "a*.txt". Index 7, "Map *", is false
  // only because it follows --contribution.
  const std::vector<bool> file = {false, false, true,  false, true,
                                  false, false, false, true,  false};
  EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()), file);
}

// --help and --version are whole arguments anywhere, the first of them
// counts, and neither is ever the text of --contribution.
TEST(ReadCommandLine, FindsHelpAndVersionOutsideTheContributionText) {
  using kit::info_request;
  // In the fifth row --help is taken as the contribution text, so no request is found. The last
  // row shows that case, a "=1" suffix and a single dash each prevent a match.
  const struct {
    std::vector<std::string> words;  // after the program name
    info_request info;
  } cases[] = {
      {{"--help"}, info_request::help},
      {{"refs.txt", "-p", "--version"}, info_request::version},
      {{"--version", "--help"}, info_request::version},
      {{"--help", "--contribution"}, info_request::help},
      {{"--contribution", "--help", "refs.txt"}, info_request::none},
      {{"--HELP", "--version=1", "-help"}, info_request::none},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"cite2source"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    kit::testing::argument_vector arguments(std::move(words));
    // Only info is taken from the temporary result, and it is no pointer into the vector. The
    // failure message uses the first word, so each row needs at least one.
    EXPECT_EQ(read_command_line(arguments.argc(), arguments.argv()).info,
              c.info)
        << c.words.front();
  }
  // Both requests are flagged as no file, although read_command_line would keep only the first of
  // them.
  kit::testing::argument_vector arguments(
      {"cite2source", "--help", "a*.txt", "--version"});
  EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()),
            (std::vector<bool>{false, false, true, false}));
}

// The members with defaults stand last so that most rows can leave them out. Rows are filled by
// position, so one that sets contribution_missing must also spell out paragraphs.
struct option_case {
  const char* label;
  std::vector<std::string> args;
  bool xml;
  const char* contribution;
  const char* input_path;
  bool paragraphs = false;
  bool contribution_missing = false;
};

// The new options are whole arguments; every other argument keeps its
// meaning, and an option's value is never a path or an option.
TEST(ReadCommandLine, XmlAndContributionOptions) {
  // Each row with a contribution also shows what its text must not do: "-p" as text leaves
  // paragraphs false, "--xml" leaves xml false, and "refs.txt" leaves input_path null. The empty
  // text is expected as "", which differs from the null of a missing one.
  const option_case cases[] = {
      {"--xml before the path",
       {"--xml", "refs.txt"},
       true,
       nullptr,
       "refs.txt"},
      {"--xml after the path",
       {"refs.txt", "--xml"},
       true,
       nullptr,
       "refs.txt"},
      {"--xml alone names no file", {"--xml"}, true, nullptr, nullptr},
      {"--xml with -p",
       {"-p", "--xml", "refs.txt"},
       true,
       nullptr,
       "refs.txt",
       true},
      {"--XML is a path", {"refs.txt", "--XML"}, false, nullptr, "--XML"},
      {"--xml=1 is a path", {"refs.txt", "--xml=1"}, false, nullptr, "--xml=1"},
      {"-- stays a path", {"refs.txt", "--"}, false, nullptr, "--"},
      {"-- replaced by a later path",
       {"--", "refs.txt"},
       false,
       nullptr,
       "refs.txt"},
      {"contribution text",
       {"--contribution", "Base map", "refs.txt"},
       false,
       "Base map",
       "refs.txt"},
      {"contribution after the path",
       {"refs.txt", "--contribution", "Base map", "--xml"},
       true,
       "Base map",
       "refs.txt"},
      {"a value of -p is text",
       {"refs.txt", "--contribution", "-p"},
       false,
       "-p",
       "refs.txt"},
      {"a value of --xml is text",
       {"--contribution", "--xml", "refs.txt"},
       false,
       "--xml",
       "refs.txt"},
      {"a value is never the path",
       {"--contribution", "refs.txt"},
       false,
       "refs.txt",
       nullptr},
      {"an empty value",
       {"--contribution", "", "refs.txt"},
       false,
       "",
       "refs.txt"},
      {"the last contribution wins",
       {"--contribution", "a", "refs.txt", "--contribution", "b"},
       false,
       "b",
       "refs.txt"},
      {"--contribution without its text",
       {"refs.txt", "--contribution"},
       false,
       nullptr,
       "refs.txt",
       false,
       true},
      {"--contribution=x is a path",
       {"--contribution=x"},
       false,
       nullptr,
       "--contribution=x"},
  };
  for (const option_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> words = {"cite2source"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // Has to outlive the checks below, as both contribution and input_path point into it.
    kit::testing::argument_vector arguments(std::move(words));
    const command_line result =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(result.xml, c.xml);
    EXPECT_EQ(result.paragraphs, c.paragraphs);
    EXPECT_EQ(result.contribution_missing, c.contribution_missing);
    // Both strings get the same null-or-equal check. The pairs must have one common type to stand
    // in this list, which holds because all four members are const char*.
    for (const auto& [found, expected] :
         {std::pair{result.contribution, c.contribution},
          std::pair{result.input_path, c.input_path}}) {
      if (expected == nullptr) {
        EXPECT_EQ(found, nullptr);
      } else {
        // Stops the test before a null is compared as text; rows after this one are then not run.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found, expected);
      }
    }
  }
}

// The usage text as written for program_name.
std::string usage_text(std::string_view program_name) {
  std::string text;
  kit::block_writer out(&text);
  write_usage(out, program_name);
  // Flushing comes before the return so that text still held by the writer reaches the string.
  EXPECT_TRUE(out.flush());
  return text;
}

// The part of the usage text that doesn't depend on the program name. It repeats the wording in
// write_usage, so the two have to be changed together.
const std::string options =
    "  Options: -p means \"paragraphs\"\n"
    "    If you have one reference on each line, don't use the -p flag.\n"
    "    Use the -p flag if references take several lines, each one\n"
    "    separated from the others by one or more blank lines.\n";

// The name is given with a directory to show that write_usage prints it unshortened.
TEST(WriteUsage, NamesTheProgramAsCalled) {
  EXPECT_EQ(usage_text("../bin/c2s"),
            "Usage: ../bin/c2s [-p] input_file\n" + options);
}

}  // namespace
}  // namespace cite2source
