/*
 * Tests how a program gets its name and how its final flush decides the exit status. The output
 * tests pair a temporary file, where the text arrives, with /dev/full, where it is lost, and read
 * the results back through contents.
 */
#include "common/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kit {
namespace {

TEST(ProgramName, ArgumentZeroOrTheProgramsOwnName) {
  std::string given = "../bin/c2s";
  std::string empty;
  const struct {
    const char* label;
    std::vector<char*> argv;
    std::string_view name;
  } cases[] = {
      {"as started", {given.data(), nullptr}, "../bin/c2s"},
      {"an empty argument 0 is kept", {empty.data(), nullptr}, ""},
      {"no arguments at all", {nullptr}, "cite2source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The closing null is not counted, so {nullptr} gives argc 0.
    const int argc = static_cast<int>(c.argv.size()) - 1;
    EXPECT_EQ(program_name(argc, c.argv.data(), "cite2source"), c.name);
    // The cases are const while program_start takes a char**, so it gets a copy, which must
    // outlive start.
    std::vector<char*> argv = c.argv;
    const program_start start(argc, argv.data(), "cite2source", nullptr);
    EXPECT_TRUE(start.streams_held());
    EXPECT_EQ(start.argc(), argc);
    EXPECT_EQ(start.name(), c.name);
  }
}

// What a test wrote to a temporary file.
std::string contents(std::FILE* file) {
  // Rewinding also writes out what stdio still holds, and is needed between writing to a stream
  // and reading from it.
  std::rewind(file);
  // Reads 256 bytes at most, enough for the short texts here. Such a read meets the end of the
  // file, after which the same stream may be written again, as err is below.
  std::string text(256, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

#if !defined(_WIN32)
TEST(FinishOutput, KeepsTheStatusOrReportsTheLostOutput) {
  // Status 3 shows that a failed flush replaces the status with 1, and status 0 that a successful
  // run becomes a failure.
  for (const int status : {0, 1, 3}) {
    SCOPED_TRACE(status);
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
      GTEST_SKIP() << "no /dev/full here";
    std::FILE* file = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_NE(err, nullptr);

    block_writer arrives(file);
    arrives.write("block\n");
    EXPECT_EQ(finish_output(arrives, err, status), status);
    EXPECT_EQ(contents(file), "block\n");
    // Checked before the second writer runs, so the message found later can only come from the
    // lost output.
    EXPECT_EQ(contents(err), "");

    block_writer lost(full);
    lost.write("block\n");
    EXPECT_EQ(finish_output(lost, err, status), 1);
    EXPECT_EQ(contents(err), "Error: could not write to standard output\n");

    std::fclose(file);
    std::fclose(full);
    std::fclose(err);
  }
}

TEST(FinishUsage, ZeroOnlyWhenTheTextArrived) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full here";
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  block_writer arrives(file);
  arrives.write("Usage: x\n");
  EXPECT_EQ(finish_usage(arrives), 0);
  EXPECT_EQ(contents(file), "Usage: x\n");
  block_writer lost(full);
  lost.write("Usage: x\n");
  // The text is lost on the stream that would carry a report, so the status is the only sign of
  // it.
  EXPECT_EQ(finish_usage(lost), 1);
  std::fclose(file);
  std::fclose(full);
}
#endif

}  // namespace
}  // namespace kit
