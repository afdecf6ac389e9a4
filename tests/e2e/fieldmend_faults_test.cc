// fieldmend under faults a careless or hostile caller can arrange: standard
// descriptors closed at the start, a save whose write fails, a table the
// user may not write. Whatever happens, the table holds nothing but the
// names the user saved.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "fieldmend/test_tables.h"
#include "tests/support/cli_runner.h"

namespace {

using fieldmend::testing::table_bytes;
using fieldmend::testing::three_fields;
using kit::testing::scratch_dir;
using kit::testing::text_stream;

const std::string banner_and_listing =
    "Fieldmend 1.1 6-Apr-2001 by the csdgm-kit authors\n"
    "Number of fields: 3\n"
    "0:       NAME C    1 20  0\n"
    "1:       AREA N   21 12  3\n"
    "2:       NAME C   33 10  0\n";
const std::string turn_prompt =
    "Enter a field number, blank when done.\nRename which field?: ";

struct fault_run {
  std::vector<std::string> words;  // the command, run in the scratch dir
  std::string input;
  std::array<bool, 3> closed{};  // standard descriptors closed at the start
  // Run as the unprivileged user "nobody" when the tests run as root, who
  // may write any file.
  bool unprivileged = false;
};

constexpr uid_t nobody = 65534;

bool drop_privileges() {
  if (geteuid() != 0)
    return true;
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 &&
         setuid(nobody) == 0;
}

// Puts file on descriptor fd, or closes fd when file is negative.
// Requires: file is above 2 or negative.
bool place(int file, int fd) {
  if (file < 0) {
    close(fd);
    return true;
  }
  return dup2(file, fd) == fd;
}

// Runs the command with its standard streams on files in dir's parent, those
// marked closed closed, and returns the status (-1 when it did not exit).
int run(const scratch_dir& dir, fault_run setup) {
  const auto root = dir.path().parent_path();
  kit::testing::write_file(root / "stdin", setup.input);
  std::vector<char*> argv = kit::testing::argv_of(setup.words);
  const pid_t pid = fork();
  if (pid == 0) {
    std::array<int, 3> files = {
        open((root / "stdin").c_str(), O_RDONLY),
        open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int fd = 0; fd < 3; ++fd) {
      auto& file = files[static_cast<std::size_t>(fd)];
      // Moved above 2 first, so that placing one cannot close another.
      file = fcntl(file, F_DUPFD, 3);
      if (file < 0)
        _exit(126);
      if (setup.closed[static_cast<std::size_t>(fd)])
        file = -1;
    }
    for (int fd = 0; fd < 3; ++fd) {
      if (!place(files[static_cast<std::size_t>(fd)], fd))
        _exit(126);
    }
    if ((setup.unprivileged && !drop_privileges()) ||
        chdir(dir.path().c_str()) != 0) {
      _exit(126);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string stream_of(const scratch_dir& dir, const char* name) {
  return kit::testing::read_file(dir.path().parent_path() / name)
      .value_or("(none)");
}

// Descriptors closed at the start are filled with the null device before
// the table is opened. Otherwise the table would take descriptor 1 and
// receive the dialog, or take descriptor 0 and answer the dialog itself:
// its records here are answers that would rename a field and save.
TEST(FieldmendFaults, ClosedStandardDescriptors) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "closing descriptors before exec is a POSIX matter";
  const std::string answers = "2\nNAME_2\n\ny\n";
  const std::string table = table_bytes(three_fields(), "\r", answers);
  std::string renamed = table;
  renamed.replace(96, 11, std::string("NAME_2\0\0\0\0\0", 11));
  const std::string dialog_then_save =
      banner_and_listing + turn_prompt +
      "Old name is NAME; Enter new name: Ok, new name for field 2 is "
      "NAME_2\n" +
      turn_prompt +
      "Field names as modified:\n0:       NAME\n1:       AREA\n2:     "
      "NAME_2\nSave these in the file? [y/N]: ";
  struct {
    const char* label;
    std::array<bool, 3> closed;
    std::string input;
    std::string out;  // when standard output is open
    std::string after;
  } cases[] = {
      {"input closed",
       {true, false, false},
       answers,
       banner_and_listing + turn_prompt,
       table},
      {"output closed", {false, true, false}, "\n", "", table},
      {"output closed, a rename saved",
       {false, true, false},
       answers,
       "",
       renamed},
      {"error closed",
       {false, false, true},
       answers,
       dialog_then_save,
       renamed},
      {"input and output closed", {true, true, false}, answers, "", table},
      {"output and error closed", {false, true, true}, "\n", "", table},
      {"all three closed", {true, true, true}, answers, "", table},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("t.dbf", table);
    EXPECT_EQ(
        run(dir, {dir.command("fieldmend", {"t.dbf"}), c.input, c.closed}), 0);
    EXPECT_EQ(dir.read("t.dbf"), c.after);
    if (!c.closed[1]) {
      EXPECT_EQ(stream_of(dir, "stdout"), text_stream(c.out));
    }
    if (!c.closed[2]) {
      EXPECT_EQ(stream_of(dir, "stderr"), "");
    }
  }
}

// The command that runs ./fieldmend with args under strace, every write to
// the file table failing; the calls go to the log strace.log.
std::vector<std::string> with_failing_writes(
    const scratch_dir& dir, const char* table,
    const std::vector<std::string>& args) {
  const std::string log = (dir.path().parent_path() / "strace.log").string();
  // A sanitizer build cannot look for leaks under ptrace; its other checks
  // stay.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
      ":detect_leaks=0";
  std::vector<std::string> words = {
      "strace", "-o",
      log,      "-qq",
      "-E",     options,
      "-P",     dir.file(table).string(),
      "-e",     "trace=write,writev,pwrite64,pwritev",
      "-e",     "inject=write,writev,pwrite64,pwritev:error=EIO"};
  for (const std::string& word : dir.command("fieldmend", args))
    words.push_back(word);
  return words;
}

// Every write to the table fails: the save message and status 1 follow the
// first failed write, and nothing is tried again.
TEST(FieldmendFaults, FailedSaveWriteIsReportedOnce) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "strace runs native programs only";
  scratch_dir dir("failed save");
  const std::string table = table_bytes(three_fields());
  dir.write("t.dbf", table);
  EXPECT_EQ(run(dir, {with_failing_writes(dir, "t.dbf", {"t.dbf"}),
                      "0\nID\n2\nNAME_2\n\ny\n"}),
            1);
  EXPECT_EQ(stream_of(dir, "stderr"), "");
  const std::string out = stream_of(dir, "stdout");
  const std::string tail =
      "Save these in the file? [y/N]: Error: could not save the field names "
      "in t.dbf\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), text_stream(tail));
  EXPECT_EQ(dir.read("t.dbf"), table);
  // One write was tried, and it failed: that of the first renamed field.
  const std::string calls = stream_of(dir, "strace.log");
  EXPECT_EQ(calls.find('\n'), calls.size() - 1) << calls;
  EXPECT_NE(calls.find("\"ID\\0\\0\\0\\0\\0\\0\\0\\0\\0\""), std::string::npos)
      << calls;
  EXPECT_NE(calls.find("(INJECTED)"), std::string::npos) << calls;
}

// The same through -r: the save message goes to standard error, and no
// line claims a rename.
TEST(FieldmendFaults, FailedRenameSaveIsReported) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "strace runs native programs only";
  scratch_dir dir("failed rename save");
  const std::string table = table_bytes(three_fields());
  dir.write("t.dbf", table);
  EXPECT_EQ(
      run(dir, {with_failing_writes(dir, "t.dbf", {"-r", "AREA=SIZE", "t.dbf"}),
                ""}),
      1);
  EXPECT_EQ(stream_of(dir, "stdout"), "");
  EXPECT_EQ(stream_of(dir, "stderr"),
            "Error: could not save the field names in t.dbf\n");
  EXPECT_EQ(dir.read("t.dbf"), table);
}

// A table without write permission can be listed, and nothing else: the
// dialog and -r refuse it at once, and so does a dry run, whose status
// foretells the real run's.
TEST(FieldmendFaults, ReadOnlyTableIsListedOnly) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "permissions are a POSIX matter here";
  const std::string table = table_bytes(three_fields());
  const std::string refused = "Error: could not open input file ro.dbf\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"listed",
       {"-l", "ro.dbf"},
       0,
       "Fieldmend 1.1 6-Apr-2001 by the csdgm-kit authors\nro.dbf:\n" +
           banner_and_listing.substr(banner_and_listing.find('\n') + 1),
       ""},
      {"dialog", {"ro.dbf"}, 1, refused, ""},
      {"renamed", {"-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
      {"dry run", {"-n", "-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("ro.dbf", table);
    ASSERT_EQ(chmod(dir.file("ro.dbf").c_str(), 0444), 0);
    fault_run setup{dir.command("fieldmend", c.args), "2\nNAME_2\n\ny\n"};
    setup.unprivileged = true;
    EXPECT_EQ(run(dir, setup), c.status);
    EXPECT_EQ(stream_of(dir, "stdout"), text_stream(c.out));
    EXPECT_EQ(stream_of(dir, "stderr"), text_stream(c.err));
    EXPECT_EQ(dir.read("ro.dbf"), table);
  }
}

}  // namespace
