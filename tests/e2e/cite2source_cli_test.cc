/*
 * Runs cite2source on small reference files and compares its standard output, standard error and
 * exit status with text built here. Most tests hand a table of cli_case entries to run_cases,
 * while those that need a FIFO, two streams in one file or a full device set up a scratch_dir and
 * run the program themselves. The hill and vale constants pair a reference with the block it must
 * give, so inputs and expected outputs are put together from the same pieces in the same order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/program_texts.h"
#include "tests/support/source_block.h"

namespace kit::testing {
namespace {

// A reference with neither date nor colon: everything is one author entry.
std::string undated(const std::string& entry, const std::string& surname) {
  // Only the originator and the abbreviation are filled. The abbreviation keeps its empty
  // parentheses, so the surname "Adams" gives "Adams ()". The entry must be passed as the program
  // prints it, already trimmed and joined.
  return source_block({entry}, "", "", "", "", "", surname + " ()");
}

// The scale is expected as the bare denominator: "scale 1:24,000" in the reference gives 24000,
// without the comma.
const std::string hill_block = source_block(
    {"Hill, A.B.", "Vale, C."}, "Soils of the lower river basin", "1987",
    "Regional Map Series", "RM-42", "24000", "Hill and Vale (1987)");

// Has no line feed of its own, as vale_reference has none, so each test adds the line end that its
// mode needs.
const std::string hill_reference =
    "Hill, A.B., and Vale, C., 1987, Soils of the lower river basin: Regional "
    "Map Series RM-42, scale 1:24,000.";

// The year 1650 is one the program doubts: it writes a warning and still uses the number as the
// date. This reference is therefore the way to get output on both streams at once.
const std::string vale_reference = "Vale, C., 1650, Old map: Archive Series 7";
const std::string vale_block = source_block(
    {"Vale, C."}, "Old map", "1650", "Archive Series", "7", "", "Vale (1650)");
const std::string vale_warning =
    "Warning: Number 1650 presumed to be year of publication may not be "
    "correct\n";

// A paragraph far beyond 16383 bytes: 3000 lines of title words.
std::pair<std::string, std::string> long_paragraph() {
  // The paragraph is three parts: the author and year, the title lines, and a last line that
  // begins with the colon.
  std::string paragraph = "Hill, A.B., 1987,\n";
  std::string title;
  // Each line is 3 spaces, 16 characters of words and a line feed, so 3000 lines make 60,000
  // bytes.
  for (int i = 0; i < 3000; ++i) {
    const std::string words = "long title words";
    paragraph += "   " + words + "\n";
    // The program joins the lines of a paragraph with one space and drops their indentation. The
    // expected title is built the same way, with no space before the first words.
    if (i > 0)
      title += ' ';
    title += words;
  }
  paragraph += "   : Map Series 5\n";
  // The colon stands at the start of its own line, so joining puts a space before it. That space
  // stays at the end of the title, which is why one is added here.
  return {paragraph, source_block({"Hill, A.B."}, title + " ", "1987",
                                  "Map Series", "5", "", "Hill (1987)")};
}

TEST(Cite2sourceCli, CommandLine) {
  // Both are shared by several cases. In the case with -p after the path, "Adams,\nB.\n" can only
  // give this block if the two lines were joined, so the match also proves that the late option
  // took effect.
  const std::string adams = undated("Adams, B.", "Adams");
  const std::string baker = undated("Baker, C.", "Baker");
  // The files named in the cases do exist. "-pages.txt" is there to be read, so the usage text
  // comes from the argument being refused and not from a failed open. With two paths, the block of
  // a.txt must be absent from the output, not merely come first.
  const std::vector<cli_case> cases = {
      {.label = "no argument", .err = cite2source_usage},
      {.label = "only -p", .args = {"-p"}, .err = cite2source_usage},
      {.label = "-p prefix never names a file",
       .args = {"-pages.txt"},
       .files = {{"-pages.txt", "Adams, B.\n"}},
       .err = cite2source_usage},
      {.label = "option after the path selects paragraphs",
       .args = {"refs.txt", "-p"},
       .files = {{"refs.txt", "Adams,\nB.\n"}},
       .out = adams},
      {.label = "-P is taken as a path and replaced",
       .args = {"-P", "refs.txt"},
       .files = {{"refs.txt", "Adams, B.\nBaker, C.\n"}},
       .out = adams + baker},
      {.label = "last path wins",
       .args = {"a.txt", "b.txt"},
       .files = {{"a.txt", "Adams, B.\n"}, {"b.txt", "Baker, C.\n"}},
       .out = baker},
  };
  run_cases("cite2source", cases);
}

TEST(Cite2sourceCli, LoadFailures) {
  // The message repeats the path just as it was given, folder included. The empty files and those
  // holding only the three bytes of a UTF-8 byte-order mark expect no output and no message, in
  // both modes.
  const std::vector<cli_case> cases = {
      {.label = "missing file",
       .args = {"missing.txt"},
       .err = "Error: could not open input file missing.txt\n",
       .status = 1},
      {.label = "missing file in paragraph mode",
       .args = {"-p", "no/such.txt"},
       .err = "Error: could not open input file no/such.txt\n",
       .status = 1},
      {.label = "empty file",
       .args = {"empty.txt"},
       .files = {{"empty.txt", ""}}},
      {.label = "empty file in paragraph mode",
       .args = {"-p", "empty.txt"},
       .files = {{"empty.txt", ""}}},
      {.label = "a file of only a byte-order mark is empty",
       .args = {"mark.txt"},
       .files = {{"mark.txt", "\xEF\xBB\xBF"}}},
      {.label = "a file of only a byte-order mark is empty in paragraph mode",
       .args = {"-p", "mark.txt"},
       .files = {{"mark.txt", "\xEF\xBB\xBF"}}},
  };
  run_cases("cite2source", cases);
}

TEST(Cite2sourceCli, DirectoryCannotBeOpened) {
  // A directory must give the same message and status as a missing file, although the name exists.
  kit::testing::run_case("cite2source",
                         {.label = "directory",
                          .args = {"refs"},
                          .directories = {"refs"},
                          .err = "Error: could not open input file refs\n",
                          .status = 1});
}

TEST(Cite2sourceCli, FifoCannotBeSought) {
  scratch_dir dir("fifo");
  // Fatal on failure, because without the FIFO the run would stop at opening the file and never
  // reach the seek that is tested here.
  ASSERT_EQ(mkfifo(dir.file("refs").c_str(), 0600), 0);
  const auto r = dir.run("cite2source", {"-p", "refs"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, text_stream("Error: could not seek to end of file\n"));
  EXPECT_EQ(r.status, 1);
}

TEST(Cite2sourceCli, ReadsReferences) {
  // The input and its expected block come from one call, so the two cannot drift apart.
  const auto [paragraph, paragraph_block] = long_paragraph();
  // The NUL case passes the length 14 (6 + 1 + 7 bytes), since a string made from the bare literal
  // would end at the NUL. A lone carriage return does not end a line: "One\rTwo\r" is one
  // reference that loses only its last byte. In the three-line paragraph there is neither date nor
  // colon, so the text after the second comma becomes a second originator and "First title" takes
  // the place of a surname.
  const std::vector<cli_case> cases = {
      {.label = "line mode: CR LF, blank line, indentation",
       .args = {"refs.txt"},
       .files =
           {{"refs.txt",
             "Adams, B. First title.\r\n\r\n\t  Baker, C. Second title.  \n"}},
       .out = undated("Adams, B. First title.", "Adams") +
              undated("Baker, C. Second title.", "Baker")},
      {.label = "line mode: last line without line feed",
       .args = {"refs.txt"},
       .files = {{"refs.txt", "Adams, B. First title."}},
       .out = undated("Adams, B. First title.", "Adams")},
      {.label = "line mode: whitespace only",
       .args = {"refs.txt"},
       .files = {{"refs.txt", "\n\n  \n"}}},
      {.label = "line mode: carriage returns alone",
       .args = {"refs.txt"},
       .files = {{"refs.txt", "One\rTwo\r"}},
       .out = undated("One\rTwo", "One\rTwo")},
      {.label = "line mode: stops at a NUL byte",
       .args = {"refs.txt"},
       .files = {{"refs.txt", std::string("First\n\0Second\n", 14)}},
       .out = undated("First", "First")},
      {.label = "paragraph mode: CR LF and two blank lines",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt",
                  "Adams, B.,\r\n   First title,\r\n  in two lines.\r\n\r\n\r\n"
                  "Baker, C. Second title.\n"}},
       .out = source_block({"Adams, B.", "First title, in two lines."}, "", "",
                           "", "", "", "Adams and First title ()") +
              undated("Baker, C. Second title.", "Baker")},
      {.label = "paragraph mode: blank lines around a paragraph",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt", "\n\nAdams, B.\n\n"}},
       .out = undated("Adams, B.", "Adams")},
      {.label = "paragraph mode: trailing whitespace never joined",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt", "A  \t\n\tB\n"}},
       .out = undated("A B", "A B")},
      {.label = "paragraph mode: whitespace-only line is blank",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt", "A\n \t \r\nB\n"}},
       .out = undated("A", "A") + undated("B", "B")},
      {.label =
           "paragraph mode: a paragraph beyond 16383 bytes is one reference",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt", paragraph}},
       .out = paragraph_block},
  };
  run_cases("cite2source", cases);
}

TEST(Cite2sourceCli, WholeBlocks) {
  // The last case separates two kinds of missing author: an empty part before the comma gives one
  // Originator line with no name, while "ed." alone gives no Originator line at all. Both
  // abbreviations then begin with a space, " (1990)". The letter in 1990a stays out of the date
  // and shows only in the abbreviation.
  const std::vector<cli_case> cases = {
      {.label = "complete reference",
       .args = {"refs.txt"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .out = hill_block},
      {.label = "warning before its block, blocks in file order",
       .args = {"refs.txt"},
       .files = {{"refs.txt", vale_reference + "\n" + hill_reference + "\n"}},
       .out = vale_block + hill_block,
       .err = vale_warning},
      {.label = "same references as paragraphs",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt",
                  "Vale, C., 1650,\n  Old map: Archive Series 7\n\n"
                  "Hill, A.B., and Vale, C., 1987,\n  Soils of the lower river "
                  "basin:\n  Regional Map Series RM-42, scale 1:24,000.\n"}},
       .out = vale_block + hill_block,
       .err = vale_warning},
      {.label = "a byte-order mark is no part of the first reference",
       .args = {"refs.txt"},
       .files = {{"refs.txt", "\xEF\xBB\xBF" + hill_reference + "\n"}},
       .out = hill_block},
      {.label = "a byte-order mark before a paragraph",
       .args = {"-p", "refs.txt"},
       .files = {{"refs.txt",
                  "\xEF\xBB\xBFVale, C., 1650,\n  Old map: "
                  "Archive Series 7\n"}},
       .out = vale_block,
       .err = vale_warning},
      {.label = "letters after the year: in the abbreviation only",
       .args = {"refs.txt"},
       .files = {{"refs.txt",
                  "Vale, C., 1990a, Old map: Archive Series 7\n"
                  "Vale, C., 1990b, New map: Archive Series 8\n"}},
       .out = source_block({"Vale, C."}, "Old map", "1990", "Archive Series",
                           "7", "", "Vale (1990a)") +
              source_block({"Vale, C."}, "New map", "1990", "Archive Series",
                           "8", "", "Vale (1990b)")},
      {.label = "no author part and an author table with no entry",
       .args = {"refs.txt"},
       .files = {{"refs.txt", ", 1990, T: Map 5\ned., 1990, T: Map 5\n"}},
       .out = source_block({""}, "T", "1990", "Map", "5", "", " (1990)") +
              source_block({}, "T", "1990", "Map", "5", "", " (1990)")},
  };
  run_cases("cite2source", cases);
}

// Standard output and error sent to one file ("> f 2>&1"): the blocks
// written before a warning reach the file first, so that every warning is a
// whole line before its own block; far more output than one block of the
// writer comes before the warnings. To two files the streams are as ever.
TEST(Cite2sourceCli, WarningsAreWholeLinesInASharedFile) {
  std::string input;
  std::string blocks;
  std::string warnings;
  std::string shared;
  for (int i = 1; i <= 400; ++i) {
    // True for 97, 194, 291 and 388, so four warnings are spread over 400 references and the first
    // comes after 96 complete blocks.
    const bool old = i % 97 == 0;
    input += (old ? vale_reference : hill_reference) + "\n";
    blocks += old ? vale_block : hill_block;
    warnings += old ? vale_warning : "";
    // Differs from the separate streams only in that each warning stands directly before the block
    // it belongs to.
    shared += old ? vale_warning + vale_block : hill_block;
  }
  scratch_dir dir("shared file");
  dir.write("refs.txt", input);
  const run_result apart = dir.run("cite2source", {"refs.txt"});
  EXPECT_EQ(apart.status, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
  EXPECT_TRUE(apart.out == text_stream(blocks)) << "standard output differs";
  EXPECT_EQ(apart.err, text_stream(warnings));

  // The prefix puts the shell before the command, so the program becomes $0 and its arguments $@.
  // The exec replaces the shell, and the status is therefore the program's own.
  const run_result together =
      dir.run_with("cite2source", {"refs.txt"},
                   {.prefix = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"}});
  EXPECT_EQ(together.status, 0);
  EXPECT_EQ(together.err, "");
  // The form of std::mismatch with both ends stops at the shorter text, so the offset is valid
  // even when the output is cut short.
  EXPECT_TRUE(together.out == text_stream(shared))
      << "the shared file differs from byte "
      << std::mismatch(shared.begin(), shared.end(), together.out.begin(),
                       together.out.end())
                 .first -
             shared.begin()
      << " on";
}

// Real references whose persons are joined by «and» without a comma (the
// first two) and one whose last person carries «Jr.»: lines 113, 130 and 952
// of tests/fixtures/corpus/refs/refs_structured_lines.txt, from the GeoMAP
// Antarctic compilation sources (git selkind/GeoMap@319c53f, CC BY 4.0) and
// the Macrostrat map-staging data (git UW-Macrostrat/macrostrat@b54954f,
// Apache-2.0).
TEST(Cite2sourceCli, PersonsJoinedByAnd) {
  const std::string references =
      "Sandiford, MW and Wilson, CJL, 1985, Structural geology of part of the "
      "Field Islands (inset Fig 2 in Sheraton 1985): Australian Journal of "
      "Earth Science 31(4): 403-426.\n"
      "Smellie, JL and Johnson, JS and Nelson, AE, 2013, Geological map of "
      "James Ross Island I. James Ross Island Volcanic Group (inset): British "
      "Antarctic Survey GeoMap 2 Series Sheet 5 (inset).\n"
      "Swinehart, J.B., and Diffendal, R.F., Jr., 1997, Geologic map of the "
      "Scottsbluff 1 degree x 2 degrees quadrangle, Nebraska and Colorado "
      "[GIS data]: U.S. Geological Survey.\n";
  // Written out in full rather than through source_block, which pins the layout itself, including
  // the labels that end in a space.
  const std::string sandiford =
      "Source_Information:\n"
      "  Source_Citation:\n"
      "    Citation_Information:\n"
      "      Originator: Sandiford, MW\n"
      "      Originator: Wilson, CJL\n"
      "      Title: Structural geology of part of the Field Islands (inset Fig "
      "2 in Sheraton 1985)\n"
      "      Publication_Date: 1985\n"
      "      Series_Information:\n"
      "        Series_Name: Australian Journal of Earth Science\n"
      "        Issue_Identification: 31(4): 403-426.\n"
      "      Other_Citation_Details: \n"
      "  Type_of_Source_Media: paper\n"
      "  Source_Time_Period_of_Content: \n"
      "    Time_Period_Information: \n"
      "      Single_Date/Time: \n"
      "        Calendar_Date: 1985\n"
      "    Source_Currentness_Reference: publication date\n"
      "  Source_Citation_Abbreviation: Sandiford and Wilson (1985)\n"
      "  Source_Contribution: \n"
      "\n";
  // Three persons shorten the abbreviation to the first surname and "and others"; two are both
  // named. The issue starts at the first number, so "2 Series Sheet 5 (inset)." is kept together.
  const std::string smellie = source_block(
      {"Smellie, JL", "Johnson, JS", "Nelson, AE"},
      "Geological map of James Ross Island I. James Ross Island Volcanic "
      "Group (inset)",
      "2013", "British Antarctic Survey GeoMap", "2 Series Sheet 5 (inset).",
      "", "Smellie and others (2013)");
  // "Jr." stays with Diffendal instead of becoming a third person. The series has no number, so
  // its last word, "Survey.", is expected as the issue.
  const std::string swinehart = source_block(
      {"Swinehart, J.B.", "Diffendal, R.F., Jr."},
      "Geologic map of the Scottsbluff 1 degree x 2 degrees quadrangle, "
      "Nebraska and Colorado [GIS data]",
      "1997", "U.S. Geological", "Survey.", "",
      "Swinehart and Diffendal (1997)");
  run_cases("cite2source", {{.label = "persons joined by and",
                             .args = {"refs.txt"},
                             .files = {{"refs.txt", references}},
                             .out = sandiford + smellie + swinehart}});
}

TEST(Cite2sourceCli, FullOutputDeviceIsReported) {
  if (!kit::testing::full_device_usable())
    GTEST_SKIP() << "needs /dev/full and a native build";
  for (const char* mode : {"", "-p"}) {
    SCOPED_TRACE(mode);
    scratch_dir dir(std::string("dev full") + mode);
    dir.write("refs.txt", vale_reference + "\n" + hill_reference + "\n");
    std::vector<std::string> args = {"refs.txt"};
    // The option is added only when there is one, since an empty string would still be passed as
    // an argument.
    if (*mode != '\0')
      args.insert(args.begin(), mode);
    const auto r = dir.run_with("cite2source", args, {.full_output = true});
    EXPECT_EQ(r.status, 1);
    // One warning is right in both modes: with -p the two lines have no blank line between them,
    // so they form one reference that starts with the year 1650. The warning must survive even
    // though standard output cannot be written.
    EXPECT_EQ(r.err,
              vale_warning + "Error: could not write to standard output\n");
  }
}

}  // namespace
}  // namespace kit::testing
