/*
 * Runs the fieldmend program end to end, on small tables built here and on real ones, and checks
 * its output, exit status and the bytes it leaves in the tables. Many tests fill a vector of cases
 * and hand it to run_cases; the others work a scratch_dir themselves: write a table, run the
 * program, read the table back. Three modes are covered: the dialog, the listing with -l and the
 * renames with -r. They differ in where a refused table is reported: the dialog writes the message
 * to standard output, -l and -r to standard error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using kit::testing::cli_case;
using kit::testing::run_cases;
using kit::testing::scratch_dir;
using kit::testing::text_stream;
using namespace std::string_literals;

// The three-field table with its second NAME renamed: the file bytes at
// offset 96 become NAME_2 and five NULs; nothing else changes.
std::string renamed_table() {
  // Field 2's descriptor starts at 32 + 2 * 32 = 96, behind the 32-byte table header and two
  // 32-byte descriptors. The name field is 11 bytes wide, so the six characters of NAME_2 leave
  // room for five NULs.
  return with_name(table_bytes(three_fields()), 2, "NAME_2");
}

// A turn of the dialog asks for a field number and then for a new name; a refused name or number
// leads back to the field prompt. An empty answer or the end of the input ends the turns. The save
// question follows only if a rename was accepted, so a run without one ends at turn_prompt. When
// the input is used up at the save question, nothing is saved.
TEST(FieldmendCli, UsageAndDialog) {
  // The fields are NAME, AREA and NAME, numbered from 0. Fields 0 and 2 share a name, which is the
  // fault the program repairs, and 3 is the first number out of range.
  const std::string table = table_bytes(three_fields());
  // In the first rename case the answer "name" is refused for field 2 because it equals field 0's
  // NAME apart from case, and 2 must be typed again before NAME_2 is accepted. LONGFIELDNAME_X1
  // has 16 characters against a limit of 10; it must be consumed whole, or its rest would be taken
  // for the next answer. NEWNAME then meets the field prompt, is no number and ends the dialog.
  // The input with a NUL in it needs the s suffix: a plain literal turned into a string would end
  // at that NUL.
  const std::vector<cli_case> cases = {
      {.label = "usage without argument",
       .out = banner + "  Rename fields in a DBF file.  Useful for fixing "
                       "identical field names.\n"
                       "Usage: ./fieldmend input_file.dbf\n"
                       "  The program carries out a dialog with the user at "
                       "the command line.\n"},
      {.label = "three fields renamed and saved",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "2\nname\n2\nNAME_2\n\ny\n",
       .out = banner + three_field_listing + turn_prompt +
              "Old name is NAME; Enter new name: Sorry, that name matches "
              "field 0.  Name not changed.\n" +
              turn_prompt + renamed_to_name_2 + turn_prompt + closing_question,
       .after = {{"t.dbf", renamed_table()}}},
      {.label = "save answered with a last line without line feed",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "2\nNAME_2\n\nYes",
       .out = banner + three_field_listing + turn_prompt + renamed_to_name_2 +
              turn_prompt + closing_question,
       .after = {{"t.dbf", renamed_table()}}},
      {.label = "renamed but not saved",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "2\nNAME_2\n\nn\n",
       .out = banner + three_field_listing + turn_prompt + renamed_to_name_2 +
              turn_prompt + closing_question},
      {.label = "input ends before the save question",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "2\nNAME_2\n",
       .out = banner + three_field_listing + turn_prompt + renamed_to_name_2 +
              turn_prompt + closing_question},
      {.label = "first answer empty",
       .args = {"t.dbf", "ignored"},
       .files = {{"t.dbf", table}},
       .input = "\n2\nNAME_2\n\ny\n",
       .out = banner + three_field_listing + turn_prompt},
      {.label = "no input at all",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .out = banner + three_field_listing + turn_prompt},
      {.label = "a long answer is one answer, never two",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "0\nLONGFIELDNAME_X1\nNEWNAME\n",
       .out = banner + three_field_listing + turn_prompt +
              "Old name is NAME; Enter new name: Sorry, new name must be 10 "
              "characters or less.  Name not changed.\n" +
              turn_prompt},
      {.label = "control bytes refused, then a good name saved",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "2\nNAME\x01\n2\nNA\0ME_2\n2\nNAME_2\n\ny\n"s,
       .out = banner + three_field_listing + turn_prompt +
              "Old name is NAME; Enter new name: Sorry, field name cannot "
              "contain control characters.  Name not changed.\n" +
              turn_prompt +
              "Old name is NAME; Enter new name: Sorry, field name cannot "
              "contain control characters.  Name not changed.\n" +
              turn_prompt + renamed_to_name_2 + turn_prompt + closing_question,
       .after = {{"t.dbf", renamed_table()}}},
      {.label = "field number out of range",
       .args = {"t.dbf"},
       .files = {{"t.dbf", table}},
       .input = "3\n-1\n\n",
       .out =
           banner + three_field_listing + turn_prompt +
           "Sorry, there is no field with that number.  Name not changed.\n" +
           turn_prompt +
           "Sorry, there is no field with that number.  Name not changed.\n" +
           turn_prompt},
  };
  run_cases("fieldmend", cases);
}

// The dialog mode refuses a bad table before it prints the banner, so the error is the whole
// expected output. Some cases supply answers that would rename and save, to show that a refused
// file is not worked on even when they are there.
TEST(FieldmendCli, RefusesWhatIsNoTable) {
  const std::string table = table_bytes(three_fields());
  const std::string not_a_table =
      "Error: input file x.dbf is not a DBF table\n";
  // The cases sit on both sides of the limits. A file of 31 bytes is one short of the 32-byte
  // table header, and a header length of 0 or 31 could not even cover that header. Three
  // descriptors end at 32 + 3 * 32 = 128 and the terminator is byte 128, so the header region is
  // 129 bytes long: 128 bytes end inside it, which has a message of its own, while 129 bytes make
  // a table without record data that is still listed.
  const std::vector<cli_case> cases = {
      {.label = "missing file",
       .args = {"missing.dbf"},
       .out = "Error: could not open input file missing.dbf\n",
       .status = 1},
      {.label = "empty file",
       .args = {"x.dbf"},
       .files = {{"x.dbf", ""}},
       .input = "y\n",
       .out = not_a_table,
       .status = 1},
      {.label = "shorter than a table header",
       .args = {"x.dbf"},
       .files = {{"x.dbf", table.substr(0, 31)}},
       .out = not_a_table,
       .status = 1},
      {.label = "header length 0",
       .args = {"x.dbf"},
       .files = {{"x.dbf", header_bytes(0) + "records"}},
       .out = not_a_table,
       .status = 1},
      {.label = "header length 31",
       .args = {"x.dbf"},
       .files = {{"x.dbf", header_bytes(31) + "records"}},
       .out = not_a_table,
       .status = 1},
      {.label = "file ends inside the header region",
       .args = {"x.dbf"},
       .files = {{"x.dbf", table.substr(0, 128)}},
       .input = "0\nNEW\n\ny\n",
       .out = "Error: input file x.dbf ends inside its header region\n",
       .status = 1},
      {.label = "header region only",
       .args = {"x.dbf"},
       .files = {{"x.dbf", table.substr(0, 129)}},
       .out = banner + three_field_listing + turn_prompt},
  };
  run_cases("fieldmend", cases);
}

TEST(FieldmendCli, RefusesDirectoryAndPipe) {
  scratch_dir dir("directory and pipe");
  // A directory cannot be opened for writing, so it gets the same message as a file that is
  // missing.
  ASSERT_EQ(mkdir(dir.file("d.dbf").c_str(), 0755), 0);
  auto r = dir.run("fieldmend", {"d.dbf"}, "0\nX\n\ny\n");
  EXPECT_EQ(r.out, text_stream("Error: could not open input file d.dbf\n"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);

  // Nothing opens the other end of this pipe. The run must reach its refusal without waiting for a
  // writer, or the test would hang instead of failing.
  ASSERT_EQ(mkfifo(dir.file("p.dbf").c_str(), 0644), 0);
  r = dir.run("fieldmend", {"p.dbf"}, "0\nX\n\ny\n");
  EXPECT_EQ(r.out, text_stream("Error: input file p.dbf is not a DBF table\n"));
  EXPECT_EQ(r.status, 1);
}

TEST(FieldmendCli, RefusesTableWithoutWritePermission) {
  // Mode 0444 does not stop a process with effective user 0 from writing, so the refusal expected
  // below would not come about.
  if (geteuid() == 0) {
    GTEST_SKIP() << "root may write to any file; the directory and missing "
                    "file cases cover the refusal";
  }
  scratch_dir dir("read only");
  const std::string table = table_bytes(three_fields());
  dir.write("ro.dbf", table);
  ASSERT_EQ(chmod(dir.file("ro.dbf").c_str(), 0444), 0);
  // The single empty answer would end the dialog at once if the table were opened after all, so a
  // wrong result shows up as a failed comparison.
  const auto r = dir.run("fieldmend", {"ro.dbf"}, "\n");
  EXPECT_EQ(r.out, text_stream("Error: could not open input file ro.dbf\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("ro.dbf"), table);
}

// Equal bytes; otherwise the first offset where they differ, not the whole
// of two large tables.
::testing::AssertionResult same_bytes(const std::optional<std::string>& a,
                                      const std::string& b) {
  // The missing file has to be handled first, because the lines below dereference a.
  if (!a)
    return ::testing::AssertionFailure() << "file missing";
  if (*a == b)
    return ::testing::AssertionSuccess();
  std::size_t at = 0;
  // The loop stops at the end of the shorter string, so when one is the beginning of the other the
  // offset is the shorter length: "abc" against "abcd" reports lengths 3 and 4 and offset 3.
  while (at < a->size() && at < b.size() && (*a)[at] == b[at])
    ++at;
  return ::testing::AssertionFailure()
         << "lengths " << a->size() << " and " << b.size()
         << ", first difference at offset " << at;
}

std::string corpus_table(const char* name) {
  const auto bytes = kit::testing::read_file(kit::testing::fixture_dir() /
                                             "corpus" / "dbf" / name);
  // An ASSERT macro returns without a value and so cannot stand in a function that returns a
  // string. The failure is recorded under the file's name and the caller goes on with an empty
  // string.
  EXPECT_TRUE(bytes) << name;
  return bytes.value_or("");
}

// A real table with 145 fields, the terminator in slot 145 and a 263-byte
// block behind it: slots 145 to 152 are listed but cannot be renamed, and
// renaming field 144 writes its name field alone.
TEST(FieldmendCli, RefusesSlotsBehindTheTerminator) {
  const std::string table = corpus_table("rubydbf_dbase_30.dbf");
  // Checks that the fixture has the layout this test counts on: 32 + 32 * 145 = 4672 is where slot
  // 145 would begin, and the terminator stands there.
  ASSERT_EQ(table.substr(4672, 1), "\r");
  scratch_dir dir("terminator");
  dir.write("t.dbf", table);
  // Slots 145 and 152, the first and last behind the terminator, are refused by number before a
  // name is asked for, so the next answer is again a field number. Field 144, the last real one,
  // then takes PPID_2 and is saved.
  const auto r =
      dir.run("fieldmend", {"t.dbf"}, "145\n152\n144\nPPID_2\n\ny\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The listing divides the region into 32-byte slots without stopping at the terminator, so slot
  // 145 shows the carriage return as its name and a NUL as its type. The s suffix keeps that NUL
  // in the expected text.
  EXPECT_NE(r.out.find(text_stream("144:       PPID C 3871 36  0\n"
                                   "145:          \r \0    0  0  0\n"s)),
            std::string::npos);
  EXPECT_NE(
      r.out.find(text_stream(turn_prompt +
                             "Sorry, field 145 lies behind the end of the "
                             "field descriptors.  Name not changed.\n" +
                             turn_prompt +
                             "Sorry, field 152 lies behind the end of the "
                             "field descriptors.  Name not changed.\n" +
                             turn_prompt +
                             "Old name is PPID; Enter new name: Ok, new name "
                             "for field 144 is PPID_2\n")),
      std::string::npos);
  std::string expected = table;
  // Field 144's name starts at 32 + 32 * 144 = 4640. The replacement is given its length of 11
  // because it ends in NULs, which a string built from the bare literal would lose; the table
  // would then shrink by five bytes.
  expected.replace(32 + 32 * 144, 11, std::string("PPID_2\0\0\0\0\0", 11));
  EXPECT_TRUE(same_bytes(dir.read("t.dbf"), expected));
}

// A table with 48-byte descriptors: the 32-byte listing is garbage, and no
// slot can be renamed.
TEST(FieldmendCli, RefusesEveryFieldOfWideDescriptors) {
  const std::string table = corpus_table("rubydbf_dbase_8c.dbf");
  scratch_dir dir("wide descriptors");
  dir.write("t.dbf", table);
  // Both numbers lie within the 26 slots that the listing counts, so the refusal comes from the
  // descriptor size and not from the range check. No name is asked for, hence two numbers in a row
  // and then the empty answer.
  const auto r = dir.run("fieldmend", {"t.dbf"}, "0\n14\n\n");
  const std::string refusal =
      "Sorry, this table's field descriptors are not 32 bytes long.  Name not "
      "changed.\n";
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(text_stream("Number of fields: 26\n"
                                   "0:   DB437US0 \0    0  0  0\n"s)),
            std::string::npos);
  // Comparing the end of the output checks the whole exchange after the listing without spelling
  // out 26 lines of garbage. It also shows that no save question follows when both attempts were
  // refused.
  const std::string tail =
      text_stream(turn_prompt + refusal + turn_prompt + refusal + turn_prompt);
  // Without this check a shorter output would make the unsigned subtraction below wrap round, and
  // substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_TRUE(same_bytes(dir.read("t.dbf"), table));
}

// A real table with two fields named Point_ID (numbers 0 and 30); renaming
// the second gives, byte for byte, the table as repaired by other tools.
TEST(FieldmendCli, RepairsRealTwinFields) {
  const auto corpus = kit::testing::fixture_dir() / "corpus" / "dbf";
  const auto twin = kit::testing::read_file(corpus / "rubydbf_dbase_03.dbf");
  const auto fixed =
      kit::testing::read_file(corpus / "dbffile_dbase_03_fixed.dbf");
  // Both files must have been read before the comparison at the end: two empty optionals compare
  // equal, so a missing fixture could otherwise pass for a correct result.
  ASSERT_TRUE(twin && fixed);
  scratch_dir dir("twin fields");
  dir.write("twin.dbf", *twin);
  // Point_id differs from field 0's Point_ID only in case and is refused, so 30 has to be typed
  // again. Point_ID2, with 9 characters, fits the limit of 10 and matches no other field.
  const auto r =
      dir.run("fieldmend", {"twin.dbf"}, "30\nPoint_id\n30\nPoint_ID2\n\ny\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(text_stream("Number of fields: 31\n"
                                   "0:   Point_ID C    0 12  0\n")),
            std::string::npos);
  EXPECT_NE(r.out.find(text_stream("30:   Point_ID N    0  9  0\n")),
            std::string::npos);
  EXPECT_NE(r.out.find(text_stream(
                "Rename which field?: Old name is Point_ID; Enter new name: "
                "Sorry, that name matches field 0.  Name not changed.\n")),
            std::string::npos);
  EXPECT_NE(r.out.find(text_stream("Ok, new name for field 30 is Point_ID2\n")),
            std::string::npos);
  EXPECT_EQ(dir.read("twin.dbf"), fixed);
}

// Follows the error message for a malformed command line and the banner in the help text. A run
// without arguments prints only the first three of these lines, so the first test spells them out
// for itself.
const std::string usage_lines =
    "  Rename fields in a DBF file.  Useful for fixing identical field names.\n"
    "Usage: ./fieldmend input_file.dbf\n"
    "  The program carries out a dialog with the user at the command line.\n"
    "   or: ./fieldmend -l TABLE...\n"
    "   or: ./fieldmend [-n] -r OLD=NEW [-r OLD=NEW]... TABLE...\n"
    "   or: ./fieldmend -h | --help | --version\n";

// Two fields, ID and CODE, for the cases with more than one table.
std::string two_field_table() {
  // The third value is where a field starts in the record: ID starts at 1 and takes 9 bytes, so
  // CODE starts at 10. The two names differ, so here, unlike in the three-field table, a rename
  // may give either old name without being ambiguous.
  return table_bytes({{"ID", 'N', 1, 9, 0}, {"CODE", 'C', 10, 4, 0}});
}

TEST(FieldmendCli, ListsTables) {
  const std::string table = table_bytes(three_fields());
  const std::string two = two_field_table();
  const std::string two_listing =
      "Number of fields: 2\n"
      "0:         ID N    1  9  0\n"
      "1:       CODE C   10  4  0\n";
  // The banner comes once and each listing is headed by the table's name as given. A table that
  // fails gets no heading: its message goes to standard error, the remaining tables are still
  // listed, and the status ends up as 1. The file short.dbf has 100 bytes of a 129-byte header
  // region. The answers in the first case would rename a field and save if -l read them.
  const std::vector<cli_case> cases = {
      {.label = "two tables, standard input not read",
       .args = {"-l", "t.dbf", "u.dbf"},
       .files = {{"t.dbf", table}, {"u.dbf", two}},
       .input = "2\nNAME_2\n\ny\n",
       .out = banner + "t.dbf:\n" + three_field_listing + "u.dbf:\n" +
              two_listing},
      {.label = "the others listed after failures",
       .args = {"-l", "missing.dbf", "t.dbf", "x.dbf", "short.dbf", "u.dbf"},
       .files = {{"t.dbf", table},
                 {"x.dbf", "not a table"},
                 {"short.dbf", table.substr(0, 100)},
                 {"u.dbf", two}},
       .out =
           banner + "t.dbf:\n" + three_field_listing + "u.dbf:\n" + two_listing,
       .err = "Error: could not open input file missing.dbf\n"
              "Error: input file x.dbf is not a DBF table\n"
              "Error: input file short.dbf ends inside its header region\n",
       .status = 1},
      {.label = "a table whose name begins with -",
       .args = {"-l", "--", "-t.dbf"},
       .files = {{"-t.dbf", table}},
       .out = banner + "-t.dbf:\n" + three_field_listing},
  };
  run_cases("fieldmend", cases);
}

// Patterns typed at a command prompt reach fieldmend as the names they
// match, sorted, on every platform: a Linux shell expands them, and on
// Windows the program does as the C runtime would. A quoted pattern, or one
// that matches nothing, stays as typed.
TEST(FieldmendCli, PatternsBecomeTheNamesTheyMatch) {
  const std::string table =
      table_bytes({{"OBJECTID", 'N', 1, 9, 0}, {"CODE", 'C', 10, 4, 0}});
  const std::string listing =
      "Number of fields: 2\n"
      "0:   OBJECTID N    1  9  0\n"
      "1:       CODE C   10  4  0\n";
  const std::string renamed = with_name(table, 0, "FID");
  // Names that sort alike bytewise and ignoring case, so that the shell's
  // order and the runtime's agree.
  const std::string umlaut = "zwei Felder \xC3\xB6.dbf";
  const std::string folder = "Karten und Listen";
  // The file notes.txt is there to be left out: if a pattern took it in, an error would appear on
  // standard error.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.dbf", table},
      {"b c.dbf", table},
      {umlaut, table},
      {"notes.txt", "not a table"}};
  // These cases give the command line as typed text instead of a list of arguments, so that
  // quoting and expansion take place. The pattern ?.dbf stands for one character before the ending
  // and leaves a.dbf alone. In quotes, *.dbf arrives as a plain name that no file has. In the last
  // case the quotes cover just the folder, whose blanks must not split the argument, while the
  // part behind them still expands and passes over x.txt.
  const std::vector<cli_case> cases = {
      {.label = "-l and a pattern",
       .files = files,
       .out = banner + "a.dbf:\n" + listing + "b c.dbf:\n" + listing + umlaut +
              ":\n" + listing,
       .typed = "-l *.dbf"},
      {.label = "-r and a pattern",
       .files = files,
       .out = "a.dbf: field 0 OBJECTID -> FID\n"
              "b c.dbf: field 0 OBJECTID -> FID\n" +
              umlaut + ": field 0 OBJECTID -> FID\n",
       .after = {{"a.dbf", renamed}, {"b c.dbf", renamed}, {umlaut, renamed}},
       .typed = "-r OBJECTID=FID *.dbf"},
      {.label = "a question mark",
       .files = files,
       .out = banner + "a.dbf:\n" + listing,
       .typed = "-l ?.dbf"},
      {.label = "a quoted pattern stays as typed",
       .files = files,
       .out = banner,
       .err = "Error: could not open input file *.dbf\n",
       .status = 1,
       .typed = "-l \"*.dbf\""},
      {.label = "a pattern that matches nothing stays as typed",
       .files = files,
       .out = banner,
       .err = "Error: could not open input file *.shp\n",
       .status = 1,
       .typed = "-l *.shp"},
      {.label = "a quoted folder with blanks before an open pattern",
       .directories = {folder},
       .files = {{folder + "/" + umlaut, table}, {folder + "/x.txt", ""}},
       .out = banner + folder + "/" + umlaut + ":\n" + listing,
       .typed = "-l \"" + folder + "\"/*.dbf"},
  };
  run_cases("fieldmend", cases);
}

// With -r the renames are checked and applied in order, each against the names the earlier ones
// left. A table is written only if they all pass; otherwise it stays as it was and the renames
// that did pass are not reported either. Tables are independent of each other: one that is refused
// or missing sets the status to 1, and the ones after it are still renamed. This mode prints no
// banner, except that of the help text.
TEST(FieldmendCli, RenamesFromTheCommandLine) {
  const std::string table = table_bytes(three_fields());
  const std::string two = two_field_table();
  // NAME stands for fields 0 and 2, so the old name picks no single field. The new name N would be
  // acceptable, which leaves the ambiguity as the reason for the refusal.
  const std::string ambiguous =
      "t.dbf: NAME=N: Sorry, that name matches fields 0 and 2; give a field "
      "number.  Name not changed.\n";
  // The swap needs its detour: CODE=ID as the first step would be refused because field 0 is still
  // called ID. After ID=TMP it passes, and TMP=CODE then finds field 0 under its temporary name,
  // which leaves CODE in field 0 and ID in field 1. An old name of digits, as in 2=NAME_2, is
  // taken as a field number. The rename area=Area shows that old names match without regard to
  // case and that a field may take a new spelling of its own name.
  const std::vector<cli_case> cases = {
      {.label = "by name",
       .args = {"-r", "AREA=SIZE", "t.dbf"},
       .files = {{"t.dbf", table}},
       .out = "t.dbf: field 1 AREA -> SIZE\n",
       .after = {{"t.dbf", with_name(table, 1, "SIZE")}}},
      {.label = "by number",
       .args = {"-r", "2=NAME_2", "t.dbf"},
       .files = {{"t.dbf", table}},
       .out = "t.dbf: field 2 NAME -> NAME_2\n",
       .after = {{"t.dbf", renamed_table()}}},
      {.label = "a name that two fields carry",
       .args = {"-r", "NAME=N", "t.dbf"},
       .files = {{"t.dbf", table}},
       .err = ambiguous,
       .status = 1},
      {.label = "refused in the middle of several: nothing written",
       .args = {"-r", "AREA=SIZE", "-r", "NAME=N", "-r", "2=NAME_2", "t.dbf"},
       .files = {{"t.dbf", table}},
       .err = ambiguous,
       .status = 1},
      {.label = "a swap through a temporary name",
       .args = {"-r", "ID=TMP", "-r", "CODE=ID", "-r", "TMP=CODE", "u.dbf"},
       .files = {{"u.dbf", two}},
       .out = "u.dbf: field 0 ID -> TMP\n"
              "u.dbf: field 1 CODE -> ID\n"
              "u.dbf: field 0 TMP -> CODE\n",
       .after = {{"u.dbf", with_name(with_name(two, 0, "CODE"), 1, "ID")}}},
      {.label = "a dry run writes nothing",
       .args = {"-n", "-r", "2=NAME_2", "-r", "area=Area", "t.dbf"},
       .files = {{"t.dbf", table}},
       .out = "t.dbf: field 2 NAME -> NAME_2\n"
              "t.dbf: field 1 AREA -> Area\n"},
      {.label = "a dry run reports the same refusal",
       .args = {"-n", "-r", "NAME=N", "t.dbf"},
       .files = {{"t.dbf", table}},
       .err = ambiguous,
       .status = 1},
      {.label = "several tables, one refused, one missing",
       .args = {"-r", "CODE=KEY", "u.dbf", "t.dbf", "missing.dbf", "v.dbf"},
       .files = {{"u.dbf", two}, {"t.dbf", table}, {"v.dbf", two}},
       .out = "u.dbf: field 1 CODE -> KEY\n"
              "v.dbf: field 1 CODE -> KEY\n",
       .err = "t.dbf: CODE=KEY: Sorry, there is no field of that name.  Name "
              "not changed.\n"
              "Error: could not open input file missing.dbf\n",
       .status = 1,
       .after = {{"u.dbf", with_name(two, 1, "KEY")},
                 {"v.dbf", with_name(two, 1, "KEY")}}},
      {.label = "a new name refused by the dialog's tests",
       .args = {"-r", "1=AREA_2", "-r", "1=NAME", "t.dbf"},
       .files = {{"t.dbf", table}},
       .err = "t.dbf: 1=NAME: Sorry, that name matches field 0.  Name not "
              "changed.\n",
       .status = 1},
      {.label = "a table whose name begins with -",
       .args = {"-r", "2=NAME_2", "--", "-t.dbf", "./-u.dbf"},
       .files = {{"-t.dbf", table}, {"-u.dbf", table}},
       .out = "-t.dbf: field 2 NAME -> NAME_2\n"
              "./-u.dbf: field 2 NAME -> NAME_2\n",
       .after = {{"-t.dbf", renamed_table()}, {"-u.dbf", renamed_table()}}},
      {.label = "the dialog for a table after --",
       .args = {"--", "-t.dbf"},
       .files = {{"-t.dbf", table}},
       .input = "2\nNAME_2\n\ny\n",
       .out = banner + three_field_listing + turn_prompt + renamed_to_name_2 +
              turn_prompt + closing_question,
       .after = {{"-t.dbf", renamed_table()}}},
  };
  run_cases("fieldmend", cases);
}

TEST(FieldmendCli, MalformedCommandLinesOpenNoTable) {
  const std::string table = table_bytes(three_fields());
  // The option -r takes the next word whatever it is, so in "-r t.dbf" the table's name is read as
  // the rename and fails for want of an equals sign. Short options may be joined: in -lx the l is
  // accepted and x is reported by itself. Both sides of the equals sign must have at least one
  // character.
  struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"-x", "t.dbf"}, "Error: unknown option -x\n"},
      {{"-lx", "t.dbf"}, "Error: unknown option -x\n"},
      {{"--bogus", "t.dbf"}, "Error: unknown option --bogus\n"},
      {{"-r"}, "Error: -r needs an argument OLD=NEW\n"},
      {{"-r", "t.dbf"}, "Error: -r t.dbf: not of the form OLD=NEW\n"},
      {{"-r", "AREA", "t.dbf"}, "Error: -r AREA: not of the form OLD=NEW\n"},
      {{"-r", "=SIZE", "t.dbf"}, "Error: -r =SIZE: not of the form OLD=NEW\n"},
      {{"-r", "AREA=", "t.dbf"}, "Error: -r AREA=: not of the form OLD=NEW\n"},
      {{"-l"}, "Error: no table given\n"},
      {{"-r", "AREA=SIZE"}, "Error: no table given\n"},
      {{"-n", "t.dbf"}, "Error: -n goes only with -r\n"},
      {{"-l", "-r", "AREA=SIZE", "t.dbf"},
       "Error: -l and -r do not go together\n"},
      // Options after the table: once there is one, each must be one.
      {{"-r", "2=NAME_2", "t.dbf", "-x"}, "Error: unknown option -x\n"},
      {{"-r", "2=NAME_2", "t.dbf", "--dry-run"},
       "Error: unknown option --dry-run\n"},
      {{"t.dbf", "-r"}, "Error: -r needs an argument OLD=NEW\n"},
      {{"t.dbf", "-n"}, "Error: -n goes only with -r\n"},
  };
  std::vector<cli_case> runs;
  for (const auto& c : cases) {
    std::string label;
    for (const auto& arg : c.args)
      label += arg + " ";
    // The runs get a proper table and answers that would rename field 2 and save it, so a command
    // line wrongly taken for a dialog would show up. The error and the usage go to standard error,
    // without the banner.
    runs.push_back({.label = label,
                    .args = c.args,
                    .files = {{"t.dbf", table}},
                    .input = "2\nNAME_2\n\ny\n",
                    .err = c.problem + usage_lines,
                    .status = 1});
  }
  run_cases("fieldmend", runs);
}

TEST(FieldmendCli, Help) {
  const std::string help =
      banner + usage_lines +
      "Options (anywhere before --):\n"
      "  -l          list the fields of each table; no dialog, nothing "
      "written\n"
      "  -r OLD=NEW  rename field OLD (number or name) to NEW; repeat for "
      "more\n"
      "  -n          with -r: check and report the renames, but write nothing\n"
      "  -h, --help  show this help\n"
      "  --version   show the version\n"
      "  --          end of the options, for a table whose name begins with "
      "-\n";
  // The file t.dbf holds a single byte and is no table, so a run that tried it would report an
  // error instead of the help. The last case has -l without a table: help takes precedence over
  // the complaint that none was given.
  const std::vector<cli_case> cases = {
      {.label = "-h", .args = {"-h"}, .out = help},
      {.label = "--help before a table",
       .args = {"--help", "t.dbf"},
       .files = {{"t.dbf", "x"}},
       .out = help},
      {.label = "--help after a table",
       .args = {"t.dbf", "--help"},
       .files = {{"t.dbf", "x"}},
       .out = help},
      {.label = "-h after -l", .args = {"-l", "-h"}, .out = help},
  };
  run_cases("fieldmend", cases);
}

// True when text is "fieldmend (csdgm-kit) X.Y.Z" and a line feed, X, Y
// and Z being numbers.
bool is_version_line(std::string_view text) {
  const std::string_view start = "fieldmend (csdgm-kit) ";
  // Both tests must hold before the lengths are subtracted. The prefix ends in a blank and the
  // text in a line feed, so the two cannot overlap; the text is then at least one byte longer than
  // the prefix and the subtraction cannot wrap.
  if (!text.starts_with(start) || !text.ends_with('\n'))
    return false;
  const std::string_view version =
      text.substr(start.size(), text.size() - start.size() - 1);
  int numbers = 0;
  bool in_number = false;
  for (const char c : version) {
    if (c >= '0' && c <= '9') {
      // Counts a number at its first digit only: 12.0.3 adds one at the 1, nothing at the 2, and
      // one each at the 0 and the 3.
      numbers += in_number ? 0 : 1;
      in_number = true;
    } else if (c == '.' && in_number) {
      in_number = false;
    } else {
      return false;
    }
  }
  // A full stop clears in_number and is accepted only after a digit, so "1..2" and ".1.2" fail
  // inside the loop. "1.2.3." has three numbers but ends on a full stop and fails here, as does
  // "1.2" with two.
  return in_number && numbers == 3;
}

// One line, "fieldmend (csdgm-kit) X.Y.Z", wherever --version stands; no
// table is opened.
TEST(FieldmendCli, Version) {
  // The element type is written out because a bare nested brace list gives the loop nothing to
  // deduce a type from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"},
        std::vector<std::string>{"t.dbf", "--version"},
        std::vector<std::string>{"-r", "2=NAME_2", "--version", "t.dbf"}}) {
    std::string label;
    for (const auto& arg : args)
      label += arg + " ";
    SCOPED_TRACE(label);
    scratch_dir dir(label);
    const std::string table = table_bytes(three_fields());
    dir.write("t.dbf", table);
    // The third command line also asks for a valid rename, and the input would rename and save in
    // a dialog; the table must still come back unchanged, so --version has to win over both.
    const auto r = dir.run("fieldmend", args, "2\nNAME_2\n\ny\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(is_version_line(kit::testing::from_text_stream(r.out)))
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("t.dbf"), table);
  }
}

// Options stand anywhere before "--", as getopt permutes them; a line
// without any still runs the dialog on its first argument and ignores the
// rest, whatever it looks like.
TEST(FieldmendCli, OptionsAnywhereBeforeTheirEnd) {
  const std::string table = table_bytes(three_fields());
  const std::string two = two_field_table();
  // The renames are gathered from the whole command line before a table is touched: t.dbf stands
  // before both -r options and u.dbf before the second, yet both tables get both. Their order
  // counts, since NAME_2=N2 finds a field only after 2=NAME_2. After "--" the word -l is a table's
  // name. In the last case no known option occurs, so -x and --bogus are ignored along with u.dbf,
  // whereas beside a -r the same -x is an error.
  const std::vector<cli_case> cases = {
      {.label = "-n after the table is a dry run",
       .args = {"-r", "2=NAME_2", "t.dbf", "-n"},
       .files = {{"t.dbf", table}},
       .out = "t.dbf: field 2 NAME -> NAME_2\n"},
      {.label = "-r between and after the tables, applied in order",
       .args = {"t.dbf", "-r", "2=NAME_2", "u.dbf", "-r", "NAME_2=N2"},
       .files = {{"t.dbf", table}, {"u.dbf", table}},
       .out = "t.dbf: field 2 NAME -> NAME_2\n"
              "t.dbf: field 2 NAME_2 -> N2\n"
              "u.dbf: field 2 NAME -> NAME_2\n"
              "u.dbf: field 2 NAME_2 -> N2\n",
       .after = {{"t.dbf", with_name(table, 2, "N2")},
                 {"u.dbf", with_name(table, 2, "N2")}}},
      {.label = "-l after a table, and a table named -l after --",
       .args = {"t.dbf", "-l", "--", "-l"},
       .files = {{"t.dbf", two}, {"-l", two}},
       .out = banner + "t.dbf:\n" +
              "Number of fields: 2\n"
              "0:         ID N    1  9  0\n"
              "1:       CODE C   10  4  0\n" +
              "-l:\n" +
              "Number of fields: 2\n"
              "0:         ID N    1  9  0\n"
              "1:       CODE C   10  4  0\n"},
      {.label = "no option: the rest ignored",
       .args = {"t.dbf", "-x", "u.dbf", "--bogus"},
       .files = {{"t.dbf", table}},
       .input = "2\nNAME_2\n\ny\n",
       .out = banner + three_field_listing + turn_prompt + renamed_to_name_2 +
              turn_prompt + closing_question,
       .after = {{"t.dbf", renamed_table()}}},
  };
  run_cases("fieldmend", cases);
}

// The real table with two fields named Point_ID: the name is ambiguous, the
// number is not, and the result is the table as repaired by other tools.
TEST(FieldmendCli, RenamesRealTwinFieldsByNumber) {
  const auto twin =
      kit::testing::read_file(kit::testing::fixture_dir() / ".." / ".." /
                              "examples" / "twin_fields.dbf");
  ASSERT_TRUE(twin);
  const std::string fixed = corpus_table("dbffile_dbase_03_fixed.dbf");
  scratch_dir dir("twin by number");
  dir.write("twin.dbf", *twin);
  // The old name is typed in lower case and still matches both fields, so the refusal names 0 and
  // 30.
  auto r = dir.run("fieldmend", {"-r", "point_id=Point_ID2", "twin.dbf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            text_stream(
                "twin.dbf: point_id=Point_ID2: Sorry, that name matches fields "
                "0 and 30; give a field number.  Name not changed.\n"));
  // The refused run must leave the table as it was, also because the second run starts from the
  // same file and its result is compared byte for byte.
  EXPECT_TRUE(same_bytes(dir.read("twin.dbf"), *twin));
  r = dir.run("fieldmend", {"-r", "30=Point_ID2", "twin.dbf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, text_stream("twin.dbf: field 30 Point_ID -> Point_ID2\n"));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(same_bytes(dir.read("twin.dbf"), fixed));
}

}  // namespace
}  // namespace fieldmend::testing
