#include "dlextract/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace dlextract {
namespace {

TEST(ReadCommandLine, TheFirstArgumentIsTheInput) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    const char* input_path;
  } cases[] = {
      {"no argument", {}, nullptr},
      {"one file", {"page.html"}, "page.html"},
      {"later arguments are ignored", {"a.html", "b.html"}, "a.html"},
      {"a dash is a file name", {"-h"}, "-h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> words = {"dlextract"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    kit::testing::argument_vector arguments(std::move(words));
    const command_line result =
        read_command_line(arguments.argc(), arguments.argv());
    if (c.input_path == nullptr) {
      EXPECT_EQ(result.input_path, nullptr);
    } else {
      ASSERT_NE(result.input_path, nullptr);
      EXPECT_STREQ(result.input_path, c.input_path);
    }
  }
  EXPECT_EQ(read_command_line(0, nullptr).input_path, nullptr);
}

TEST(WriteUsage, NamesTheProgramAsStarted) {
  std::string text;
  kit::block_writer out(&text);
  write_usage(out, "../bin/dlx");
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(text, "Usage: ../bin/dlx input_file\n");
}

}  // namespace
}  // namespace dlextract
