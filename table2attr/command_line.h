// The command line of table2attr:
//   table2attr [--xml] [--max-values N] [--domains FIELD=LIST]...
//              [--entity-definition TEXT] [--definition-source TEXT] TABLE
// Options stand anywhere before "--", as getopt permutes them; an option's
// value follows it as the next argument or after "=" in the same one.
//
// The result holds views into argv, which must outlive it.
#ifndef TABLE2ATTR_COMMAND_LINE_H_
#define TABLE2ATTR_COMMAND_LINE_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/block_writer.h"

namespace table2attr {

inline constexpr std::size_t default_max_values = 20;

struct domain_option {
  std::string_view field;
  std::string_view list;
};

enum class command_action {
  run,
  help,       // --help
  version,    // --version
  usage,      // no table: the usage text
  malformed,  // error says what is wrong
};

struct command_line {
  command_action action = command_action::usage;
  bool xml = false;
  std::size_t max_values = default_max_values;
  std::vector<domain_option> domains;  // in the order given
  std::string_view entity_definition;
  std::string_view definition_source;
  const char* table = nullptr;
  std::string_view error;    // what is wrong, for malformed
  std::string_view culprit;  // the argument it is wrong about
};

// Scans argv[1] to argv[argc - 1]. Stops at the first error, and at --help
// and --version.
// Requires: argv[0] to argv[argc - 1] are NUL-terminated strings.
command_line read_command_line(int argc, char** argv);

// Which arguments name files, one flag per argument: the table.
std::vector<bool> file_arguments(int argc, char** argv);

// Writes the usage line.
void write_usage(kit::block_writer& out, std::string_view program_name);

// Writes the usage line, what the program does and one line per option.
void write_help(kit::block_writer& out, std::string_view program_name);

// Writes the line that says what is wrong, then the usage line.
// Requires: command.action is malformed.
void write_command_error(kit::block_writer& out, const command_line& command,
                         std::string_view program_name);

}  // namespace table2attr

#endif  // TABLE2ATTR_COMMAND_LINE_H_
