#include "cite2source/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace cite2source {
namespace {

struct command_line_case {
  const char* label;
  std::vector<std::string> args;
  bool paragraphs;
  const char* input_path;
};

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
    std::vector<std::string> words = {"cite2source"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    kit::testing::argument_vector arguments(std::move(words));
    const command_line result =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(result.paragraphs, c.paragraphs);
    if (c.input_path == nullptr) {
      EXPECT_EQ(result.input_path, nullptr);
    } else {
      ASSERT_NE(result.input_path, nullptr);
      EXPECT_STREQ(result.input_path, c.input_path);
    }
  }
}

TEST(FileArguments, AreAllButTheParagraphOption) {
  kit::testing::argument_vector arguments(
      {"cite2source", "-p", "*.txt", "-px", "-q*"});
  const std::vector<bool> file = {false, false, true, false, true};
  EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()), file);
}

// The usage text as written for program_name.
std::string usage_text(std::string_view program_name) {
  std::string text;
  kit::block_writer out(&text);
  write_usage(out, program_name);
  EXPECT_TRUE(out.flush());
  return text;
}

const std::string options =
    "  Options: -p means \"paragraphs\"\n"
    "    If you have one reference on each line, don't use the -p flag.\n"
    "    Use the -p flag if references take several lines, each one\n"
    "    separated from the others by one or more blank lines.\n";

TEST(WriteUsage, NamesTheProgramAsCalled) {
  EXPECT_EQ(usage_text("../bin/c2s"),
            "Usage: ../bin/c2s [-p] input_file\n" + options);
}

}  // namespace
}  // namespace cite2source
