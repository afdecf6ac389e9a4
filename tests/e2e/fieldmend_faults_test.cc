// fieldmend under faults a careless or hostile caller can arrange: standard
// descriptors closed at the start, a save whose write fails, a table the
// user may not write. Whatever happens, the table holds nothing but the
// names the user saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using kit::testing::cli_case;
using kit::testing::scratch_dir;
using kit::testing::text_stream;

// Descriptors closed at the start are filled with the null device before
// the table is opened. Otherwise the table would take descriptor 1 and
// receive the dialog, or take descriptor 0 and answer the dialog itself:
// its records here are answers that would rename a field and save.
TEST(FieldmendFaults, ClosedStandardDescriptors) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "closing descriptors before exec is a POSIX matter";
  const std::string answers = "2\nNAME_2\n\ny\n";
  const std::string table = table_bytes(three_fields(), "\r", answers);
  const std::string renamed = with_name(table, 2, "NAME_2");
  const std::string dialog_then_save = banner + three_field_listing +
                                       turn_prompt + renamed_to_name_2 +
                                       turn_prompt + closing_question;
  const std::vector<cli_case> cases = {
      {.label = "input closed",
       .input = answers,
       .out = banner + three_field_listing + turn_prompt,
       .closed = {true, false, false}},
      {.label = "output closed", .input = "\n", .closed = {false, true, false}},
      {.label = "output closed, a rename saved",
       .input = answers,
       .after = {{"t.dbf", renamed}},
       .closed = {false, true, false}},
      {.label = "error closed",
       .input = answers,
       .out = dialog_then_save,
       .after = {{"t.dbf", renamed}},
       .closed = {false, false, true}},
      {.label = "input and output closed",
       .input = answers,
       .closed = {true, true, false}},
      {.label = "output and error closed",
       .input = "\n",
       .closed = {false, true, true}},
      {.label = "all three closed",
       .input = answers,
       .closed = {true, true, true}},
  };
  for (cli_case c : cases) {
    c.args = {"t.dbf"};
    c.files = {{"t.dbf", table}};
    kit::testing::run_case("fieldmend", c);
  }
}

// The words that run a program under strace with every write to the file
// table failing; the calls go to the log strace.log beside the working
// directory.
std::vector<std::string> with_failing_writes(const scratch_dir& dir,
                                             const char* table) {
  const std::string log = (dir.path().parent_path() / "strace.log").string();
  // A sanitizer build cannot look for leaks under ptrace; its other checks
  // stay.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
      ":detect_leaks=0";
  return {"strace", "-o",
          log,      "-qq",
          "-E",     options,
          "-P",     dir.file(table).string(),
          "-e",     "trace=write,writev,pwrite64,pwritev",
          "-e",     "inject=write,writev,pwrite64,pwritev:error=EIO"};
}

// Every write to the table fails: the save message and status 1 follow the
// first failed write, and nothing is tried again.
TEST(FieldmendFaults, FailedSaveWriteIsReportedOnce) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "strace runs native programs only";
  scratch_dir dir("failed save");
  const std::string table = table_bytes(three_fields());
  dir.write("t.dbf", table);
  const auto r = dir.run_with("fieldmend", {"t.dbf"},
                              {.input = "0\nID\n2\nNAME_2\n\ny\n",
                               .prefix = with_failing_writes(dir, "t.dbf")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const std::string tail = text_stream(
      "Save these in the file? [y/N]: Error: could not save the field names in "
      "t.dbf\n");
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(dir.read("t.dbf"), table);
  // One write was tried, and it failed: that of the first renamed field.
  const std::string calls =
      kit::testing::read_file(dir.path().parent_path() / "strace.log")
          .value_or("(none)");
  EXPECT_EQ(calls.find('\n'), calls.size() - 1) << calls;
  EXPECT_NE(calls.find("\"ID\\0\\0\\0\\0\\0\\0\\0\\0\\0\""), std::string::npos)
      << calls;
  EXPECT_NE(calls.find("(INJECTED)"), std::string::npos) << calls;
}

// The same through -r: the save message goes to standard error, and no
// line claims a rename.
TEST(FieldmendFaults, FailedRenameSaveIsReported) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "strace runs native programs only";
  scratch_dir dir("failed rename save");
  const std::string table = table_bytes(three_fields());
  dir.write("t.dbf", table);
  const auto r = dir.run_with("fieldmend", {"-r", "AREA=SIZE", "t.dbf"},
                              {.prefix = with_failing_writes(dir, "t.dbf")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: could not save the field names in t.dbf\n");
  EXPECT_EQ(dir.read("t.dbf"), table);
}

// A table without write permission can be listed, and nothing else: the
// dialog and -r refuse it at once, and so does a dry run, whose status
// foretells the real run's.
TEST(FieldmendFaults, ReadOnlyTableIsListedOnly) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "permissions are a POSIX matter here";
  const std::string table = table_bytes(three_fields());
  const std::string refused = "Error: could not open input file ro.dbf\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"listed",
       {"-l", "ro.dbf"},
       0,
       banner + "ro.dbf:\n" + three_field_listing,
       ""},
      {"dialog", {"ro.dbf"}, 1, refused, ""},
      {"renamed", {"-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
      {"dry run", {"-n", "-r", "2=NAME_2", "ro.dbf"}, 1, "", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    dir.write("ro.dbf", table);
    ASSERT_EQ(chmod(dir.file("ro.dbf").c_str(), 0444), 0);
    const auto r =
        dir.run_with("fieldmend", c.args,
                     {.input = "2\nNAME_2\n\ny\n", .unprivileged = true});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, text_stream(c.out));
    EXPECT_EQ(r.err, text_stream(c.err));
    EXPECT_EQ(dir.read("ro.dbf"), table);
  }
}

}  // namespace
}  // namespace fieldmend::testing
