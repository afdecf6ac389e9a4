#include "fieldmend/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace fieldmend {
namespace {

struct scan_case {
  std::vector<std::string> args;  // after argument 0
  run_mode mode;
  int first_table = 1;
  std::vector<std::string> renames = {};  // each request's text
  bool dry_run = false;
  command_error error = command_error::none;
  std::string culprit = "";
};

std::string label_of(const std::vector<std::string>& args) {
  std::string label = "fieldmend";
  for (const auto& arg : args)
    label += " [" + arg + "]";
  return label;
}

TEST(ReadCommandLine, ModesTablesAndErrors) {
  const scan_case cases[] = {
      {{}, run_mode::usage},
      {{"t.dbf"}, run_mode::dialog},
      {{"t.dbf", "-l", "u.dbf"}, run_mode::dialog},
      {{"--"}, run_mode::usage, 2},
      {{"--", "-t.dbf"}, run_mode::dialog, 2},
      {{"-"}, run_mode::dialog},
      {{"-l", "a.dbf", "b.dbf"}, run_mode::list, 2},
      {{"-l", "--", "-a.dbf"}, run_mode::list, 3},
      {{"-r", "A=B", "t.dbf"}, run_mode::rename, 3, {"A=B"}},
      {{"-rA=B", "t.dbf"}, run_mode::rename, 2, {"A=B"}},
      {{"-nr", "A=B", "-r", "1=C", "t.dbf", "-r"},
       run_mode::rename,
       5,
       {"A=B", "1=C"},
       true},
      {{"-r", "A=B", "-n", "t.dbf"}, run_mode::rename, 4, {"A=B"}, true},
      {{"-nrA=B=C", "t.dbf"}, run_mode::rename, 2, {"A=B=C"}, true},
      {{"-h"}, run_mode::help, 2},
      {{"--help", "-x"}, run_mode::help, 2},
      {{"-l", "-h", "t.dbf"}, run_mode::help, 3},
      {{"-lh"}, run_mode::help, 2},
      {{"-x", "-h"},
       run_mode::malformed,
       2,
       {},
       false,
       command_error::unknown_option,
       "x"},
      {{"-lx", "t.dbf"},
       run_mode::malformed,
       2,
       {},
       false,
       command_error::unknown_option,
       "x"},
      {{"--list", "t.dbf"},
       run_mode::malformed,
       2,
       {},
       false,
       command_error::unknown_option,
       "--list"},
      {{"-r"},
       run_mode::malformed,
       2,
       {},
       false,
       command_error::missing_rename},
      {{"-r", "AB", "t.dbf"},
       run_mode::malformed,
       3,
       {},
       false,
       command_error::malformed_rename,
       "AB"},
      {{"-r", "=B", "t.dbf"},
       run_mode::malformed,
       3,
       {},
       false,
       command_error::malformed_rename,
       "=B"},
      {{"-r", "A=", "t.dbf"},
       run_mode::malformed,
       3,
       {},
       false,
       command_error::malformed_rename,
       "A="},
      {{"-r", "-l", "t.dbf"},
       run_mode::malformed,
       3,
       {},
       false,
       command_error::malformed_rename,
       "-l"},
      {{"-l"}, run_mode::malformed, 2, {}, false, command_error::no_table},
      {{"-r", "A=B", "--"},
       run_mode::malformed,
       4,
       {"A=B"},
       false,
       command_error::no_table},
      {{"-n", "t.dbf"},
       run_mode::malformed,
       2,
       {},
       true,
       command_error::dry_run_alone},
      {{"-ln", "t.dbf"},
       run_mode::malformed,
       2,
       {},
       true,
       command_error::dry_run_alone},
      {{"-l", "-r", "A=B", "t.dbf"},
       run_mode::malformed,
       4,
       {"A=B"},
       false,
       command_error::list_with_renames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(label_of(c.args));
    std::vector<std::string> words = {"fieldmend"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // The scan's results point into the arguments, which outlive them here.
    kit::testing::argument_vector arguments(std::move(words));
    const command_line command =
        read_command_line(arguments.argc(), arguments.argv());
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.error, c.error);
    EXPECT_EQ(command.culprit, c.culprit);
    if (c.mode == run_mode::help)
      continue;
    EXPECT_EQ(command.first_table, c.first_table);
    EXPECT_EQ(command.dry_run, c.dry_run);
    std::vector<std::string> renames;
    for (const auto& request : command.renames)
      renames.emplace_back(request.text);
    EXPECT_EQ(renames, c.renames);
  }
}

TEST(ReadCommandLine, NoArgumentZero) {
  char* argv[] = {nullptr};
  const command_line command = read_command_line(0, argv);
  EXPECT_EQ(command.mode, run_mode::usage);
  EXPECT_EQ(command.first_table, 0);
}

TEST(FileArguments, AreTheTablesOnly) {
  struct file_case {
    std::vector<std::string> words;  // after the program name
    std::vector<bool> file;          // argument 0 included
  };
  const std::vector<file_case> cases = {
      {{"*.dbf"}, {false, true}},
      {{"-l", "*.dbf", "-r"}, {false, false, true, true}},
      {{"-r", "A*=B", "*.dbf"}, {false, false, false, true}},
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
  ASSERT_EQ(command.renames.size(), 2U);
  EXPECT_EQ(command.renames[0].old_name, "OBJECTID");
  EXPECT_EQ(command.renames[0].new_name, "F=ID");
  EXPECT_EQ(command.renames[1].old_name, " 2 ");
  EXPECT_EQ(command.renames[1].new_name, " X ");
}

}  // namespace
}  // namespace fieldmend
