#include "cite2source/command_line.h"

#include <cstring>

namespace cite2source {

std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contribution") == 0) {
      ++i;  // its text is no file name, whatever it holds
    } else {
      file[static_cast<std::size_t>(i)] =
          !(argv[i][0] == '-' && argv[i][1] == 'p') &&
          std::strcmp(argv[i], "--xml") != 0 &&
          std::strcmp(argv[i], "--any-style") != 0;
    }
  }
  return file;
}

command_line read_command_line(int argc, char** argv) {
  command_line result;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--xml") == 0) {
      result.xml = true;
    } else if (std::strcmp(argv[i], "--any-style") == 0) {
      result.any_style = true;
    } else if (std::strcmp(argv[i], "--contribution") == 0) {
      // The next argument is the text, whatever it looks like.
      if (i + 1 < argc) {
        result.contribution = argv[++i];
      } else {
        result.contribution_missing = true;
      }
    } else if (argv[i][0] == '-' && argv[i][1] == 'p') {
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
