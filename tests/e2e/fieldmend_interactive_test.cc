// Drives fieldmend as a person at a console would: each answer is written
// only after its prompt has been read from the program's output, so a prompt
// left in an output buffer stalls the dialog and fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using kit::testing::scratch_dir;
using kit::testing::text_stream;
using kit::testing::wait_for;

constexpr int patience_ms = 10000;

struct child_process {
  pid_t pid = -1;
  int to_child = -1;    // its standard input
  int from_child = -1;  // its standard output
};

// Starts ./fieldmend table in dir with pipes for standard input and output.
child_process start(const scratch_dir& dir, const std::string& table) {
  // Close-on-exec, so that the program holds no end but its own.
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
    return {};
  const pid_t pid =
      kit::testing::start_child({.words = dir.command("fieldmend", {table}),
                                 .dir = dir.path(),
                                 .streams = {in[0], out[1], 2}});
  close(in[0]);
  close(out[1]);
  signal(SIGPIPE, SIG_IGN);
  return {pid, in[1], out[0]};
}

// Reads output until it ends with expected text, or the program stops
// writing for patience_ms. Returns everything read.
std::string read_until(int fd, const std::string& expected) {
  std::string seen;
  while (seen.size() < expected.size() ||
         seen.compare(seen.size() - expected.size(), expected.size(),
                      expected) != 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, patience_ms) <= 0)
      break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

void say(int fd, const std::string& answer) {
  ASSERT_EQ(write(fd, answer.data(), answer.size()),
            static_cast<ssize_t>(answer.size()));
}

TEST(FieldmendInteractive, EachPromptIsVisibleBeforeItsAnswer) {
  scratch_dir dir("interactive");
  dir.write("t.dbf", table_bytes(three_fields()));
  const child_process child = start(dir, "t.dbf");
  ASSERT_GT(child.pid, 0);

  struct step {
    std::string prompt;
    std::string answer;
  } steps[] = {
      {banner + three_field_listing + turn_prompt, "2\n"},
      {"Old name is NAME; Enter new name: ", "NAME_2\n"},
      {"Ok, new name for field 2 is NAME_2\n" + turn_prompt, "\n"},
      {closing_question, "y\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.answer);
    EXPECT_EQ(read_until(child.from_child, text_stream(s.prompt)),
              text_stream(s.prompt));
    say(child.to_child, s.answer);
  }
  close(child.to_child);
  EXPECT_EQ(read_until(child.from_child, "\x04"), "");
  close(child.from_child);
  EXPECT_EQ(wait_for(child.pid), 0);

  EXPECT_EQ(dir.read("t.dbf"),
            with_name(table_bytes(three_fields()), 2, "NAME_2"));
}

// Another program appends a record while the dialog waits at the save
// question, raising the record count and the date; the answer is written
// only after the append. The save must keep both and the new record.
TEST(FieldmendInteractive, SaveKeepsRecordAppendedMeanwhile) {
  scratch_dir dir("append during dialog");
  const std::string table = table_bytes(three_fields(), "\r", " ab\x1a");
  dir.write("t.dbf", table);
  const child_process child = start(dir, "t.dbf");
  ASSERT_GT(child.pid, 0);
  say(child.to_child, "2\nNAME_2\n\n");
  const std::string question = "Save these in the file? [y/N]: ";
  const std::string seen = read_until(child.from_child, question);
  ASSERT_GE(seen.size(), question.size());
  ASSERT_EQ(seen.substr(seen.size() - question.size()), question);

  const int other = open(dir.file("t.dbf").c_str(), O_WRONLY);
  ASSERT_GE(other, 0);
  const char header_update[] = {126, 12, 16, 3};  // 2026-12-16, 3 records
  ASSERT_EQ(pwrite(other, header_update, 4, 1), 4);
  const std::string record = " cd\x1a";
  const auto end = static_cast<off_t>(table.size() - 1);  // over the old 0x1A
  ASSERT_EQ(pwrite(other, record.data(), record.size(), end),
            static_cast<ssize_t>(record.size()));
  ASSERT_EQ(close(other), 0);

  say(child.to_child, "y\n");
  close(child.to_child);
  EXPECT_EQ(read_until(child.from_child, "\x04"), "");
  close(child.from_child);
  EXPECT_EQ(wait_for(child.pid), 0);

  std::string expected = table;
  expected.replace(1, 4, std::string(header_update, 4));
  expected.replace(expected.size() - 1, 1, record);
  EXPECT_EQ(dir.read("t.dbf"), with_name(expected, 2, "NAME_2"));
}

// Another program changes the table while the dialog waits at the save
// question: rewrites it with a field in front, empties it, or saves a table
// of its own under the same name. Nothing is saved, the run says so, and
// the file holds exactly what the other program left.
TEST(FieldmendInteractive, TableChangedWhileTheDialogWaitsIsNotSaved) {
  const std::string table = table_bytes(three_fields());
  const std::string in_front = table_bytes({{"ID", 'N', 1, 4, 0},
                                            {"NAME", 'C', 5, 20, 0},
                                            {"AREA", 'N', 25, 12, 3},
                                            {"NAME", 'C', 37, 10, 0}});
  // The same header region: only the file's identity tells it apart.
  const std::string replacement = table_bytes(three_fields(), "\r", " zz\x1a");
  struct {
    const char* label;
    std::function<void(const scratch_dir&)> change;
    std::string after;
  } cases[] = {
      {"rewritten with a field in front",
       [&](const scratch_dir& dir) { dir.write("t.dbf", in_front); }, in_front},
      {"emptied", [](const scratch_dir& dir) { dir.write("t.dbf", ""); }, ""},
      {"replaced by rename",
       [&](const scratch_dir& dir) {
         dir.write("new.dbf", replacement);
         std::filesystem::rename(dir.file("new.dbf"), dir.file("t.dbf"));
       },
       replacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("t.dbf", table);
    const child_process child = start(dir, "t.dbf");
    ASSERT_GT(child.pid, 0);
    say(child.to_child, "2\nNAME_2\n\n");
    const std::string question = text_stream(closing_question);
    const std::string seen = read_until(child.from_child, question);
    ASSERT_GE(seen.size(), question.size());
    ASSERT_EQ(seen.substr(seen.size() - question.size()), question);

    c.change(dir);
    say(child.to_child, "y\n");
    close(child.to_child);
    EXPECT_EQ(read_until(child.from_child, "\x04"),
              text_stream(
                  "Sorry, t.dbf changed while it was open.  Nothing saved.\n"));
    close(child.from_child);
    EXPECT_EQ(wait_for(child.pid), 1);
    EXPECT_EQ(
        dir.entries(),
        (std::map<std::string, std::string>{{"t.dbf", "file:" + c.after}}));
  }
}

// When the prompts cannot be shown, the user has not seen the save question:
// nothing is saved, whatever the input says.
TEST(FieldmendInteractive, UnwritableOutputSavesNothing) {
  scratch_dir dir("full output");
  const std::string table = table_bytes(three_fields());
  dir.write("t.dbf", table);
  const auto r =
      dir.run_with("fieldmend", {"t.dbf"},
                   {.input = "2\nNAME_2\n\ny\n", .full_output = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("t.dbf"), table);
}

}  // namespace
}  // namespace fieldmend::testing
