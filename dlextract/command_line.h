// The command line of dlextract: `dlextract input_file`, and beside it
// `--help` and `--version`, each recognised only as that whole argument.
//
// The scan keeps a pointer into the argument vector and copies nothing, so
// the vector must outlive the scan's result.
#ifndef DLEXTRACT_COMMAND_LINE_H_
#define DLEXTRACT_COMMAND_LINE_H_

#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/program.h"

namespace dlextract {

// What the command line asks for.
struct command_line {
  // The first argument after the program name that is none of the options,
  // whatever it holds; any further argument is ignored. Null when there is
  // none: the usage text is due.
  const char* input_path = nullptr;
  // The first --help or --version, which outweighs everything else.
  kit::info_request info = kit::info_request::none;
};

// Reads the arguments after the program name.
// Requires: argv holds argc pointers.
command_line read_command_line(int argc, char** argv);

// Which arguments name files, one flag per argument: every one after the
// program name but the options, as a shell would expand them all.
std::vector<bool> file_arguments(int argc, char** argv);

// Writes the usage text, naming the program as program_name.
void write_usage(kit::block_writer& out, std::string_view program_name);

// Writes the help: the whole synopsis, and every option on a line of its
// own.
void write_help(kit::block_writer& out, std::string_view program_name);

}  // namespace dlextract

#endif  // DLEXTRACT_COMMAND_LINE_H_
