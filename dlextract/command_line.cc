/*
 * Reads the arguments of a program that takes one input file, and writes its usage and help. Both
 * functions that walk argv put the same question to kit::info_request_of, so they agree on which
 * arguments are files.
 */
#include "dlextract/command_line.h"

namespace dlextract {

std::vector<bool> file_arguments(int argc, char** argv) {
  // Index 0, the program name, stays false.
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i) {
    file[static_cast<std::size_t>(i)] =
        kit::info_request_of(argv[i]) == kit::info_request::none;
  }
  return file;
}

// The first file and the first information request count; later ones are passed over. input_path
// points into argv, which must outlive the result.
command_line read_command_line(int argc, char** argv) {
  command_line result;
  for (int i = 1; i < argc; ++i) {
    const kit::info_request request = kit::info_request_of(argv[i]);
    if (request == kit::info_request::none) {
      if (result.input_path == nullptr)
        result.input_path = argv[i];
    } else if (result.info == kit::info_request::none) {
      result.info = request;
    }
  }
  return result;
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(" input_file\n");
}

void write_help(kit::block_writer& out, std::string_view program_name) {
  write_usage(out, program_name);
  out.write(
      "Writes the definition lists of an HTML file, tags dropped and terms "
      "marked\n"
      "with @@, to input_file.out.\n"
      "Options:\n"
      "  --help     show this help\n"
      "  --version  show the version\n");
}

}  // namespace dlextract
