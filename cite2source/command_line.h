// The command line of cite2source: `cite2source [-p] input_file`.
//
// The scan keeps a pointer into the argument vector and copies nothing, so
// the vector must outlive the scan's result.
#ifndef CITE2SOURCE_COMMAND_LINE_H_
#define CITE2SOURCE_COMMAND_LINE_H_

#include <cstdio>

namespace cite2source {

// What the command line asks for.
struct command_line {
  bool paragraphs = false;
  // The last argument that does not begin with "-p"; null when there is none.
  const char* input_path = nullptr;
};

// Reads the arguments after the program name.
// Requires: argv holds argc pointers.
command_line read_command_line(int argc, char** argv);

// Writes the usage text, with program_name (null reads as "cite2source").
void write_usage(std::FILE* err, const char* program_name);

}  // namespace cite2source

#endif  // CITE2SOURCE_COMMAND_LINE_H_
