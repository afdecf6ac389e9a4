/*
 * Checks how a command line is scanned into a mode, table indexes, renames and errors, using
 * tables of argument lists. Lists of plain strings become an argc and argv pair, which goes
 * through read_command_line or file_arguments, and the result is compared field by field. Expected
 * table positions are indexes into argv, so they count the program name as 0. The scan returns
 * views into those arguments, so a case has to keep its argument holder alive until its last
 * comparison.
 */
#include "fieldmend/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace fieldmend {
namespace {

// One command line that scans without error. The defaulted members let a row stop at its last
// interesting value; a row with a mode alone expects no tables, no renames and no dry run.
struct scan_case {
  std::vector<std::string> args;  // after argument 0
  run_mode mode;
  std::vector<int> tables = {};           // compared unless malformed
  std::vector<std::string> renames = {};  // each request's text
  bool dry_run = false;
};

// One command line that must be refused. The culprit stays empty for errors that name no argument,
// such as a missing rename or a lone -n.
struct error_case {
  std::vector<std::string> args;  // after argument 0
  command_error error;
  std::string culprit = "";
};

// Brackets keep argument boundaries visible in a failure message: "-r", "A=B" gives "fieldmend
// [-r] [A=B]", while "-rA=B" gives "fieldmend [-rA=B]".
std::string label_of(const std::vector<std::string>& args) {
  std::string label = "fieldmend";
  for (const auto& arg : args)
    label += " [" + arg + "]";
  return label;
}

// Puts the program name in front, so that the first listed argument lands at index 1, where the
// scan begins.
std::vector<std::string> words_of(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"fieldmend"};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

TEST(ReadCommandLine, ModesAndTables) {
  // Indexes skip options and their values. In "-nr", "A=B", "-r", "1=C", "t.dbf", the n sets the
  // dry run, the r has nothing attached and takes argument 2, the second -r takes argument 4, and
  // the table is argument 5.
  const scan_case cases[] = {
      {{}, run_mode::usage},
      {{"t.dbf"}, run_mode::dialog, {1}},
      // Without an option, what follows the table is ignored, however it
      // looks.
      {{"t.dbf", "ignored", "-x", "--bogus"}, run_mode::dialog, {1}},
      {{"--"}, run_mode::usage},
      {{"--", "-t.dbf", "-l"}, run_mode::dialog, {2, 3}},
      {{"-"}, run_mode::dialog, {1}},
      {{"-l", "a.dbf", "b.dbf"}, run_mode::list, {2, 3}},
      {{"a.dbf", "-l", "b.dbf"}, run_mode::list, {1, 3}},
      {{"-l", "--", "-a.dbf"}, run_mode::list, {3}},
      {{"a.dbf", "-l", "--", "-l"}, run_mode::list, {1, 4}},
      {{"-", "-l"}, run_mode::list, {1}},
      {{"-r", "A=B", "t.dbf"}, run_mode::rename, {3}, {"A=B"}},
      {{"-rA=B", "t.dbf"}, run_mode::rename, {2}, {"A=B"}},
      {{"-r", "A=B", "t.dbf", "-n"}, run_mode::rename, {3}, {"A=B"}, true},
      {{"t.dbf", "-r", "A=B", "u.dbf", "-r", "1=C"},
       run_mode::rename,
       {1, 4},
       {"A=B", "1=C"}},
      {{"-nr", "A=B", "-r", "1=C", "t.dbf"},
       run_mode::rename,
       {5},
       {"A=B", "1=C"},
       true},
      {{"-r", "A=B", "-n", "t.dbf"}, run_mode::rename, {4}, {"A=B"}, true},
      {{"-nrA=B=C", "t.dbf"}, run_mode::rename, {2}, {"A=B=C"}, true},
      {{"-h"}, run_mode::help},
      {{"--help", "-x"}, run_mode::help},
      {{"-l", "-h", "t.dbf"}, run_mode::help},
      {{"-lh"}, run_mode::help},
      {{"t.dbf", "-h"}, run_mode::help},
      {{"--version"}, run_mode::version},
      {{"t.dbf", "--version", "-x"}, run_mode::version},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(label_of(c.args));
    // The scan's results point into the arguments, which outlive them here.
    kit::testing::argument_vector arguments(words_of(c.args));
    const command_line command =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.error, command_error::none);
    // Help and version end the scan at once, so the other fields hold whatever was read before:
    // "t.dbf", "-h" leaves table 1 recorded although its row lists none.
    if (c.mode == run_mode::help || c.mode == run_mode::version)
      continue;
    EXPECT_EQ(command.tables, c.tables);
    EXPECT_EQ(command.dry_run, c.dry_run);
    std::vector<std::string> renames;
    for (const auto& request : command.renames)
      renames.emplace_back(request.text);
    EXPECT_EQ(renames, c.renames);
  }
}

// Once a line holds an option, whatever looks like one must be one; a line
// without options still refuses one that comes first, in place of a table.
TEST(ReadCommandLine, Errors) {
  // Which path refuses a line depends on whether it holds an option. "-x", "t.dbf" holds none and
  // fails as a first argument in place of a table; "-x", "-h" does hold one, yet stops at -x
  // before help is reached. In "-r", "-l", "t.dbf", the -l is consumed as the value of -r and
  // fails for want of an equals sign.
  const error_case cases[] = {
      {{"-x", "-h"}, command_error::unknown_option, "x"},
      {{"-x", "t.dbf"}, command_error::unknown_option, "x"},
      {{"-lx", "t.dbf"}, command_error::unknown_option, "x"},
      {{"-nlx", "t.dbf"}, command_error::unknown_option, "x"},
      {{"--list", "t.dbf"}, command_error::unknown_option, "--list"},
      {{"t.dbf", "-l", "-x"}, command_error::unknown_option, "x"},
      {{"-r", "A=B", "t.dbf", "--dry-run"},
       command_error::unknown_option,
       "--dry-run"},
      {{"-r"}, command_error::missing_rename},
      {{"t.dbf", "-r"}, command_error::missing_rename},
      {{"-nr", "A=B", "t.dbf", "-r"}, command_error::missing_rename},
      {{"-r", "AB", "t.dbf"}, command_error::malformed_rename, "AB"},
      {{"-r", "=B", "t.dbf"}, command_error::malformed_rename, "=B"},
      {{"-r", "A=", "t.dbf"}, command_error::malformed_rename, "A="},
      {{"-r", "-l", "t.dbf"}, command_error::malformed_rename, "-l"},
      {{"-l"}, command_error::no_table},
      {{"-r", "A=B", "--"}, command_error::no_table},
      {{"-n", "t.dbf"}, command_error::dry_run_alone},
      {{"t.dbf", "-n"}, command_error::dry_run_alone},
      {{"-ln", "t.dbf"}, command_error::dry_run_alone},
      {{"-l", "-r", "A=B", "t.dbf"}, command_error::list_with_renames},
      {{"t.dbf", "-r", "A=B", "-l"}, command_error::list_with_renames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(label_of(c.args));
    kit::testing::argument_vector arguments(words_of(c.args));
    const command_line command =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(command.mode, run_mode::malformed);
    EXPECT_EQ(command.error, c.error);
    EXPECT_EQ(command.culprit, c.culprit);
  }
}

// With argc 0 the scan must return before it reads argv[0], which is null here; building a
// string_view from it would be undefined behaviour.
TEST(ReadCommandLine, NoArgumentZero) {
  char* argv[] = {nullptr};
  const command_line command = read_command_line(0, argv);
  EXPECT_EQ(command.mode, run_mode::usage);
  EXPECT_TRUE(command.tables.empty());
}

TEST(FileArguments, AreTheTablesOnly) {
  struct file_case {
    std::vector<std::string> words;  // after the program name
    std::vector<bool> file;          // argument 0 included
  };
  // Flags follow the tables found, even when the line as a whole is refused: "-l" with "-n" and no
  // rename is malformed, yet arguments 2 and 4 are still marked. Without an option only the first
  // argument counts, so "*.shp" stays unmarked.
  const std::vector<file_case> cases = {
      {{"*.dbf"}, {false, true}},
      {{"*.dbf", "*.shp"}, {false, true, false}},
      {{"-l", "*.dbf", "-n", "x*.dbf"}, {false, false, true, false, true}},
      {{"-r", "A*=B", "*.dbf"}, {false, false, false, true}},
      {{"*.dbf", "-r", "A*=B"}, {false, true, false, false}},
      {{"-nrA=B", "x?.dbf"}, {false, false, true}},
      {{"-l", "--", "-*.dbf"}, {false, false, false, true}},
      {{}, {false}},
  };
  for (const file_case& c : cases) {
    std::vector<std::string> words = {"fieldmend"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    kit::testing::argument_vector arguments(std::move(words));
    EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()), c.file);
  }
}

TEST(ReadCommandLine, SplitsRenameAtFirstEquals) {
  std::vector<std::string> words = {"fieldmend", "-r",      "OBJECTID=F=ID",
                                    "-r",        " 2 = X ", "t.dbf"};
  kit::testing::argument_vector arguments(std::move(words));
  const command_line command =
      read_command_line(arguments.argc(), arguments.argv());
  // Stops the test here on a wrong count, since the lines below index both elements.
  ASSERT_EQ(command.renames.size(), 2U);
  EXPECT_EQ(command.renames[0].old_name, "OBJECTID");
  EXPECT_EQ(command.renames[0].new_name, "F=ID");
  // Spaces around the equals sign stay part of the names; the scan does not trim them.
  EXPECT_EQ(command.renames[1].old_name, " 2 ");
  EXPECT_EQ(command.renames[1].new_name, " X ");
}

}  // namespace
}  // namespace fieldmend
