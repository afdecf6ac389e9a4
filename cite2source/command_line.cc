#include "cite2source/command_line.h"

namespace cite2source {

std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i)
    file[static_cast<std::size_t>(i)] =
        !(argv[i][0] == '-' && argv[i][1] == 'p');
  return file;
}

command_line read_command_line(int argc, char** argv) {
  command_line result;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] == 'p') {
      result.paragraphs = true;
    } else {
      result.input_path = argv[i];
    }
  }
  return result;
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(
      " [-p] input_file\n"
      "  Options: -p means \"paragraphs\"\n"
      "    If you have one reference on each line, don't use the -p flag.\n"
      "    Use the -p flag if references take several lines, each one\n"
      "    separated from the others by one or more blank lines.\n");
}

}  // namespace cite2source
