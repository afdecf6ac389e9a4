// Faults injected into the system calls of the programs: a read error while
// the input is loaded, and a full disk, a refused rename or a kill while
// dlextract writes its output. strace does the injecting; where it cannot
// trace (no ptrace permission, not installed) the whole test reports itself
// skipped to CTest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

using entry_map = std::map<std::string, std::string>;

// Runs "strace true" once, quietly: strace is usable when that succeeds.
bool strace_can_trace() {
  const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_device < 0)
    return false;
  const int status = kit::testing::run_child(
      {.words = {"strace", "-qq", "-o", "/dev/null", "true"},
       .streams = {0, null_device, null_device}});
  close(null_device);
  return status == 0;
}

bool can_inject() {
  // The programs under an emulator make their system calls through it.
  static const bool usable =
      !kit::testing::windows_programs() && strace_can_trace();
  return usable;
}

// strace with one fault, its trace discarded. With a path, only the calls
// on that file count and are hit. strace counts the calls of each thread
// apart; without every_thread, only the main thread's calls are hit.
std::vector<std::string> inject(const std::string& fault,
                                const std::string& path = {},
                                bool every_thread = true) {
  // The leak checker of a sanitizer build cannot work under a tracer; the
  // untraced runs of the other tests check for leaks.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check =
      "ASAN_OPTIONS=" +
      (sanitizer == nullptr ? std::string() : std::string(sanitizer) + ":") +
      "detect_leaks=0";
  std::vector<std::string> words = {
      "strace", "-qq",         "-o", "/dev/null",
      "-E",     no_leak_check, "-e", "inject=" + fault};
  if (every_thread)
    words.push_back("-f");
  if (!path.empty()) {
    words.push_back("-P");
    words.push_back(path);
  }
  return words;
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += line;
  return text;
}

const std::string reference =
    "Hill, A.B., 1987, Soils of the basin: Map Series RM-42, scale 1:24,000.\n";
const std::string domain_line = "10\tSeasonal water and ice\tSurvey\n";
const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";

// An input of some kilobytes is read in three: the tail while seeking to the
// end, the bulk, then the tail again. From the third read on, a failure comes
// after most of the input has arrived. An input of several megabytes is read
// in two parts at once, each by its own pread64.
struct read_case {
  const char* label;
  const char* program;
  std::vector<std::string> args;
  std::string input;  // written to "in"
  std::string fault;
  std::string err;
  // Whether the fault reaches the thread that reads the second part, too.
  bool every_thread = true;
};

TEST(ReadErrors, EndTheRunWithAMessageAndNothingWritten) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string big_refs = repeated(reference, 2000);
  const std::string big_list = repeated(domain_line, 4000);
  const std::string big_page = "<DL>" + repeated("<dt><em>T</em>d\n", 8000);
  // Inputs of several megabytes are read by two threads at once.
  const std::string large_list = repeated(domain_line, 200000);
  const std::string large_refs = repeated(reference, 100000);
  const std::vector<read_case> cases = {
      {"cite2source, every read fails",
       "cite2source",
       {"in"},
       reference,
       "read:error=EIO",
       "Error: could not read input file in\n"},
      {"cite2source -p, reads fail after the bulk",
       "cite2source",
       {"-p", "in"},
       big_refs,
       "read:error=EIO:when=3+",
       "Error: could not read input file in\n"},
      {"list2domain, every read fails",
       "list2domain",
       {"in"},
       domain_line,
       "read:error=EIO",
       "Error: could not read input file in\n"},
      {"list2domain, reads fail after the bulk",
       "list2domain",
       {"-d", "tab", "in"},
       big_list,
       "read:error=EIO:when=3+",
       "Error: could not read input file in\n"},
      {"list2domain, a large input read in two parts, both parts fail",
       "list2domain",
       {"in"},
       large_list,
       "pread64:error=EIO",
       "Error: could not read input file in\n",
       true},
      {"cite2source, a large input read in two parts, the first part fails",
       "cite2source",
       {"in"},
       large_refs,
       "pread64:error=EIO",
       "Error: could not read input file in\n",
       false},
      {"dlextract, every read fails",
       "dlextract",
       {"in"},
       page,
       "read:error=EIO",
       "Error: could not read input file in\n"},
      {"dlextract, reads fail after the bulk",
       "dlextract",
       {"in"},
       big_page,
       "read:error=EIO:when=3+",
       "Error: could not read input file in\n"},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("in", c.input);
    // A good output of an earlier run must survive the failed one.
    dir.write("in.out", "an earlier good output\n");
    const entry_map before = dir.entries();
    const kit::testing::run_result r = dir.run_with(
        c.program, c.args,
        {.prefix = inject(c.fault, dir.file("in").string(), c.every_thread)});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.entries(), before);
  }
}

// Faults while dlextract writes its output. Nothing is written before the
// output, so the first write is the output's.
struct write_case {
  const char* label;
  std::string fault;
  bool earlier_output;  // a good page.html.out from an earlier run
  std::string err;
  int status;   // -1: killed
  bool killed;  // then the temporary file stays, and only then
};

TEST(OutputFaults, LeaveTheEarlierOutputUntouched) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string cannot_write =
      "Error: could not write output file page.html.out\n";
  const std::string renames = "rename,renameat,renameat2";
  const std::vector<write_case> cases = {
      {"full disk", "write:error=ENOSPC:when=1", true, cannot_write, 1, false},
      {"full disk, no earlier output", "write:error=ENOSPC:when=1", false,
       cannot_write, 1, false},
      {"rename refused", renames + ":error=EACCES", true, cannot_write, 1,
       false},
      {"killed at the first write", "write:signal=KILL:when=1", true, "", -1,
       true},
      {"killed at the first write, no earlier output",
       "write:signal=KILL:when=1", false, "", -1, true},
      {"killed before the rename", renames + ":signal=KILL", true, "", -1,
       true},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("page.html", repeated(page, 5000));
    if (c.earlier_output)
      dir.write("page.html.out", "an earlier good output\n");
    const entry_map before = dir.entries();
    const kit::testing::run_result r =
        dir.run_with("dlextract", {"page.html"}, {.prefix = inject(c.fault)});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);

    entry_map after = dir.entries();
    int temporaries = 0;
    for (auto at = after.begin(); at != after.end();) {
      if (at->first.starts_with("page.html.out.unfinished-")) {
        ++temporaries;
        at = after.erase(at);
      } else {
        ++at;
      }
    }
    EXPECT_EQ(temporaries, c.killed ? 1 : 0);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace kit::testing

// CTest takes 77 for "skipped": a test that could inject nothing passed
// nothing.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && !kit::testing::windows_programs() &&
      !kit::testing::can_inject())
    return 77;
  return status;
}
