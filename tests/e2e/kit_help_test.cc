// --help and --version of the three converters: each answers on standard
// output with status 0 wherever it stands, and nothing else runs; the
// value of an option is never taken for either.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/kit_version.h"
#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

// Checks the two options through tables of program runs. The first test starts each converter with
// --help alone and reads the answer loosely: the synopsis must open it, and the listed names must
// each begin one line, so the descriptions behind them can be reworded freely. The second test
// passes whole command lines with their expected streams and files to run_case, mixing the options
// with file names, other options and option values. The runs depend on no order among themselves.
const std::string reference = "Hill, A.B., 1987, Soils: Map 7\n";

// Takes the number from kit_version(), so a new version needs no change to the expected texts.
std::string version_line(const std::string& program) {
  return program + " (csdgm-kit) " + std::string(kit_version()) + "\n";
}

// The help names the program as started, then every option, each at the
// start of a line of its own, and (list2domain) every delimiter name.
TEST(KitHelp, ShowsEverySynopsisOptionOnALineOfItsOwn) {
  // Each entry of lines ends in a blank, so a name matches only as a whole word: "  --xml " would
  // not accept a line starting with "  --xmlfoo".
  const struct {
    std::string program;
    std::string synopsis;
    std::vector<std::string> lines;
  } cases[] = {
      {"cite2source",
       "Usage: ./cite2source [-p] [--xml] [--any-style] [--contribution TEXT] "
       "input_file\n",
       {"  -p ", "  --xml ", "  --any-style ", "  --contribution TEXT ",
        "  --help ", "  --version "}},
      {"list2domain",
       "Usage: ./list2domain [-d delimiter] [--columns V,D[,S]] [--header] "
       "[--xml]\n",
       {"  -d delimiter ", "  --columns V,D[,S] ", "  --header ", "  --xml ",
        "  --definition-source TEXT ", "  --help ", "  --version ", "  tab ",
        "  space ", "  colon ", "  equal ", "  hyphen ", "  other ", "  csv "}},
      {"dlextract",
       "Usage: ./dlextract input_file\n",
       {"  --help ", "  --version "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    scratch_dir dir(c.program + " help");
    const run_result run = dir.run(c.program, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string out = from_text_stream(run.out);
    // The expected synopsis goes through from_text_stream like the output, so both are compared in
    // the same form.
    const std::string synopsis =
        from_text_stream(dir.expected_stream(c.synopsis, c.program));
    // Only the opening is compared. An output shorter than the synopsis yields a shorter substring
    // and fails the check without throwing.
    EXPECT_EQ(out.substr(0, synopsis.size()), synopsis);
    std::vector<std::string> lines;
    std::istringstream split(out);
    // The added blank lets a name that ends its line match too: "  csv" becomes "  csv ", which
    // starts with the entry "  csv ".
    for (std::string line; std::getline(split, line);)
      lines.push_back(line + " ");
    for (const std::string& start : c.lines) {
      std::size_t found = 0;
      for (const std::string& line : lines)
        found += line.starts_with(start) ? 1U : 0U;
      // Zero means the entry is missing or shares another's line; two or more means it is listed
      // twice.
      EXPECT_EQ(found, 1U) << "no line of its own: " << start;
    }
  }
}

TEST(KitHelp, HelpAndVersionWinWhereverTheyStand) {
  // Expected on standard error when --contribution has taken --help as its text, since no input
  // file is then left.
  const std::string usage_c2s =
      "Usage: ./cite2source [-p] input_file\n"
      "  Options: -p means \"paragraphs\"\n"
      "    If you have one reference on each line, don't use the -p flag.\n"
      "    Use the -p flag if references take several lines, each one\n"
      "    separated from the others by one or more blank lines.\n";
  // Where a case supplies a convertible input beside --version, a conversion that ran anyway would
  // show up as extra output or, for dlextract, as page.html.out.
  const struct {
    std::string program;
    cli_case c;
  } cases[] = {
      {"cite2source",
       {.label = "version after the file",
        .args = {"refs.txt", "--version"},
        .files = {{"refs.txt", reference}},
        .out = version_line("cite2source")}},
      {"cite2source",
       {.label = "the first of the two wins",
        .args = {"--version", "--help", "-p"},
        .out = version_line("cite2source")}},
      {"cite2source",
       {.label = "a contribution text of --help is text",
        .args = {"--contribution", "--help"},
        .err = usage_c2s}},
      {"cite2source",
       {.label = "--HELP is a file name",
        .args = {"--HELP"},
        .err = "Error: could not open input file --HELP\n",
        .status = 1}},
      {"list2domain",
       {.label = "version before an incomplete option",
        .args = {"--version", "l.txt", "-d"},
        .out = version_line("list2domain")}},
      {"list2domain",
       {.label = "a delimiter name of --version is a name",
        .args = {"-d", "--version", "l.txt"},
        .files = {{"l.txt", "a\tb\n"}},
        .out = "Enumerated_Domain:\n  Enumerated_Domain_Value: a\n"
               "  Enumerated_Domain_Value_Definition: b\n"}},
      {"dlextract",
       {.label = "version after the file writes nothing",
        .args = {"page.html", "--version"},
        .files = {{"page.html", "<DL>a</DL>"}},
        .out = version_line("dlextract"),
        .after = {{"page.html.out", std::nullopt}}}},
  };
  for (const auto& [program, c] : cases)
    run_case(program, c);
}

}  // namespace
}  // namespace kit::testing
