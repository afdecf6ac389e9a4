// Faults injected into the system calls of the programs: a read error while
// the input is loaded, and a full disk, a refused rename or a kill while
// dlextract writes its output. strace does the injecting; where it cannot
// trace (no ptrace permission, not installed) the whole test reports itself
// skipped to CTest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

using entry_map = std::map<std::string, std::string>;

bool can_inject() { return kit::testing::strace_usable(); }

// strace writing its trace to trace_file, then the words in after.
std::vector<std::string> traced(const std::string& trace_file,
                                const std::vector<std::string>& after) {
  // The leak checker of a sanitizer build cannot work under a tracer; the
  // untraced runs of the other tests check for leaks.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check =
      "ASAN_OPTIONS=" +
      (sanitizer == nullptr ? std::string() : std::string(sanitizer) + ":") +
      "detect_leaks=0";
  std::vector<std::string> words = {"strace",   "-qq", "-o",
                                    trace_file, "-E",  no_leak_check};
  words.insert(words.end(), after.begin(), after.end());
  return words;
}

// strace with faults, its trace discarded. With a path, only the calls on
// that file count and are hit.
std::vector<std::string> inject(const std::vector<std::string>& faults,
                                const std::string& path = {}) {
  std::vector<std::string> words;
  for (const std::string& fault : faults) {
    words.push_back("-e");
    words.push_back("inject=" + fault);
  }
  words.push_back("-f");
  if (!path.empty()) {
    words.push_back("-P");
    words.push_back(path);
  }
  return traced("/dev/null", words);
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
// the same way, its bulk in one call.
struct read_case {
  const char* label;
  const char* program;
  std::vector<std::string> args;
  std::string input;  // written to "in"
  std::string fault;
  std::string err;
};

TEST(ReadErrors, EndTheRunWithAMessageAndNothingWritten) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string big_refs = repeated(reference, 2000);
  const std::string big_list = repeated(domain_line, 4000);
  const std::string big_page = "<DL>" + repeated("<dt><em>T</em>d\n", 8000);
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
      {"cite2source, a large input, the read of its bulk fails",
       "cite2source",
       {"in"},
       large_refs,
       "read:error=EIO:when=2",
       "Error: could not read input file in\n"},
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
    const kit::testing::run_result r =
        dir.run_with(c.program, c.args,
                     {.prefix = inject({c.fault}, dir.file("in").string())});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.entries(), before);
  }
}

// The output of repeated(page, 5000): the window runs from the first list's
// opening to the last one's closing.
const std::string page_output = "@@Td" + repeated("yx@@Td", 4999);
const std::string earlier_output = "an earlier good output\n";

// Where the system can make no unnamed file, a named one stands in. strace
// makes it so by refusing the open of such a file; the number of opens
// before it is learnt from a first run under strace.
std::string refuse_unnamed_file() {
  scratch_dir probe("finding the open of the unnamed file");
  probe.write("page.html", page);
  const std::string trace = probe.file("trace").string();
  const kit::testing::run_result r =
      probe.run_with("dlextract", {"page.html"},
                     {.prefix = traced(trace, {"-e", "trace=openat"})});
  EXPECT_EQ(r.status, 0);
  int opens = 0;
  std::istringstream lines(read_file(trace).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    ++opens;
    if (line.find("O_TMPFILE") != std::string::npos)
      return "openat:error=EOPNOTSUPP:when=" + std::to_string(opens);
  }
  ADD_FAILURE() << "no open of an unnamed file in " << trace;
  return "openat:error=EOPNOTSUPP";
}

// Faults and kills while dlextract writes its output. Nothing is written
// before the output, so the first write is the output's; the first fsync is
// the output's, the second its folder's.
struct write_case {
  const char* label;
  std::vector<std::string> faults;
  bool earlier_output;  // a good page.html.out from an earlier run
  std::string err;
  int status;  // -1: ended by a signal
  int signal;  // the signal that ended it
  // page.html.out afterwards: earlier_output, page_output, or nullopt for
  // none at all.
  std::optional<std::string> output;
  int temporaries;  // page.html.out.unfinished-* files left behind
  // The temporary file is made with a name from the start.
  bool named = false;
};

TEST(OutputFaults, LeaveTheEarlierOutputOrTheWholeNewOne) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  const std::string cannot_write =
      "Error: could not write output file page.html.out\n";
  const std::string renames = "rename,renameat,renameat2";
  const std::vector<write_case> cases = {
      {"full disk",
       {"write:error=ENOSPC:when=1"},
       true,
       cannot_write + "Reason: No space left on device\n",
       1,
       0,
       earlier_output,
       0},
      {"full disk, no earlier output",
       {"write:error=ENOSPC:when=1"},
       false,
       cannot_write + "Reason: No space left on device\n",
       1,
       0,
       std::nullopt,
       0},
      {"the flush to the disk fails",
       {"fsync:error=EIO"},
       true,
       cannot_write + "Reason: Input/output error\n",
       1,
       0,
       earlier_output,
       0},
      {"the flush of the folder fails, after the rename",
       {"fsync:error=EIO:when=2"},
       true,
       cannot_write + "Reason: Input/output error\n",
       1,
       0,
       page_output,
       0},
      // The earlier output's mode is given to the new file before its first
      // byte, and must be; its owner and group only where the user may.
      {"the mode cannot be given",
       {"fchmod:error=EPERM"},
       true,
       cannot_write + "Reason: Operation not permitted\n",
       1,
       0,
       earlier_output,
       0},
      {"the owner and group cannot be given",
       {"fchown:error=EPERM"},
       true,
       "",
       0,
       0,
       page_output,
       0},
      {"rename refused",
       {renames + ":error=EACCES"},
       true,
       cannot_write + "Reason: Permission denied\n",
       1,
       0,
       earlier_output,
       0},
      {"SIGKILL at the first write",
       {"write:signal=KILL:when=1"},
       true,
       "",
       -1,
       SIGKILL,
       earlier_output,
       0},
      {"SIGKILL at the first write, no earlier output",
       {"write:signal=KILL:when=1"},
       false,
       "",
       -1,
       SIGKILL,
       std::nullopt,
       0},
      {"SIGTERM at the first write",
       {"write:signal=TERM:when=1"},
       true,
       "",
       -1,
       SIGTERM,
       earlier_output,
       0},
      {"SIGKILL at the flush",
       {"fsync:signal=KILL:when=1"},
       true,
       "",
       -1,
       SIGKILL,
       earlier_output,
       0},
      // The three signals wait while the file is linked and renamed, and
      // end the run once the new output is in place.
      {"SIGINT as the file is linked",
       {"linkat:signal=INT"},
       true,
       "",
       -1,
       SIGINT,
       page_output,
       0},
      {"SIGHUP at the rename",
       {renames + ":signal=HUP"},
       true,
       "",
       -1,
       SIGHUP,
       page_output,
       0},
      // Between the link and the rename only SIGKILL can come: the one
      // moment a kill leaves the linked file behind.
      {"SIGKILL at the rename",
       {renames + ":signal=KILL"},
       true,
       "",
       -1,
       SIGKILL,
       earlier_output,
       1},
      // A named file would stay behind, so the three signals wait from its
      // creation on, and end the run once the new output is in place.
      {"named temporary file, SIGTERM at the first write",
       {"write:signal=TERM:when=1"},
       true,
       "",
       -1,
       SIGTERM,
       page_output,
       0,
       true},
      {"named temporary file, SIGINT at the first write, no earlier output",
       {"write:signal=INT:when=1"},
       false,
       "",
       -1,
       SIGINT,
       page_output,
       0,
       true},
      {"named temporary file, SIGHUP at the flush",
       {"fsync:signal=HUP:when=1"},
       true,
       "",
       -1,
       SIGHUP,
       page_output,
       0,
       true},
      {"named temporary file, full disk",
       {"write:error=ENOSPC:when=1"},
       true,
       cannot_write + "Reason: No space left on device\n",
       1,
       0,
       earlier_output,
       0,
       true},
      {"named temporary file, written whole",
       {},
       true,
       "",
       0,
       0,
       page_output,
       0,
       true},
      // No handler can run on SIGKILL: the named file stays.
      {"named temporary file, SIGKILL at the first write",
       {"write:signal=KILL:when=1"},
       true,
       "",
       -1,
       SIGKILL,
       earlier_output,
       1,
       true},
  };
  const std::string refuse_unnamed = refuse_unnamed_file();
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("page.html", repeated(page, 5000));
    if (c.earlier_output)
      dir.write("page.html.out", earlier_output);
    entry_map expected = dir.entries();
    if (c.output) {
      expected["page.html.out"] = "file:" + *c.output;
    } else {
      expected.erase("page.html.out");
    }
    std::vector<std::string> faults = c.faults;
    if (c.named)
      faults.push_back(refuse_unnamed);
    const kit::testing::run_result r =
        dir.run_with("dlextract", {"page.html"}, {.prefix = inject(faults)});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.signal, c.signal);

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
    EXPECT_EQ(temporaries, c.temporaries);
    EXPECT_EQ(after, expected);
  }
}

// The output reaches the disk before its name does: the file is flushed
// before the rename, and its folder after it.
TEST(OutputFaults, FlushBeforeTheRenameAndTheFolderAfter) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  scratch_dir dir("flush order");
  dir.write("page.html", page);
  dir.write("page.html.out", earlier_output);
  const std::string trace = dir.file("trace").string();
  const kit::testing::run_result r = dir.run_with(
      "dlextract", {"page.html"},
      {.prefix = traced(trace, {"-f", "-e",
                                "trace=fsync,fdatasync,rename,renameat,"
                                "renameat2"})});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("page.html.out"), "@@Td");
  // What each traced call was, in order: "flush" or "rename", with its
  // result.
  std::vector<std::string> calls;
  std::istringstream lines(read_file(trace).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const bool flush = line.find("fsync(") != std::string::npos;
    const bool rename = line.find("rename") != std::string::npos &&
                        line.find("\"page.html.out\")") != std::string::npos;
    const bool succeeded = line.ends_with("= 0");
    if (flush || rename)
      calls.push_back(std::string(flush ? "flush" : "rename") +
                      (succeeded ? " = 0" : " failed"));
  }
  const std::vector<std::string> expected = {"flush = 0", "rename = 0",
                                             "flush = 0"};
  EXPECT_EQ(calls, expected) << read_file(trace).value_or("");
}

// A file that shrinks after its length was told: strace makes the reads
// return the end of the file early, as they would once the file was cut.
struct shrink_case {
  const char* label;
  std::string input;
  std::string fault;
  std::string err;
  int status;
  std::string output;  // page.html.out afterwards
};

TEST(ShrinkingInput, IsConvertedAsFarAsItWasRead) {
  if (!can_inject())
    GTEST_SKIP() << "strace cannot trace the programs here";
  // 8192 bytes, read whole by the bulk read; the tail comes by a third read.
  const std::string head = "<DL>" + std::string(8188, 'a');
  const std::string whole = head + "<dt><em>b</em></DL>";
  const std::vector<shrink_case> cases = {
      {"cut to nothing", whole, "read:retval=0",
       "Error: Input file is empty.\n", 1, earlier_output},
      {"cut after the bulk", whole, "read:retval=0:when=3+", "", 0,
       std::string(8188, 'a')},
      {"not cut", whole, "read:retval=0:when=100+", "", 0,
       std::string(8188, 'a') + "@@b"},
  };
  for (const shrink_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("page.html", c.input);
    dir.write("page.html.out", earlier_output);
    const kit::testing::run_result r = dir.run_with(
        "dlextract", {"page.html"},
        {.prefix = inject({c.fault}, dir.file("page.html").string())});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // Compared without printing: the texts run to kilobytes.
    const entry_map expected = {{"page.html", "file:" + c.input},
                                {"page.html.out", "file:" + c.output}};
    EXPECT_TRUE(dir.entries() == expected)
        << "page.html.out holds " << dir.read("page.html.out")->size()
        << " bytes, expected " << c.output.size();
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
