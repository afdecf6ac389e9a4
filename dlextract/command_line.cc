#include "dlextract/command_line.h"

namespace dlextract {

std::vector<bool> file_arguments(int argc, char** /*argv*/) {
  std::vector<bool> file(static_cast<std::size_t>(argc), true);
  if (argc > 0)
    file[0] = false;
  return file;
}

command_line read_command_line(int argc, char** argv) {
  command_line result;
  if (argc >= 2)
    result.input_path = argv[1];
  return result;
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(" input_file\n");
}

}  // namespace dlextract
