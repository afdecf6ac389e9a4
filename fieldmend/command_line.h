// The command line of fieldmend. The options stand anywhere before "--",
// which ends them, as getopt permutes them: every other argument is a
// table. A command line without any option runs the dialog on its first
// argument and ignores the rest, as it always has; -l lists tables, -r
// renames fields in them, -n makes the renames a dry run.
//
// The result holds views into argv, which must outlive it.
#ifndef FIELDMEND_COMMAND_LINE_H_
#define FIELDMEND_COMMAND_LINE_H_

#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "fieldmend/field_rename.h"

namespace fieldmend {

enum class run_mode {
  usage,      // no table and no option: the usage text, status 0
  help,       // -h or --help
  version,    // --version
  dialog,     // a table and no option
  list,       // -l
  rename,     // -r, with or without -n
  malformed,  // error says what is wrong
};

enum class command_error {
  none,
  unknown_option,     // culprit: the option, without its "-" when short
  missing_rename,     // -r ends the command line
  malformed_rename,   // culprit: the argument of -r
  no_table,           // options but no table
  dry_run_alone,      // -n without -r
  list_with_renames,  // -l and -r together
};

struct command_line {
  run_mode mode = run_mode::usage;
  bool dry_run = false;
  std::vector<rename_request> renames;  // in the order given
  std::vector<int> tables;              // indexes in argv, in their order
  command_error error = command_error::none;
  std::string_view culprit;
};

// Scans argv as described above. Stops at the first error, and at -h,
// --help or --version.
// Requires: argv[0] to argv[argc - 1] are NUL-terminated strings.
command_line read_command_line(int argc, char** argv);

// Which arguments name files, one flag per argument: the tables.
// Requires: as read_command_line.
std::vector<bool> file_arguments(int argc, char** argv);

// Writes the banner, the usage text, the usage lines of the options and a
// list of the options, one line each.
void write_help(kit::block_writer& out, std::string_view program_name);

// Writes one line naming what is wrong with the command line, then the
// usage text and the usage lines of the options.
// Requires: command.mode is malformed.
void write_command_error(kit::block_writer& out, const command_line& command,
                         std::string_view program_name);

}  // namespace fieldmend

#endif  // FIELDMEND_COMMAND_LINE_H_
