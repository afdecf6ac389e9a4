// The text converters started with standard input, output or error closed.
// A file they open must never take the closed descriptor's place: output
// meant for the stream would land in the input or the output file. The
// stream itself goes to the null device, so the run ends as it would with
// the stream open.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/source_block.h"

namespace kit::testing {
namespace {

const std::string reference =
    "Hill, A.B., 1650, Soils of the basin: Map Series RM-42, scale 1:24,000.\n";
const std::string warning =
    "Warning: Number 1650 presumed to be year of publication may not be "
    "correct\n";
const std::string hill_block =
    kit::testing::source_block({"Hill, A.B."}, "Soils of the basin", "1650",
                               "Map Series", "RM-42", "24000", "Hill (1650)");

const std::string domain_line = "10\tSeasonal water and ice\tSurvey\n";
const std::string domain_block =
    "Enumerated_Domain:\n"
    "  Enumerated_Domain_Value: 10\n"
    "  Enumerated_Domain_Value_Definition: Seasonal water and ice\n"
    "  Enumerated_Domain_Value_Definition_Source: Survey\n";

const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";

// One run with every stream open; each is repeated with 0, 1 and 2 closed,
// and what would have gone to the closed stream is simply missing.
TEST(ClosedStreams, NoFileTakesTheirPlace) {
  const std::vector<std::pair<std::string, cli_case>> cases = {
      {"cite2source",
       {.label = "cite2source",
        .args = {"refs.txt"},
        .files = {{"refs.txt", reference}},
        .out = hill_block,
        .err = warning}},
      {"cite2source",
       {.label = "cite2source -p",
        .args = {"-p", "refs.txt"},
        .files = {{"refs.txt", reference}},
        .out = hill_block,
        .err = warning}},
      {"list2domain",
       {.label = "list2domain",
        .args = {"list.txt"},
        .files = {{"list.txt", domain_line}},
        .out = domain_block}},
      {"dlextract",
       {.label = "dlextract",
        .args = {"page.html"},
        .files = {{"page.html", page}, {"page.html.out", "an earlier output"}},
        .after = {{"page.html.out", "@@Td"}}}},
      {"dlextract",
       {.label = "dlextract refusing its output name",
        .args = {"page.html"},
        .directories = {"page.html.out"},
        .files = {{"page.html", page}},
        .err = "Error: could not create output file page.html.out\n"
               "Reason: Is a directory\n",
        .status = 1}},
  };
  for (const auto& [program, open_run] : cases) {
    for (std::size_t fd = 0; fd <= 2; ++fd) {
      cli_case c = open_run;
      c.label += ", descriptor " + std::to_string(fd);
      c.closed[fd] = true;
      if (fd == 1) {
        // The Windows C runtime keeps a missing standard output as a
        // descriptor without a handle, which no file can take but nothing
        // can be written to either; the converters say so.
        if (!c.out.empty() && kit::testing::windows_programs()) {
          c.err += "Error: could not write to standard output\n";
          c.status = 1;
        }
        c.out.clear();
      }
      if (fd == 2)
        c.err.clear();
      kit::testing::run_case(program, c);
    }
  }
}

}  // namespace
}  // namespace kit::testing
