// The command line of list2domain: `list2domain [-d delimiter] input_file`,
// and beside it the options --columns V,D[,S], --header, --xml,
// --definition-source TEXT, --help and --version, each recognised only as
// that whole argument.
//
// The scan keeps pointers into the argument vector and copies nothing, so the
// vector must outlive the scan's result. Delimiter names become one delimiter
// byte, or CSV reading; the usage text is written to whatever writer the
// caller hands over.
#ifndef LIST2DOMAIN_COMMAND_LINE_H_
#define LIST2DOMAIN_COMMAND_LINE_H_

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/program.h"
#include "list2domain/conversion.h"
#include "list2domain/csv_list.h"

namespace list2domain {

struct command_line {
  // True when the command line is incomplete and the usage text is due.
  bool usage = false;
  // The last argument that is neither the option nor its delimiter name.
  const char* input_path = nullptr;
  // The name after the last "-d" option, or "tab" when there is none.
  const char* delimiter_name = "tab";
  // The argument after the last --columns, or null.
  const char* columns = nullptr;
  // The argument after the last --definition-source, or null.
  const char* definition_source = nullptr;
  bool header = false;
  bool xml = false;
  // The first --help or --version, which outweighs everything else.
  kit::info_request info = kit::info_request::none;
};

// Scans argv[1] to argv[argc - 1]; any argument starting with the two bytes
// "-d" is the option and takes the next argument, whatever it holds, as the
// delimiter name. --columns and --definition-source take the next argument
// the same way; any of the three as the last argument asks for the usage
// text, unless --help or --version came before it.
// Requires: argv[1] to argv[argc - 1] are NUL-terminated strings.
command_line read_command_line(int argc, const char* const* argv);

// Which arguments name files, one flag per argument: those the scan takes as
// input paths, so neither an option nor the value after one.
// Requires: argv[1] to argv[argc - 1] are NUL-terminated strings.
std::vector<bool> file_arguments(int argc, char** argv);

// The delimiter byte for a name, matched whole and ignoring ASCII case; any
// name not in the table gives the tab. Never NUL, never a line feed.
char delimiter_for_name(std::string_view name);

// True when name selects CSV input: "csv", ignoring ASCII case.
bool is_csv_name(std::string_view name);

// The columns a --columns value names: two or three column numbers counted
// from 1, separated by commas, such as "2,3,4"; nullopt for anything else.
std::optional<csv_columns> read_columns(std::string_view text);

enum class settings_status {
  ok,
  bad_columns,          // a --columns value read_columns refuses
  columns_without_csv,  // --columns with a delimiter other than csv
};

// Fills *settings from a complete command line.
// Requires: line.usage is false.
settings_status settle_settings(const command_line& line,
                                conversion_settings* settings);

// Writes the one line that reports status to err; the --columns value is
// escaped when err is a terminal.
// Requires: status is not ok.
void write_settings_error(std::FILE* err, settings_status status,
                          const command_line& line);

// Writes the usage text, naming the program as program_name.
void write_usage(kit::block_writer& out, std::string_view program_name);

// Writes the help: the whole synopsis, every option on a line of its own,
// and the delimiter names.
void write_help(kit::block_writer& out, std::string_view program_name);

}  // namespace list2domain

#endif  // LIST2DOMAIN_COMMAND_LINE_H_
