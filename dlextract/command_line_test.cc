/*
 * Puts a program name in front of each argument list, runs read_command_line on it and compares
 * the option found and the input path. The per-argument file flags and the usage line are checked
 * at the end, the latter through a block_writer that writes into a string. A result's path points
 * into the argument vector, so each vector stays alive until its checks are done.
 */
#include "dlextract/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace dlextract {
namespace {

TEST(ReadCommandLine, TheFirstArgumentButTheOptionsIsTheInput) {
  using kit::info_request;
  const struct {
    const char* label;
    // The words after the program name; the loop puts "dlextract" in front.
    std::vector<std::string> args;
    // Null expects that no input was found.
    const char* input_path;
    info_request info = info_request::none;
  } cases[] = {
      {"no argument", {}, nullptr},
      {"one file", {"page.html"}, "page.html"},
      {"later arguments are ignored", {"a.html", "b.html"}, "a.html"},
      {"a dash is a file name", {"-h"}, "-h"},
      {"help alone", {"--help"}, nullptr, info_request::help},
      {"version after the file",
       {"page.html", "--version"},
       "page.html",
       info_request::version},
      {"the input is the first other argument",
       {"--help", "page.html", "b.html"},
       "page.html",
       info_request::help},
      {"the first of the two counts",
       {"--version", "--help"},
       nullptr,
       info_request::version},
      {"only the whole word", {"--HELP"}, "--HELP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> words = {"dlextract"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    kit::testing::argument_vector arguments(std::move(words));
    const command_line result =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(result.info, c.info);
    if (c.input_path == nullptr) {
      EXPECT_EQ(result.input_path, nullptr);
    } else {
      ASSERT_NE(result.input_path, nullptr);
      EXPECT_STREQ(result.input_path, c.input_path);
    }
  }
  // With argc 0 there is not even a program name to pass over, and the null vector holds nothing
  // to read.
  EXPECT_EQ(read_command_line(0, nullptr).input_path, nullptr);
  kit::testing::argument_vector arguments(
      {"dlextract", "--version", "page.html"});
  // The program name and the option both get false, so only index 2 is flagged.
  EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()),
            (std::vector<bool>{false, false, true}));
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
