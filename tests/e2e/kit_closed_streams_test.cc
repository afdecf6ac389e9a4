// The text converters started with standard input, output or error closed.
// A file they open must never take the closed descriptor's place: output
// meant for the stream would land in the input or the output file. The
// stream itself goes to the null device, so the run ends as it would with
// the stream open.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"

namespace {

using kit::testing::scratch_dir;

const std::string reference =
    "Hill, A.B., 1650, Soils of the basin: Map Series RM-42, scale 1:24,000.\n";
const std::string warning =
    "Warning: Number 1650 presumed to be year of publication may not be "
    "correct\n";
const std::string hill_block =
    "Source_Information:\n"
    "  Source_Citation:\n"
    "    Citation_Information:\n"
    "      Originator: Hill, A.B.\n"
    "      Title: Soils of the basin\n"
    "      Publication_Date: 1650\n"
    "      Series_Information:\n"
    "        Series_Name: Map Series\n"
    "        Issue_Identification: RM-42\n"
    "      Other_Citation_Details: \n"
    "  Source_Scale_Denominator: 24000\n"
    "  Type_of_Source_Media: paper\n"
    "  Source_Time_Period_of_Content: \n"
    "    Time_Period_Information: \n"
    "      Single_Date/Time: \n"
    "        Calendar_Date: 1650\n"
    "    Source_Currentness_Reference: publication date\n"
    "  Source_Citation_Abbreviation: Hill (1650)\n"
    "  Source_Contribution: \n"
    "\n";

const std::string domain_line = "10\tSeasonal water and ice\tSurvey\n";
const std::string domain_block =
    "Enumerated_Domain:\n"
    "  Enumerated_Domain_Value: 10\n"
    "  Enumerated_Domain_Value_Definition: Seasonal water and ice\n"
    "  Enumerated_Domain_Value_Definition_Source: Survey\n";

const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";

// One run with every stream open; each is repeated with 0, 1 and 2 closed,
// and what would have gone to the closed stream is simply missing.
struct stream_case {
  const char* label;
  const char* program;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> directories;
  std::string out;
  std::string err;
  int status;
  std::vector<std::pair<std::string, std::string>> written;  // name, bytes
};

TEST(ClosedStreams, NoFileTakesTheirPlace) {
  const std::vector<stream_case> cases = {
      {"cite2source",
       "cite2source",
       {"refs.txt"},
       {{"refs.txt", reference}},
       {},
       hill_block,
       warning,
       0,
       {}},
      {"cite2source -p",
       "cite2source",
       {"-p", "refs.txt"},
       {{"refs.txt", reference}},
       {},
       hill_block,
       warning,
       0,
       {}},
      {"list2domain",
       "list2domain",
       {"list.txt"},
       {{"list.txt", domain_line}},
       {},
       domain_block,
       "",
       0,
       {}},
      {"dlextract",
       "dlextract",
       {"page.html"},
       {{"page.html", page}, {"page.html.out", "an earlier output"}},
       {},
       "",
       "",
       0,
       {{"page.html.out", "@@Td"}}},
      {"dlextract refusing its output name",
       "dlextract",
       {"page.html"},
       {{"page.html", page}},
       {"page.html.out"},
       "",
       "Error: could not open output file page.html.out\n",
       1,
       {}},
  };
  for (const stream_case& c : cases) {
    for (int fd = 0; fd <= 2; ++fd) {
      const std::string label =
          std::string(c.label) + ", descriptor " + std::to_string(fd);
      SCOPED_TRACE(label);
      scratch_dir dir(label);
      for (const std::string& d : c.directories)
        std::filesystem::create_directory(dir.file(d));
      for (const auto& [name, bytes] : c.files)
        dir.write(name, bytes);
      std::map<std::string, std::string> expected = dir.entries();
      for (const auto& [name, bytes] : c.written)
        expected[name] = "file:" + bytes;

      std::string err = c.err;
      int status = c.status;
      // The Windows C runtime keeps a missing standard output as a
      // descriptor without a handle, which no file can take but nothing can
      // be written to either; the converters say so.
      if (fd == 1 && !c.out.empty() && kit::testing::windows_programs()) {
        err += "Error: could not write to standard output\n";
        status = 1;
      }

      const kit::testing::run_result r =
          dir.run_with_closed(fd, c.program, c.args);
      EXPECT_EQ(r.out, fd == 1 ? "" : dir.expected_stream(c.out, c.program));
      EXPECT_EQ(r.err, fd == 2 ? "" : dir.expected_stream(err, c.program));
      EXPECT_EQ(r.status, status);
      EXPECT_EQ(dir.entries(), expected);
    }
  }
}

}  // namespace
