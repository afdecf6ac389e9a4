// The command line of cite2source: `cite2source [-p] input_file`, and the
// options beside it, `--xml`, `--any-style`, `--contribution TEXT`,
// `--help` and `--version`, each recognised only as that whole argument.
//
// The scan keeps a pointer into the argument vector and copies nothing, so
// the vector must outlive the scan's result.
#ifndef CITE2SOURCE_COMMAND_LINE_H_
#define CITE2SOURCE_COMMAND_LINE_H_

#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/program.h"

namespace cite2source {

// What the command line asks for.
struct command_line {
  bool paragraphs = false;
  // The last argument that is neither an option nor an option's value and
  // does not begin with "-p"; null when there is none.
  const char* input_path = nullptr;
  // --xml: <srcinfo> elements in place of the text blocks.
  bool xml = false;
  // --any-style: each reference read by the reader of the common styles.
  bool any_style = false;
  // The argument after the last --contribution; null when there is none.
  const char* contribution = nullptr;
  // --contribution was the last argument, with no text after it.
  bool contribution_missing = false;
  // The first --help or --version, which outweighs everything else.
  kit::info_request info = kit::info_request::none;
};

// Reads the arguments after the program name.
// Requires: argv holds argc pointers.
command_line read_command_line(int argc, char** argv);

// Which arguments name files, one flag per argument: every one after the
// program name but the options: those beginning with "-p", "--xml",
// "--any-style", "--contribution" with its text, "--help" and "--version".
// Requires: argv holds argc pointers.
std::vector<bool> file_arguments(int argc, char** argv);

// Writes the usage text, naming the program as program_name.
void write_usage(kit::block_writer& out, std::string_view program_name);

// Writes the help: the whole synopsis, and every option on a line of its
// own.
void write_help(kit::block_writer& out, std::string_view program_name);

}  // namespace cite2source

#endif  // CITE2SOURCE_COMMAND_LINE_H_
