/*
 * Runs list2domain as a program and checks its two output streams and its exit status. Plain runs
 * are rows of arguments, files and expected texts for run_cases or run_case; the tests that need a
 * FIFO, a full device or a walk through the corpus drive a scratch_dir themselves. Expected blocks
 * are put together from V, D and S, which end right before the field's text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/program_texts.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

const std::string V = "Enumerated_Domain:\n  Enumerated_Domain_Value: ";
const std::string D = "  Enumerated_Domain_Value_Definition: ";
const std::string S = "  Enumerated_Domain_Value_Definition_Source: ";

// Every delimiter cuts this line in a different place.
const std::string list = "k:c=e-h,o\tt u\n";
const std::string by_tab = V + "k:c=e-h,o\n" + D + "t u\n";
// The blank is the delimiter here, so the tab before t is ordinary text and stays in the value.
const std::string by_space = V + "k:c=e-h,o\tt\n" + D + "u\n";
const std::string by_colon = V + "k\n" + D + "c=e-h,o\tt u\n";
const std::string by_equal = V + "k:c\n" + D + "e-h,o\tt u\n";
const std::string by_hyphen = V + "k:c=e\n" + D + "h,o\tt u\n";
const std::string by_comma = V + "k:c=e-h\n" + D + "o\tt u\n";

// A word that is neither an option nor an option's value is a path, and the last path wins: after
// -D and colon, list.txt is the file and the tab still cuts. The delimiter option takes the next
// word as its name, so -d: list.txt leaves no path and ends in the usage text. Names match in
// capitals too, and an unknown one, such as comma, falls back to the tab; the comma is reached as
// other.
TEST(List2domainCli, CommandLines) {
  // The last row gives std::string the length 8, as the literal alone would end at its NUL and the
  // file would hold just a, a tab and b. The program stops at that byte: c and d do not appear,
  // and b still gets its line feed.
  const std::vector<cli_case> cases = {
      {.label = "no arguments", .err = list2domain_usage},
      {.label = "option alone",
       .args = {"-d"},
       .files = {{"list.txt", list}},
       .err = list2domain_usage},
      {.label = "option last",
       .args = {"list.txt", "-d"},
       .files = {{"list.txt", list}},
       .err = list2domain_usage},
      {.label = "name but no path",
       .args = {"-d", "colon"},
       .files = {{"colon", list}},
       .err = list2domain_usage},
      {.label = "-d: takes the path as name",
       .args = {"-d:", "list.txt"},
       .files = {{"list.txt", list}},
       .err = list2domain_usage},
      {.label = "-d: then name",
       .args = {"-d:", "colon", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_colon},
      {.label = "-dcolon",
       .args = {"-dcolon", "list.txt"},
       .files = {{"list.txt", list}},
       .err = list2domain_usage},
      {.label = "-D is a path",
       .args = {"-D", "colon", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_tab},
      {.label = "default tab",
       .args = {"list.txt"},
       .files = {{"list.txt", list}},
       .out = by_tab},
      {.label = "tab",
       .args = {"-d", "tab", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_tab},
      {.label = "space",
       .args = {"-d", "space", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_space},
      {.label = "COLON",
       .args = {"-d", "COLON", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_colon},
      {.label = "equal",
       .args = {"-d", "equal", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_equal},
      {.label = "Hyphen",
       .args = {"-d", "Hyphen", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_hyphen},
      {.label = "other is the comma",
       .args = {"-d", "other", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_comma},
      {.label = "OTHER",
       .args = {"-d", "OTHER", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_comma},
      {.label = "lone colon is no name",
       .args = {"-d", ":", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_tab},
      {.label = "comma is no name",
       .args = {"-d", "comma", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_tab},
      {.label = "later option wins",
       .args = {"-d", "colon", "-d", "equal", "list.txt"},
       .files = {{"list.txt", list}},
       .out = by_equal},
      {.label = "later path wins, earlier never opened",
       .args = {"a.txt", "b.txt"},
       .files = {{"b.txt", "x\ty\n"}},
       .out = V + "x\n" + D + "y\n"},
      {.label = "carriage returns pass through",
       .args = {"crlf.txt"},
       .files = {{"crlf.txt", "abc\r\nxyz\r\n"}},
       .out = V + "abc\r\n" + V + "xyz\r\n"},
      {.label = "a CR LF list: each line ends once",
       .args = {"-d", "colon", "crlf.txt"},
       .files = {{"crlf.txt",
                  "red:The colour red:Field notes\r\n"
                  "blue:Sky\r\r\n"}},
       .out = V + "red\n" + D + "The colour red\n" + S + "Field notes\r\n" + V +
              "blue\n" + D + "Sky\r\r\n"},
      {.label = "NUL inside ends the text",
       .args = {"zero-byte.txt"},
       .files = {{"zero-byte.txt", std::string("a\tb\0c\td\n", 8)}},
       .out = V + "a\n" + D + "b\n"},
  };
  run_cases("list2domain", cases);
}

// A file that cannot be opened is an error with status 1, while a list without text is not. The
// NUL row writes five bytes, yet counts as empty because the text ends at the first NUL.
TEST(List2domainCli, LoadFailures) {
  const std::vector<cli_case> cases = {
      {.label = "missing file",
       .args = {"missing.txt"},
       .err = "Error: could not open input file missing.txt\n",
       .status = 1},
      {.label = "empty file is quiet",
       .args = {"empty.txt"},
       .files = {{"empty.txt", ""}}},
      {.label = "first byte NUL is quiet",
       .args = {"zero-byte.txt"},
       .files = {{"zero-byte.txt", std::string("\0a\tb\n", 5)}}},
  };
  run_cases("list2domain", cases);
}

// A byte-order mark at the start of the file is no part of the first value,
// whatever the delimiter; a file of a mark alone is as quiet as an empty
// one, even where an empty file would have led to a note.
TEST(List2domainCli, ByteOrderMarkIsPassedOverWithEveryDelimiter) {
  // Joined to the text behind it at run time: in a single literal, the b of mark + "b\n" would be
  // read as one more hex digit of \xBF.
  const std::string mark = "\xEF\xBB\xBF";
  std::vector<cli_case> cases;
  for (const auto& [name, out] :
       {std::pair{"tab", by_tab}, std::pair{"space", by_space},
        std::pair{"colon", by_colon}, std::pair{"equal", by_equal},
        std::pair{"hyphen", by_hyphen}, std::pair{"other", by_comma}}) {
    cases.push_back({.label = std::string(name) + ", marked",
                     .args = {"-d", name, "list.txt"},
                     .files = {{"list.txt", mark + list}},
                     .out = out});
    // 0xE9 on its own is not valid UTF-8, so the option's value is something a note could be
    // about.
    cases.push_back({.label = std::string(name) + ", a mark alone",
                     .args = {"--xml", "--definition-source", "Caf\xE9", "-d",
                              name, "list.txt"},
                     .files = {{"list.txt", mark}}});
  }
  // The mark has to go before the line is cut, or the value would be its three bytes. An empty
  // value with a definition still gets its block.
  cases.push_back({.label = "an empty value after the mark",
                   .args = {"-d", "colon", "list.txt"},
                   .files = {{"list.txt", mark + ":b\n"}},
                   .out = V + "\n" + D + "b\n"});
  cases.push_back({.label = "a mark further on stays",
                   .args = {"-d", "colon", "list.txt"},
                   .files = {{"list.txt", "a\n" + mark + "b\n"}},
                   .out = V + "a\n" + V + mark + "b\n"});
  run_cases("list2domain", cases);
}

TEST(List2domainCli, DirectoryCannotBeOpened) {
  kit::testing::run_case("list2domain",
                         {.label = "directory",
                          .args = {"folder"},
                          .directories = {"folder"},
                          .err = "Error: could not open input file folder\n",
                          .status = 1});
}

// A FIFO has no position to move, so the seek fails although the path exists; the message must
// name that step and not the opening.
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

// A conversion that goes well must still end in status 1 when its output cannot be stored. The
// list has to hold text, since an empty one writes nothing that could fail.
TEST(List2domainCli, FullStandardOutputIsReported) {
  if (!kit::testing::full_device_usable()) {
    GTEST_SKIP() << "POSIX only";
  }
  scratch_dir dir("dev-full");
  dir.write("list.txt", list);
  const auto r =
      dir.run_with("list2domain", {"list.txt"}, {.full_output = true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: could not write to standard output\n");
}

// Real lists from the corpus: each converts cleanly with its delimiter, which
// under the sanitizer build also means no memory fault was reported.
TEST(List2domainCli, ConvertsEveryCorpusList) {
  const fs::path corpus = kit::testing::fixture_dir() / "corpus" / "domains";
  // Counted for the check after the loop; an empty folder would otherwise pass without a single
  // run.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    // ncgmp09_tonto_glossary.tsv is cut at tabs, a name ending in _colon.txt at colons, and the
    // rest, .csv files included, at plain commas.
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
    // A line counts once it holds a byte other than a blank or the controls from tab to carriage
    // return: "a\tb\n" adds 1, " \r\n" adds 0. Bytes from 0x80 up count as text whether char is
    // signed or not.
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
    // The colon and line feed in the heading keep the search off longer labels such as
    // Enumerated_Domain_Value.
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
}  // namespace kit::testing
