#include "list2domain/command_line.h"

#include <array>
#include <cstring>

#include "common/case_compare.h"

namespace list2domain {
namespace {

struct named_delimiter {
  std::string_view name;
  char delimiter;
};

// "other" has no character of its own in its name; the comma is the
// separator such lists most often use when they use none of the others.
constexpr std::array<named_delimiter, 6> delimiter_names = {{
    {"tab", '\t'},
    {"space", ' '},
    {"colon", ':'},
    {"equal", '='},
    {"hyphen", '-'},
    {"other", ','},
}};

constexpr char default_delimiter = '\t';

bool is_delimiter_option(const char* argument) {
  return std::strncmp(argument, "-d", 2) == 0;
}

}  // namespace

std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i) {
    if (is_delimiter_option(argv[i])) {
      ++i;
    } else {
      file[static_cast<std::size_t>(i)] = true;
    }
  }
  return file;
}

command_line read_command_line(int argc, const char* const* argv) {
  command_line result;
  if (argc < 2) {
    result.usage = true;
    return result;
  }
  for (int i = 1; i < argc; ++i) {
    if (!is_delimiter_option(argv[i])) {
      result.input_path = argv[i];
      continue;
    }
    if (i + 1 == argc) {
      result.usage = true;
      return result;
    }
    result.delimiter_name = argv[++i];
  }
  if (result.input_path == nullptr) {
    result.usage = true;
  }
  return result;
}

char delimiter_for_name(std::string_view name) {
  for (const named_delimiter& row : delimiter_names) {
    if (kit::equal_ignore_case(name, row.name)) {
      return row.delimiter;
    }
  }
  return default_delimiter;
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(
      " [-d delimiter] input_file\n"
      "  Options: -d specifies the character separating a value\n"
      "    from its meaning.  Tab is the default, so if your\n"
      "    values are separated from the meanings by a colon,\n"
      "    for example, use \"-d colon\" (don't include quotes).\n");
}

}  // namespace list2domain
