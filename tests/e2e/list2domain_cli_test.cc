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

namespace {

namespace fs = std::filesystem;
using kit::testing::scratch_dir;
using kit::testing::text_stream;

const std::string V = "Enumerated_Domain:\n  Enumerated_Domain_Value: ";
const std::string D = "  Enumerated_Domain_Value_Definition: ";
const std::string S = "  Enumerated_Domain_Value_Definition_Source: ";

// Every delimiter cuts this line in a different place.
const std::string list = "k:c=e-h,o\tt u\n";
const std::string by_tab = V + "k:c=e-h,o\n" + D + "t u\n";
const std::string by_space = V + "k:c=e-h,o\tt\n" + D + "u\n";
const std::string by_colon = V + "k\n" + D + "c=e-h,o\tt u\n";
const std::string by_equal = V + "k:c\n" + D + "e-h,o\tt u\n";
const std::string by_hyphen = V + "k:c=e\n" + D + "h,o\tt u\n";
const std::string by_comma = V + "k:c=e-h\n" + D + "o\tt u\n";

// "./list2domain " stands for the name as invoked; the runner puts in the
// platform's form.
std::string usage() {
  return "Usage: ./list2domain [-d delimiter] input_file\n"
         "  Options: -d specifies the character separating a value\n"
         "    from its meaning.  Tab is the default, so if your\n"
         "    values are separated from the meanings by a colon,\n"
         "    for example, use \"-d colon\" (don't include quotes).\n";
}

struct cli_case {
  const char* label;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
  std::string out;
  std::string err;
  int status;
};

void run_cases(const std::vector<cli_case>& cases) {
  for (const cli_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    for (const auto& [name, bytes] : c.files) {
      dir.write(name, bytes);
    }
    const auto r = dir.run("list2domain", c.args);
    EXPECT_EQ(r.out, dir.expected_stream(c.out, "list2domain"));
    EXPECT_EQ(r.err, dir.expected_stream(c.err, "list2domain"));
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(List2domainCli, CommandLines) {
  const std::vector<cli_case> cases = {
      {"no arguments", {}, {}, "", usage(), 0},
      {"option alone", {"-d"}, {{"list.txt", list}}, "", usage(), 0},
      {"option last", {"list.txt", "-d"}, {{"list.txt", list}}, "", usage(), 0},
      {"name but no path", {"-d", "colon"}, {{"colon", list}}, "", usage(), 0},
      {"-d: takes the path as name",
       {"-d:", "list.txt"},
       {{"list.txt", list}},
       "",
       usage(),
       0},
      {"-d: then name",
       {"-d:", "colon", "list.txt"},
       {{"list.txt", list}},
       by_colon,
       "",
       0},
      {"-dcolon",
       {"-dcolon", "list.txt"},
       {{"list.txt", list}},
       "",
       usage(),
       0},
      {"-D is a path",
       {"-D", "colon", "list.txt"},
       {{"list.txt", list}},
       by_tab,
       "",
       0},
      {"default tab", {"list.txt"}, {{"list.txt", list}}, by_tab, "", 0},
      {"tab", {"-d", "tab", "list.txt"}, {{"list.txt", list}}, by_tab, "", 0},
      {"space",
       {"-d", "space", "list.txt"},
       {{"list.txt", list}},
       by_space,
       "",
       0},
      {"COLON",
       {"-d", "COLON", "list.txt"},
       {{"list.txt", list}},
       by_colon,
       "",
       0},
      {"equal",
       {"-d", "equal", "list.txt"},
       {{"list.txt", list}},
       by_equal,
       "",
       0},
      {"Hyphen",
       {"-d", "Hyphen", "list.txt"},
       {{"list.txt", list}},
       by_hyphen,
       "",
       0},
      {"other is the comma",
       {"-d", "other", "list.txt"},
       {{"list.txt", list}},
       by_comma,
       "",
       0},
      {"OTHER",
       {"-d", "OTHER", "list.txt"},
       {{"list.txt", list}},
       by_comma,
       "",
       0},
      {"lone colon is no name",
       {"-d", ":", "list.txt"},
       {{"list.txt", list}},
       by_tab,
       "",
       0},
      {"comma is no name",
       {"-d", "comma", "list.txt"},
       {{"list.txt", list}},
       by_tab,
       "",
       0},
      {"later option wins",
       {"-d", "colon", "-d", "equal", "list.txt"},
       {{"list.txt", list}},
       by_equal,
       "",
       0},
      {"later path wins, earlier never opened",
       {"a.txt", "b.txt"},
       {{"b.txt", "x\ty\n"}},
       V + "x\n" + D + "y\n",
       "",
       0},
      {"carriage returns pass through",
       {"crlf.txt"},
       {{"crlf.txt", "abc\r\nxyz\r\n"}},
       V + "abc\r\n" + V + "xyz\r\n",
       "",
       0},
      {"NUL inside ends the text",
       {"zero-byte.txt"},
       {{"zero-byte.txt", std::string("a\tb\0c\td\n", 8)}},
       V + "a\n" + D + "b\n",
       "",
       0},
  };
  run_cases(cases);
}

TEST(List2domainCli, LoadFailures) {
  const std::vector<cli_case> cases = {
      {"missing file",
       {"missing.txt"},
       {},
       "",
       "Error: could not open input file missing.txt\n",
       1},
      {"empty file is quiet", {"empty.txt"}, {{"empty.txt", ""}}, "", "", 0},
      {"first byte NUL is quiet",
       {"zero-byte.txt"},
       {{"zero-byte.txt", std::string("\0a\tb\n", 5)}},
       "",
       "",
       0},
  };
  run_cases(cases);
}

TEST(List2domainCli, DirectoryCannotBeOpened) {
  scratch_dir dir("directory");
  fs::create_directory(dir.file("folder"));
  const auto r = dir.run("list2domain", {"folder"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, text_stream("Error: could not open input file folder\n"));
  EXPECT_EQ(r.status, 1);
}

TEST(List2domainCli, FifoCannotBeSought) {
  if (kit::testing::windows_programs()) {
    GTEST_SKIP() << "POSIX only";
  }
  scratch_dir dir("fifo");
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const auto r = dir.run("list2domain", {"pipe"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: could not seek to end of file\n");
  EXPECT_EQ(r.status, 1);
}

TEST(List2domainCli, FullStandardOutputIsReported) {
  if (kit::testing::windows_programs()) {
    GTEST_SKIP() << "POSIX only";
  }
  scratch_dir dir("dev-full");
  dir.write("list.txt", list);
  const fs::path err_path = dir.path() / "stderr";
  const fs::path program = kit::testing::program_dir() / "list2domain";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open("/dev/full", O_WRONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.path().c_str()) != 0 ||
        dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    execl(program.c_str(), "list2domain", "list.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int wait_status = 0;
  ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 1);
  EXPECT_EQ(kit::testing::read_file(err_path).value_or(""),
            "Error: could not write to standard output\n");
}

// Real lists from the corpus: each converts cleanly with its delimiter, which
// under the sanitizer build also means no memory fault was reported.
TEST(List2domainCli, ConvertsEveryCorpusList) {
  const fs::path corpus = kit::testing::fixture_dir() / "corpus" / "domains";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    const std::string delimiter = name.ends_with(".tsv")         ? "tab"
                                  : name.ends_with("_colon.txt") ? "colon"
                                                                 : "other";
    SCOPED_TRACE(name);
    ++files;
    const std::string bytes = kit::testing::read_file(entry.path()).value();
    scratch_dir dir(name);
    dir.write("in", bytes);
    const auto r = dir.run("list2domain", {"-d", delimiter, "in"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    // At most one block per non-blank line: a line that ends right after a
    // delimiter takes the next line as its next field.
    int non_blank_lines = 0;
    bool blank = true;
    for (char c : bytes) {
      if (c == '\n') {
        non_blank_lines += blank ? 0 : 1;
        blank = true;
      } else if (c != ' ' && (c < '\t' || c > '\r')) {
        blank = false;
      }
    }
    non_blank_lines += blank ? 0 : 1;
    const std::string heading = text_stream("Enumerated_Domain:\n");
    int blocks = 0;
    for (std::size_t at = r.out.find(heading); at != std::string::npos;
         at = r.out.find(heading, at + 1)) {
      ++blocks;
    }
    EXPECT_TRUE(r.out.starts_with(heading));
    EXPECT_GE(blocks, 1);
    EXPECT_LE(blocks, non_blank_lines);
  }
  EXPECT_GE(files, 10);
}

}  // namespace
