#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/source_block.h"

namespace {

using kit::testing::scratch_dir;
using kit::testing::source_block;
using kit::testing::text_stream;

const std::string usage =
    "Usage: ./cite2source [-p] input_file\n"
    "  Options: -p means \"paragraphs\"\n"
    "    If you have one reference on each line, don't use the -p flag.\n"
    "    Use the -p flag if references take several lines, each one\n"
    "    separated from the others by one or more blank lines.\n";

// A reference with neither date nor colon: everything is one author entry.
std::string undated(const std::string& entry, const std::string& surname) {
  return source_block({entry}, "", "", "", "", "", surname + " ()");
}

const std::string hill_block = source_block(
    {"Hill, A.B.", "Vale, C."}, "Soils of the lower river basin", "1987",
    "Regional Map Series", "RM-42", "24000", "Hill and Vale (1987)");

const std::string hill_reference =
    "Hill, A.B., and Vale, C., 1987, Soils of the lower river basin: "
    "Regional Map Series RM-42, scale 1:24,000.";

const std::string vale_reference = "Vale, C., 1650, Old map: Archive Series 7";
const std::string vale_block = source_block(
    {"Vale, C."}, "Old map", "1650", "Archive Series", "7", "", "Vale (1650)");
const std::string vale_warning =
    "Warning: Number 1650 presumed to be year of publication may not be "
    "correct\n";

// A paragraph far beyond 16383 bytes: 3000 lines of title words.
std::pair<std::string, std::string> long_paragraph() {
  std::string paragraph = "Hill, A.B., 1987,\n";
  std::string title;
  for (int i = 0; i < 3000; ++i) {
    const std::string words = "long title words";
    paragraph += "   " + words + "\n";
    if (i > 0)
      title += ' ';
    title += words;
  }
  paragraph += "   : Map Series 5\n";
  return {paragraph, source_block({"Hill, A.B."}, title + " ", "1987",
                                  "Map Series", "5", "", "Hill (1987)")};
}

struct cli_case {
  std::string label;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
  std::string out;
  std::string err;
  int status = 0;
};

void run_cases(const std::vector<cli_case>& cases) {
  for (const cli_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    for (const auto& [name, bytes] : c.files)
      dir.write(name, bytes);
    const auto r = dir.run("cite2source", c.args);
    EXPECT_EQ(r.out, dir.expected_stream(c.out, "cite2source"));
    EXPECT_EQ(r.err, dir.expected_stream(c.err, "cite2source"));
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(Cite2sourceCli, CommandLine) {
  const std::string adams = undated("Adams, B.", "Adams");
  const std::string baker = undated("Baker, C.", "Baker");
  run_cases({
      {"no argument", {}, {}, "", usage, 0},
      {"only -p", {"-p"}, {}, "", usage, 0},
      {"-p prefix never names a file",
       {"-pages.txt"},
       {{"-pages.txt", "Adams, B.\n"}},
       "",
       usage,
       0},
      {"option after the path selects paragraphs",
       {"refs.txt", "-p"},
       {{"refs.txt", "Adams,\nB.\n"}},
       adams,
       "",
       0},
      {"-P is taken as a path and replaced",
       {"-P", "refs.txt"},
       {{"refs.txt", "Adams, B.\nBaker, C.\n"}},
       adams + baker,
       "",
       0},
      {"last path wins",
       {"a.txt", "b.txt"},
       {{"a.txt", "Adams, B.\n"}, {"b.txt", "Baker, C.\n"}},
       baker,
       "",
       0},
  });
}

TEST(Cite2sourceCli, LoadFailures) {
  run_cases({
      {"missing file",
       {"missing.txt"},
       {},
       "",
       "Error: could not open input file missing.txt\n",
       1},
      {"missing file in paragraph mode",
       {"-p", "no/such.txt"},
       {},
       "",
       "Error: could not open input file no/such.txt\n",
       1},
      {"empty file", {"empty.txt"}, {{"empty.txt", ""}}, "", "", 0},
      {"empty file in paragraph mode",
       {"-p", "empty.txt"},
       {{"empty.txt", ""}},
       "",
       "",
       0},
  });
}

TEST(Cite2sourceCli, DirectoryCannotBeOpened) {
  scratch_dir dir("directory");
  std::filesystem::create_directory(dir.file("refs"));
  const auto r = dir.run("cite2source", {"refs"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, text_stream("Error: could not open input file refs\n"));
  EXPECT_EQ(r.status, 1);
}

TEST(Cite2sourceCli, FifoCannotBeSought) {
  scratch_dir dir("fifo");
  ASSERT_EQ(mkfifo(dir.file("refs").c_str(), 0600), 0);
  const auto r = dir.run("cite2source", {"-p", "refs"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, text_stream("Error: could not seek to end of file\n"));
  EXPECT_EQ(r.status, 1);
}

TEST(Cite2sourceCli, ReadsReferences) {
  const auto [paragraph, paragraph_block] = long_paragraph();
  run_cases({
      {"line mode: CR LF, blank line, indentation",
       {"refs.txt"},
       {{"refs.txt",
         "Adams, B. First title.\r\n\r\n\t  Baker, C. Second title.  \n"}},
       undated("Adams, B. First title.", "Adams") +
           undated("Baker, C. Second title.", "Baker"),
       "",
       0},
      {"line mode: last line without line feed",
       {"refs.txt"},
       {{"refs.txt", "Adams, B. First title."}},
       undated("Adams, B. First title.", "Adams"),
       "",
       0},
      {"line mode: whitespace only",
       {"refs.txt"},
       {{"refs.txt", "\n\n  \n"}},
       "",
       "",
       0},
      {"line mode: carriage returns alone",
       {"refs.txt"},
       {{"refs.txt", "One\rTwo\r"}},
       undated("One\rTwo", "One\rTwo"),
       "",
       0},
      {"line mode: stops at a NUL byte",
       {"refs.txt"},
       {{"refs.txt", std::string("First\n\0Second\n", 14)}},
       undated("First", "First"),
       "",
       0},
      {"paragraph mode: CR LF and two blank lines",
       {"-p", "refs.txt"},
       {{"refs.txt",
         "Adams, B.,\r\n   First title,\r\n  in two lines.\r\n\r\n\r\n"
         "Baker, C. Second title.\n"}},
       source_block({"Adams, B.", "First title, in two lines."}, "", "", "", "",
                    "", "Adams and First title ()") +
           undated("Baker, C. Second title.", "Baker"),
       "",
       0},
      {"paragraph mode: blank lines around a paragraph",
       {"-p", "refs.txt"},
       {{"refs.txt", "\n\nAdams, B.\n\n"}},
       undated("Adams, B.", "Adams"),
       "",
       0},
      {"paragraph mode: trailing whitespace never joined",
       {"-p", "refs.txt"},
       {{"refs.txt", "A  \t\n\tB\n"}},
       undated("A B", "A B"),
       "",
       0},
      {"paragraph mode: whitespace-only line is blank",
       {"-p", "refs.txt"},
       {{"refs.txt", "A\n \t \r\nB\n"}},
       undated("A", "A") + undated("B", "B"),
       "",
       0},
      {"paragraph mode: a paragraph beyond 16383 bytes is one reference",
       {"-p", "refs.txt"},
       {{"refs.txt", paragraph}},
       paragraph_block,
       "",
       0},
  });
}

TEST(Cite2sourceCli, WholeBlocks) {
  run_cases({
      {"complete reference",
       {"refs.txt"},
       {{"refs.txt", hill_reference + "\n"}},
       hill_block,
       "",
       0},
      {"warning before its block, blocks in file order",
       {"refs.txt"},
       {{"refs.txt", vale_reference + "\n" + hill_reference + "\n"}},
       vale_block + hill_block,
       vale_warning,
       0},
      {"same references as paragraphs",
       {"-p", "refs.txt"},
       {{"refs.txt",
         "Vale, C., 1650,\n  Old map: Archive Series 7\n\n"
         "Hill, A.B., and Vale, C., 1987,\n  Soils of the lower river "
         "basin:\n  Regional Map Series RM-42, scale 1:24,000.\n"}},
       vale_block + hill_block,
       vale_warning,
       0},
      {"no author part and an author table with no entry",
       {"refs.txt"},
       {{"refs.txt", ", 1990, T: Map 5\ned., 1990, T: Map 5\n"}},
       source_block({""}, "T", "1990", "Map", "5", "", " (1990)") +
           source_block({}, "T", "1990", "Map", "5", "", " (1990)"),
       "",
       0},
  });
}

// Runs the built program with its standard output on path.
int run_with_output(const std::string& path,
                    const std::vector<std::string>& args,
                    const scratch_dir& dir, std::string* err) {
  const std::string err_path = (dir.path() / "stderr.txt").string();
  const std::string program =
      (kit::testing::program_dir() / "cite2source").string();
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = kit::testing::argv_of(words);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(path.c_str(), O_WRONLY);
    const int error =
        open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || error < 0 || chdir(dir.path().c_str()) != 0 ||
        dup2(out, 1) < 0 || dup2(error, 2) < 0) {
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  *err = dir.read("stderr.txt").value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Cite2sourceCli, FullOutputDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full") || std::getenv("KIT_LAUNCHER")) {
    GTEST_SKIP() << "needs /dev/full and a native build";
  }
  for (const char* mode : {"", "-p"}) {
    SCOPED_TRACE(mode);
    scratch_dir dir(std::string("dev full") + mode);
    dir.write("refs.txt", vale_reference + "\n" + hill_reference + "\n");
    std::vector<std::string> args = {"refs.txt"};
    if (*mode != '\0')
      args.insert(args.begin(), mode);
    std::string err;
    EXPECT_EQ(run_with_output("/dev/full", args, dir, &err), 1);
    EXPECT_EQ(err,
              vale_warning + "Error: could not write to standard output\n");
  }
}

}  // namespace
