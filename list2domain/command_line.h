// The command line of list2domain: `list2domain [-d delimiter] input_file`.
//
// The scan keeps pointers into the argument vector and copies nothing, so the
// vector must outlive the scan's result. Delimiter names become one delimiter
// byte; the usage text is written to whatever writer the caller hands over.
#ifndef LIST2DOMAIN_COMMAND_LINE_H_
#define LIST2DOMAIN_COMMAND_LINE_H_

#include <string_view>
#include <vector>

#include "common/block_writer.h"

namespace list2domain {

struct command_line {
  // True when the command line is incomplete and the usage text is due.
  bool usage = false;
  // The last argument that is neither the option nor its delimiter name.
  const char* input_path = nullptr;
  // The name after the last "-d" option, or "tab" when there is none.
  const char* delimiter_name = "tab";
};

// Scans argv[1] to argv[argc - 1]; any argument starting with the two bytes
// "-d" is the option and takes the next argument, whatever it holds, as the
// delimiter name.
// Requires: argv[1] to argv[argc - 1] are NUL-terminated strings.
command_line read_command_line(int argc, const char* const* argv);

// Which arguments name files, one flag per argument: those the scan takes as
// input paths, so neither the option nor the delimiter name after it.
// Requires: argv[1] to argv[argc - 1] are NUL-terminated strings.
std::vector<bool> file_arguments(int argc, char** argv);

// The delimiter byte for a name, matched whole and ignoring ASCII case; any
// name not in the table gives the tab. Never NUL, never a line feed.
char delimiter_for_name(std::string_view name);

// Writes the usage text, naming the program as program_name.
void write_usage(kit::block_writer& out, std::string_view program_name);

}  // namespace list2domain

#endif  // LIST2DOMAIN_COMMAND_LINE_H_
