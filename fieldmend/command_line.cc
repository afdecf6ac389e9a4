#include "fieldmend/command_line.h"

#include "fieldmend/rename_dialog.h"

namespace fieldmend {
namespace {

// True when argument is, as a whole, one of the options: --help, --version,
// or a group of the short options l, n and h, perhaps ended by r and the
// start of its value.
bool is_option(std::string_view argument) {
  if (argument == "--help" || argument == "--version")
    return true;
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-')
    return false;
  for (const char option : argument.substr(1)) {
    if (option == 'r')
      return true;
    if (option != 'l' && option != 'n' && option != 'h')
      return false;
  }
  return true;
}

// True when an argument before "--" is an option. Only then does an
// argument that looks like an option have to be one, so that a line that
// worked with the dialog before options came works the same.
bool holds_option(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--")
      return false;
    if (is_option(argument))
      return true;
  }
  return false;
}

bool ends_scan(const command_line& command) {
  return command.mode == run_mode::malformed ||
         command.mode == run_mode::help || command.mode == run_mode::version;
}

void fail(command_line& command, command_error error,
          std::string_view culprit) {
  command.mode = run_mode::malformed;
  command.error = error;
  command.culprit = culprit;
}

// The option an argument that begins with "-" fails on: the whole of a long
// one; in a group of short ones, its first letter that is none of them.
std::string_view unknown_part(std::string_view argument) {
  if (argument[1] == '-')
    return argument;
  std::size_t k = 1;
  while (k + 1 < argument.size() && is_option(argument.substr(0, k + 1)))
    ++k;
  return argument.substr(k, 1);
}

// Walks the arguments the way getopt does when it permutes them: short
// options may share one argument ("-nr"), -r takes the rest of its argument
// or the next one, and an argument that is no option is a table wherever it
// stands.
class scanner {
 public:
  scanner(int argc, char** argv) : argc_(argc), argv_(argv) {}

  void read_options(command_line& command) {
    int i = 1;
    while (i < argc_ && !ends_scan(command)) {
      const std::string_view argument = argv_[i];
      if (argument == "--") {
        add_tables(command, i + 1);
        return;
      }
      if (argument.size() < 2 || argument[0] != '-') {
        command.tables.push_back(i);
        ++i;
      } else {
        i = read_argument(command, i);
      }
    }
  }

  // The command line without options: the table is the first argument, and
  // the rest is ignored; after a first "--", every argument is a table, of
  // which the dialog takes the first.
  void read_table(command_line& command) {
    if (argc_ < 2)
      return;
    const std::string_view first = argv_[1];
    if (first == "--") {
      add_tables(command, 2);
    } else if (first.size() >= 2 && first[0] == '-') {
      fail(command, command_error::unknown_option, unknown_part(first));
    } else {
      command.tables.push_back(1);
    }
  }

 private:
  void add_tables(command_line& command, int from) const {
    for (int i = from; i < argc_; ++i)
      command.tables.push_back(i);
  }

  // Reads the options of argv[i]; returns the index of the next argument.
  int read_argument(command_line& command, int i) {
    const std::string_view argument = argv_[i];
    if (argument == "--help") {
      command.mode = run_mode::help;
      return i + 1;
    }
    if (argument == "--version") {
      command.mode = run_mode::version;
      return i + 1;
    }
    if (argument[1] == '-') {
      fail(command, command_error::unknown_option, argument);
      return i + 1;
    }
    for (std::size_t k = 1; k < argument.size(); ++k) {
      const char option = argument[k];
      if (option == 'r')
        return read_rename(command, i, argument.substr(k + 1));
      if (!read_flag(command, option, argument.substr(k, 1)))
        break;
    }
    return i + 1;
  }

  // False when the scan stops at this option.
  static bool read_flag(command_line& command, char option,
                        std::string_view culprit) {
    switch (option) {
      case 'h':
        command.mode = run_mode::help;
        return false;
      case 'l':
        command.mode = run_mode::list;
        return true;
      case 'n':
        command.dry_run = true;
        return true;
      default:
        fail(command, command_error::unknown_option, culprit);
        return false;
    }
  }

  // -r with its argument attached (attached) or in argv[i + 1].
  int read_rename(command_line& command, int i, std::string_view attached) {
    std::string_view text = attached;
    if (text.empty()) {
      if (i + 1 >= argc_) {
        fail(command, command_error::missing_rename, {});
        return i + 1;
      }
      text = argv_[++i];
    }
    rename_request request;
    if (parse_rename_request(text, request)) {
      command.renames.push_back(request);
    } else {
      fail(command, command_error::malformed_rename, text);
    }
    return i + 1;
  }

  int argc_;
  char** argv_;
};

// The mode of a command line whose options were read without error.
void settle_mode(command_line& command) {
  const bool listing = command.mode == run_mode::list;
  const bool tables = !command.tables.empty();
  command.error = command_error::none;
  if (listing && !command.renames.empty()) {
    command.error = command_error::list_with_renames;
  } else if (command.dry_run && command.renames.empty()) {
    command.error = command_error::dry_run_alone;
  } else if ((listing || !command.renames.empty()) && !tables) {
    command.error = command_error::no_table;
  }
  if (command.error != command_error::none) {
    command.mode = run_mode::malformed;
  } else if (!listing) {
    command.mode = !command.renames.empty() ? run_mode::rename
                   : tables                 ? run_mode::dialog
                                            : run_mode::usage;
  }
}

// The usage lines of the options, after the usage text.
void write_option_forms(kit::block_writer& out, std::string_view program_name) {
  out.write("   or: ");
  out.write(program_name);
  out.write(" -l TABLE...\n   or: ");
  out.write(program_name);
  out.write(" [-n] -r OLD=NEW [-r OLD=NEW]... TABLE...\n   or: ");
  out.write(program_name);
  out.write(" -h | --help | --version\n");
}

void write_option_list(kit::block_writer& out) {
  out.write(
      "Options (anywhere before --):\n"
      "  -l          list the fields of each table; no dialog, nothing "
      "written\n"
      "  -r OLD=NEW  rename field OLD (number or name) to NEW; repeat for "
      "more\n"
      "  -n          with -r: check and report the renames, but write "
      "nothing\n"
      "  -h, --help  show this help\n"
      "  --version   show the version\n"
      "  --          end of the options, for a table whose name begins with "
      "-\n");
}

void write_error_line(kit::block_writer& out, const command_line& command) {
  switch (command.error) {
    case command_error::unknown_option:
      out.write("Error: unknown option ");
      out.write(command.culprit.size() == 1 ? "-" : "");
      out.write(command.culprit);
      break;
    case command_error::missing_rename:
      out.write("Error: -r needs an argument OLD=NEW");
      break;
    case command_error::malformed_rename:
      out.write("Error: -r ");
      out.write(command.culprit);
      out.write(": not of the form OLD=NEW");
      break;
    case command_error::no_table:
      out.write("Error: no table given");
      break;
    case command_error::dry_run_alone:
      out.write("Error: -n goes only with -r");
      break;
    case command_error::list_with_renames:
      out.write("Error: -l and -r do not go together");
      break;
    case command_error::none:
      break;
  }
  out.write('\n');
}

}  // namespace

command_line read_command_line(int argc, char** argv) {
  command_line command;
  scanner scan(argc, argv);
  if (holds_option(argc, argv)) {
    scan.read_options(command);
  } else {
    scan.read_table(command);
  }
  if (!ends_scan(command))
    settle_mode(command);
  return command;
}

std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (const int i : read_command_line(argc, argv).tables)
    file[static_cast<std::size_t>(i)] = true;
  return file;
}

void write_help(kit::block_writer& out, std::string_view program_name) {
  write_usage(out, program_name);
  write_option_forms(out, program_name);
  write_option_list(out);
}

void write_command_error(kit::block_writer& out, const command_line& command,
                         std::string_view program_name) {
  write_error_line(out, command);
  write_usage_text(out, program_name);
  write_option_forms(out, program_name);
}

}  // namespace fieldmend
