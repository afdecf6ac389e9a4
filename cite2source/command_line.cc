/*
 * Two independent scans walk the same argument vector: one fills a command_line with what was
 * asked for, the other flags the arguments that name files. They have to agree on what counts as
 * an option, so both use the same "-p" test and both step over the text after --contribution; an
 * option added to one needs adding to the other. The two writers at the end only send fixed text
 * around the program name to a block_writer and leave flushing to the caller.
 */
#include "cite2source/command_line.h"

#include <cstring>
#include <string_view>

namespace cite2source {

namespace {

// The second character is read only after a '-', so an empty argument stops at its terminating
// NUL. A lone "-" is no match, while "-pages.txt" is one.
bool is_paragraph_option(const char* argument) {
  return argument[0] == '-' && argument[1] == 'p';
}

}  // namespace

std::vector<bool> file_arguments(int argc, char** argv) {
  // Slot 0, the program name, keeps its false because the loop starts at 1.
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--contribution") {
      // When --contribution comes last, this moves i to argc and the loop simply ends.
      ++i;  // its text is no file name, whatever it holds
    } else {
      file[static_cast<std::size_t>(i)] =
          !is_paragraph_option(argv[i]) && argument != "--xml" &&
          argument != "--any-style" &&
          kit::info_request_of(argument) == kit::info_request::none;
    }
  }
  return file;
}

command_line read_command_line(int argc, char** argv) {
  command_line result;
  for (int i = 1; i < argc; ++i) {
    const kit::info_request info = kit::info_request_of(argv[i]);
    if (info != kit::info_request::none) {
      // Only the first request is kept: "--version --help" yields version.
      if (result.info == kit::info_request::none)
        result.info = info;
    } else if (std::strcmp(argv[i], "--xml") == 0) {
      result.xml = true;
    } else if (std::strcmp(argv[i], "--any-style") == 0) {
      result.any_style = true;
    } else if (std::strcmp(argv[i], "--contribution") == 0) {
      // The next argument is the text, whatever it looks like.
      if (i + 1 < argc) {
        // Advancing i here keeps the text from being read as an option: after "--contribution -p",
        // paragraphs stays false.
        result.contribution = argv[++i];
      } else {
        // An earlier text survives this: "--contribution a --contribution" leaves "a" in
        // contribution and sets the flag too.
        result.contribution_missing = true;
      }
    } else if (is_paragraph_option(argv[i])) {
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

void write_help(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(
      " [-p] [--xml] [--any-style] [--contribution TEXT] input_file\n"
      "Prints a CSDGM Source_Information block for each reference of the "
      "file.\n"
      "Options:\n"
      "  -p                   one reference per paragraph, not per line\n"
      "  --xml                write <srcinfo> elements instead of text "
      "blocks\n"
      "  --any-style          read references in any common author-year "
      "style\n"
      "  --contribution TEXT  the Source_Contribution of every reference\n"
      "  --help               show this help\n"
      "  --version            show the version\n");
}

}  // namespace cite2source
