// fieldmend under faults a careless or hostile caller or a busy system can
// arrange: standard descriptors closed at the start, a save whose write or
// flush fails, a read error on the header, a table another program changes
// meanwhile or holds locked, two runs saving the same table at once, a table
// the user may not write. Whatever happens, the table holds nothing but the
// names the users saved. strace injects the faults and
// stops the program where another one is to change the table; where it
// cannot trace, those tests report themselves skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using kit::testing::cli_case;
using kit::testing::scratch_dir;
using kit::testing::text_stream;

// Descriptors closed at the start are filled with the null device before
// the table is opened. Otherwise the table would take descriptor 1 and
// receive the dialog, or take descriptor 0 and answer the dialog itself:
// its records here are answers that would rename a field and save.
TEST(FieldmendFaults, ClosedStandardDescriptors) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "closing descriptors before exec is a POSIX matter";
  const std::string answers = "2\nNAME_2\n\ny\n";
  const std::string table = table_bytes(three_fields(), "\r", answers);
  const std::string renamed = with_name(table, 2, "NAME_2");
  const std::string dialog_then_save = banner + three_field_listing +
                                       turn_prompt + renamed_to_name_2 +
                                       turn_prompt + closing_question;
  const std::vector<cli_case> cases = {
      {.label = "input closed",
       .input = answers,
       .out = banner + three_field_listing + turn_prompt,
       .closed = {true, false, false}},
      {.label = "output closed", .input = "\n", .closed = {false, true, false}},
      {.label = "output closed, a rename saved",
       .input = answers,
       .after = {{"t.dbf", renamed}},
       .closed = {false, true, false}},
      {.label = "error closed",
       .input = answers,
       .out = dialog_then_save,
       .after = {{"t.dbf", renamed}},
       .closed = {false, false, true}},
      {.label = "input and output closed",
       .input = answers,
       .closed = {true, true, false}},
      {.label = "output and error closed",
       .input = "\n",
       .closed = {false, true, true}},
      {.label = "all three closed",
       .input = answers,
       .closed = {true, true, true}},
  };
  for (cli_case c : cases) {
    c.args = {"t.dbf"};
    c.files = {{"t.dbf", table}};
    kit::testing::run_case("fieldmend", c);
  }
}

bool can_trace() { return kit::testing::strace_usable(); }

// The words that run a program under strace, its calls on table logged to
// log and each of faults injected ("pwrite64:error=EIO:when=1"). strace
// takes a call for one on the table when it names the table's open file, or
// the table by the very path given here: by_name gives the name the program
// is given, so that the calls on the path count too, at the price of a line
// of strace's own on standard error. calls are the calls logged.
std::vector<std::string> traced(
    const scratch_dir& dir, const char* table, const std::string& log,
    const std::vector<std::string>& faults, bool by_name = false,
    const std::string& calls = "pread64,pwrite64,fsync,newfstatat") {
  // A sanitizer build cannot look for leaks under ptrace; its other checks
  // stay.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
      ":detect_leaks=0";
  std::vector<std::string> words = {
      "strace", "-q",
      "-o",     log,
      "-E",     options,
      "-P",     by_name ? std::string(table) : dir.file(table).string(),
      "-e",     "trace=" + calls};
  for (const std::string& fault : faults) {
    words.push_back("-e");
    words.push_back("inject=" + fault);
  }
  return words;
}

std::string log_path(const scratch_dir& dir) {
  return (dir.path().parent_path() / "strace.log").string();
}

// The lines of the log that show a call of this name.
int calls_of(const std::string& log, const std::string& name) {
  int count = 0;
  for (std::size_t at = log.find(name + "("); at != std::string::npos;
       at = log.find(name + "(", at + 1)) {
    ++count;
  }
  return count;
}

// A save whose write or flush fails puts the loaded names back, or says
// that it could not: the table is then the loaded one or the fully renamed
// one, never a mix. An injected failure writes nothing, so a write back
// that fails too leaves the loaded table, of which the run cannot be sure.
TEST(FieldmendFaults, FailedSaveLeavesLoadedOrRenamedTable) {
  if (!can_trace())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string table = table_bytes(three_fields(), "\r", " ab\x1a");
  const std::string one = with_name(table, 1, "SIZE");
  const std::string three = with_name(with_name(one, 0, "LABEL"), 2, "NAME_2");
  const std::string unchanged =
      "Error: could not save t.dbf; it is unchanged.\n";
  const std::string maybe =
      "Error: could not save t.dbf; it may hold some of the new names.\n";
  struct {
    const char* label;
    std::vector<std::string> faults;
    std::string err;  // empty: saved
    int writes;       // one field renamed
    int writes_three;
    int flushes;
  } cases[] = {
      {"saved", {}, "", 1, 3, 1},
      // Only the name whose write failed goes back.
      {"the write fails", {"pwrite64:error=EIO:when=1"}, unchanged, 2, 2, 1},
      {"the disk is full",
       {"pwrite64:error=ENOSPC:when=1"},
       unchanged,
       2,
       2,
       1},
      {"the flush fails", {"fsync:error=EIO:when=1"}, unchanged, 2, 6, 2},
      {"every write fails", {"pwrite64:error=EIO"}, maybe, 2, 2, 0},
      {"every flush fails", {"fsync:error=EIO"}, maybe, 2, 6, 2},
      {"the write and the second flush fail",
       {"pwrite64:error=EIO:when=1", "fsync:error=EIO:when=1"},
       maybe,
       2,
       2,
       1},
  };
  for (const bool all_three : {false, true}) {
    const std::vector<std::string> renames =
        all_three ? std::vector<std::string>{"-r",      "AREA=SIZE", "-r",
                                             "0=LABEL", "-r",        "2=NAME_2"}
                  : std::vector<std::string>{"-r", "AREA=SIZE"};
    const std::string renamed = all_three ? three : one;
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << c.label
                   << (all_three ? ", three fields" : ", one field"));
      scratch_dir dir(c.label);
      dir.write("t.dbf", table);
      std::vector<std::string> args = renames;
      args.push_back("t.dbf");
      const auto r = dir.run_with(
          "fieldmend", args,
          {.prefix = traced(dir, "t.dbf", log_path(dir), c.faults)});
      const std::string calls =
          kit::testing::read_file(log_path(dir)).value_or("");
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
      EXPECT_EQ(dir.read("t.dbf"), c.err.empty() ? renamed : table);
      // Each name field in a write of its own, at its place: the first
      // write goes to the name field of field 0 (offset 32) or field 1 (64).
      EXPECT_NE(calls.find(all_three ? ", 11, 32)" : ", 11, 64)"),
                std::string::npos)
          << calls;
      EXPECT_EQ(calls.find(", 75, "), std::string::npos) << calls;
      EXPECT_EQ(calls_of(calls, "pwrite64"),
                all_three ? c.writes_three : c.writes)
          << calls;
      EXPECT_EQ(calls_of(calls, "fsync"), c.flushes) << calls;
      if (c.err.empty()) {
        EXPECT_EQ(r.out, all_three ? "t.dbf: field 1 AREA -> SIZE\n"
                                     "t.dbf: field 0 NAME -> LABEL\n"
                                     "t.dbf: field 2 NAME -> NAME_2\n"
                                   : "t.dbf: field 1 AREA -> SIZE\n");
      } else {
        EXPECT_EQ(r.out, "");
      }
    }
  }
}

// The dialog says the same on standard output, after the save question.
TEST(FieldmendFaults, FailedDialogSaveIsReportedAfterTheQuestion) {
  if (!can_trace())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string table = table_bytes(three_fields());
  struct {
    const char* label;
    std::vector<std::string> faults;
    std::string message;
  } cases[] = {
      {"the flush fails",
       {"fsync:error=EIO:when=1"},
       "Error: could not save t.dbf; it is unchanged.\n"},
      {"every write fails",
       {"pwrite64:error=EIO"},
       "Error: could not save t.dbf; it may hold some of the new names.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("t.dbf", table);
    const auto r =
        dir.run_with("fieldmend", {"t.dbf"},
                     {.input = "0\nID\n2\nNAME_2\n\ny\n",
                      .prefix = traced(dir, "t.dbf", log_path(dir), c.faults)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    const std::string tail =
        text_stream("Save these in the file? [y/N]: " + c.message);
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(dir.read("t.dbf"), table);
  }
}

// A read that fails while the header region is loaded, the first or the
// second, ends the run before anything is listed from what was read.
TEST(FieldmendFaults, ReadErrorOnTheHeaderEndsTheRun) {
  if (!can_trace())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string table = table_bytes(three_fields());
  const std::string message = "Error: could not read input file t.dbf\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } modes[] = {
      {"dialog", {"t.dbf"}, message, ""},
      {"listing", {"-l", "t.dbf"}, banner, message},
      {"renames", {"-r", "2=NAME_2", "t.dbf"}, "", message},
  };
  for (const char* when : {"1", "2"}) {
    for (const auto& m : modes) {
      SCOPED_TRACE(::testing::Message() << m.label << ", read " << when);
      scratch_dir dir(m.label);
      dir.write("t.dbf", table);
      const auto r = dir.run_with(
          "fieldmend", m.args,
          {.input = "2\nNAME_2\n\ny\n",
           .prefix = traced(dir, "t.dbf", log_path(dir),
                            {std::string("pread64:error=EIO:when=") + when})});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, text_stream(m.out));
      EXPECT_EQ(r.err, text_stream(m.err));
      EXPECT_EQ(dir.read("t.dbf"), table);
    }
  }
}

// Runs fieldmend under strace, which stops it with SIGSTOP right after the
// call that stop names; change then runs while it is stopped, and the run
// goes on. False when the program never stopped there.
bool run_stopped(const scratch_dir& dir, const std::vector<std::string>& args,
                 const std::string& stop, const std::function<void()>& change,
                 kit::testing::run_result& result) {
  const std::string log = log_path(dir);
  std::vector<std::string> words =
      traced(dir, "t.dbf", log, {stop + ":signal=SIGSTOP"}, true);
  const std::vector<std::string> command = dir.command("fieldmend", args);
  words.insert(words.end(), command.begin(), command.end());
  const std::string out = (dir.path().parent_path() / "out").string();
  const std::string err = (dir.path().parent_path() / "err").string();
  const int out_fd =
      open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err_fd =
      open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t tracer = kit::testing::start_child(
      {.words = words, .dir = dir.path(), .streams = {0, out_fd, err_fd}});
  close(out_fd);
  close(err_fd);
  bool stopped = false;
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string seen = kit::testing::read_file(log).value_or("");
    if (seen.find("--- stopped by SIGSTOP ---") != std::string::npos) {
      stopped = true;
      break;
    }
    if (seen.find("+++ exited") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (stopped) {
    const std::string task = "/proc/" + std::to_string(tracer) + "/task/" +
                             std::to_string(tracer) + "/children";
    const std::string children = kit::testing::read_file(task).value_or("");
    const auto program =
        static_cast<pid_t>(std::strtol(children.c_str(), nullptr, 10));
    if (program > 0) {
      change();
      kill(program, SIGCONT);
    } else {
      ADD_FAILURE() << "the stopped program is not among " << task;
      kill(tracer, SIGKILL);
    }
  }
  result.status = kit::testing::wait_for(tracer);
  result.out = kit::testing::read_file(out).value_or("");
  result.err = kit::testing::read_file(err).value_or("");
  // strace's note on the path it was given comes first.
  if (result.err.starts_with("strace: "))
    result.err.erase(0, result.err.find('\n') + 1);
  return stopped;
}

// Another program changes the table while -r works on it: after the
// header region was loaded and before it is checked again, or after that
// check and before the names are written. Nothing is saved, the run says
// so, and every file holds exactly what the other program left.
TEST(FieldmendFaults, TableChangedDuringRenamesIsNotSaved) {
  if (!can_trace())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string table = table_bytes(three_fields());
  const std::string in_front = table_bytes({{"ID", 'N', 1, 4, 0},
                                            {"NAME", 'C', 5, 20, 0},
                                            {"AREA", 'N', 25, 12, 3},
                                            {"NAME", 'C', 37, 10, 0}});
  const std::string replacement = table_bytes(three_fields(), "\r", " zz\x1a");
  // The load reads the table header, then the descriptor area; the check
  // reads the region, then looks at the open file and at the path.
  const std::string after_load = "pread64:when=2";
  const std::string after_check = "newfstatat:when=4";
  struct {
    const char* label;
    std::string stop;
    std::function<void(const scratch_dir&)> change;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"a field in front, after the load",
       after_load,
       [&](const scratch_dir& dir) { dir.write("t.dbf", in_front); },
       {{"t.dbf", "file:" + in_front}}},
      {"emptied, after the load",
       after_load,
       [](const scratch_dir& dir) { dir.write("t.dbf", ""); },
       {{"t.dbf", "file:"}}},
      {"replaced by rename, after the load",
       after_load,
       [&](const scratch_dir& dir) {
         dir.write("new.dbf", replacement);
         std::filesystem::rename(dir.file("new.dbf"), dir.file("t.dbf"));
       },
       {{"t.dbf", "file:" + replacement}}},
      // The names went into the old file, kept under another name: it gets
      // its own names back.
      {"replaced by rename, after the check",
       after_check,
       [&](const scratch_dir& dir) {
         std::filesystem::rename(dir.file("t.dbf"), dir.file("t.bak"));
         dir.write("new.dbf", replacement);
         std::filesystem::rename(dir.file("new.dbf"), dir.file("t.dbf"));
       },
       {{"t.dbf", "file:" + replacement}, {"t.bak", "file:" + table}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("t.dbf", table);
    kit::testing::run_result r;
    if (!run_stopped(
            dir, {"-r", "AREA=SIZE", "t.dbf"}, c.stop, [&] { c.change(dir); },
            r)) {
      // A system whose C library makes other calls for the same work cannot
      // be stopped this way; one that makes these calls must get that far.
      const std::string call = c.stop.substr(0, c.stop.find(':')) + "(";
      const std::string calls =
          kit::testing::read_file(log_path(dir)).value_or("");
      if (calls.find(call) == std::string::npos)
        GTEST_SKIP() << "the program makes no call " << call << " here";
      ADD_FAILURE() << "the run did not come to " << c.stop << ":\n" << calls;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Sorry, t.dbf changed while it was open.  Nothing saved.\n");
    EXPECT_EQ(dir.entries(), c.after);
  }
}

// Waits up to 20 seconds until the strace log at log shows that the
// program was refused a lock, or that it ended.
void wait_until_refused_or_ended(const std::string& log) {
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string seen = kit::testing::read_file(log).value_or("");
    for (std::size_t at = seen.find("F_SETLK"); at != std::string::npos;
         at = seen.find("F_SETLK", at + 1)) {
      const std::size_t end = seen.find('\n', at);
      if (seen.substr(at, end - at).find("= -1 E") != std::string::npos)
        return;
    }
    if (seen.find("+++ exited") != std::string::npos)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the second run neither waited nor ended:\n"
                << kit::testing::read_file(log).value_or("");
}

// Two runs rename fields of one table at once. strace holds the first,
// which renames fields 0 and 2, after its last check and before its writes;
// meanwhile the second renames field 1. The second must not be lost under
// the first's writes, nor refused: it waits for the first to finish, then
// renames the table as the first saved it, and both report success.
TEST(FieldmendFaults, TwoRenamingRunsTakeTurns) {
  if (!can_trace())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string table = table_bytes(three_fields());
  scratch_dir dir("two runs");
  dir.write("t.dbf", table);
  const auto beside = dir.path().parent_path();
  const std::string second_log = (beside / "second.log").string();
  const std::string second_out = (beside / "second.out").string();
  const std::string second_err = (beside / "second.err").string();
  pid_t second = -1;
  const auto start_second = [&] {
    std::vector<std::string> words =
        traced(dir, "t.dbf", second_log, {}, false, "fcntl");
    const std::vector<std::string> command =
        dir.command("fieldmend", {"-r", "AREA=SIZE", "t.dbf"});
    words.insert(words.end(), command.begin(), command.end());
    const int out_fd = open(second_out.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_fd = open(second_err.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    second = kit::testing::start_child(
        {.words = words, .dir = dir.path(), .streams = {0, out_fd, err_fd}});
    close(out_fd);
    close(err_fd);
    ASSERT_GT(second, 0);
    wait_until_refused_or_ended(second_log);
  };
  // The check reads the region, then looks at the open file and at the
  // path; the writes come next.
  const std::string before_writes = "newfstatat:when=4";
  kit::testing::run_result first;
  const bool stopped =
      run_stopped(dir, {"-r", "0=LABEL", "-r", "2=NAME_2", "t.dbf"},
                  before_writes, start_second, first);
  if (!stopped) {
    const std::string calls =
        kit::testing::read_file(log_path(dir)).value_or("");
    if (calls.find("newfstatat(") == std::string::npos)
      GTEST_SKIP() << "the program makes no call newfstatat here";
    FAIL() << "the first run did not come to its writes:\n" << calls;
  }
  ASSERT_GT(second, 0);
  const int second_status = kit::testing::wait_for(second);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out,
            "t.dbf: field 0 NAME -> LABEL\n"
            "t.dbf: field 2 NAME -> NAME_2\n");
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(second_status, 0);
  EXPECT_EQ(kit::testing::read_file(second_out).value_or(""),
            "t.dbf: field 1 AREA -> SIZE\n");
  EXPECT_EQ(kit::testing::read_file(second_err).value_or(""), "");
  EXPECT_EQ(dir.read("t.dbf"),
            with_name(with_name(with_name(table, 0, "LABEL"), 1, "SIZE"), 2,
                      "NAME_2"));
}

// Another program holds a lock on the whole table for longer than a run
// waits: nothing is saved, the run says so, with status 1. The dialog asks
// for the lock only when it saves, after the user's answers. The emulator
// keeps the locks of Windows programs as record locks of the system, so the
// Windows build meets the lock of this test too.
TEST(FieldmendFaults, TableLockedByAnotherProgramIsNotSaved) {
  const std::string table = table_bytes(three_fields());
  const std::string sorry =
      "Sorry, t.dbf is being saved by another program.  Nothing saved.\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {"renames", {"-r", "2=NAME_2", "t.dbf"}, "", sorry},
      {"dialog",
       {"t.dbf"},
       banner + three_field_listing + turn_prompt + renamed_to_name_2 +
           turn_prompt + closing_question + sorry,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("t.dbf", table);
    const int held = open(dir.file("t.dbf").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_SETLK, &whole), 0);
    const auto r =
        dir.run_with("fieldmend", c.args, {.input = "2\nNAME_2\n\ny\n"});
    close(held);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, text_stream(c.out));
    EXPECT_EQ(r.err, text_stream(c.err));
    EXPECT_EQ(dir.read("t.dbf"), table);
  }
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
       banner + "ro.dbf:\n" + three_field_listing,
       ""},
      {"dialog", {"ro.dbf"}, 1, refused, ""},
      {"renamed", {"-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
      {"dry run", {"-n", "-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label, kit::testing::scratch_place::reachable_by_all);
    if (!dir.reachable())
      GTEST_SKIP() << "no folder that the unprivileged user may enter";
    dir.write("ro.dbf", table);
    ASSERT_EQ(chmod(dir.file("ro.dbf").c_str(), 0444), 0);
    const auto r =
        dir.run_with("fieldmend", c.args,
                     {.input = "2\nNAME_2\n\ny\n", .unprivileged = true});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, text_stream(c.out));
    EXPECT_EQ(r.err, text_stream(c.err));
    EXPECT_EQ(dir.read("ro.dbf"), table);
  }
}

}  // namespace
}  // namespace fieldmend::testing
