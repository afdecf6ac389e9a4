#include "fieldmend/command_line.h"

#include "fieldmend/rename_dialog.h"

namespace fieldmend {
namespace {

// Walks the arguments the way getopt does: short options may share one
// argument ("-nr"), and -r takes the rest of its argument or the next one.
class scanner {
 public:
  scanner(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Reads the options; command.first_table is the first argument after them.
  void read_options(command_line& command) {
    int i = 1;
    while (i < argc_ && command.mode != run_mode::malformed &&
           command.mode != run_mode::help) {
      const std::string_view argument = argv_[i];
      if (argument == "--") {
        ++i;
        break;
      }
      if (argument.size() < 2 || argument[0] != '-')
        break;
      i = read_argument(command, i);
    }
    // A process started without even argument 0 has no table either.
    command.first_table = i < argc_ ? i : argc_;
  }

 private:
  // Reads the options of argv[i]; returns the index of the next argument.
  int read_argument(command_line& command, int i) {
    const std::string_view argument = argv_[i];
    if (argument == "--help") {
      command.mode = run_mode::help;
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

  static void fail(command_line& command, command_error error,
                   std::string_view culprit) {
    command.mode = run_mode::malformed;
    command.error = error;
    command.culprit = culprit;
  }

  int argc_;
  char** argv_;
};

// The mode of a command line whose options were read without error.
void settle_mode(command_line& command, int argc) {
  const bool listing = command.mode == run_mode::list;
  const bool tables = command.first_table < argc;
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
  out.write(" [-n] -r OLD=NEW [-r OLD=NEW]... TABLE...\n");
}

void write_option_list(kit::block_writer& out) {
  out.write(
      "Options (before the tables):\n"
      "  -l          list the fields of each table; no dialog, nothing "
      "written\n"
      "  -r OLD=NEW  rename field OLD (its number or its current name) to "
      "NEW;\n"
      "              repeat for more; a table gets all its renames or none\n"
      "  -n          with -r: check and report the renames, but write "
      "nothing\n"
      "  -h, --help  show this help\n"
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
  scanner(argc, argv).read_options(command);
  if (command.mode != run_mode::malformed && command.mode != run_mode::help)
    settle_mode(command, argc);
  return command;
}

std::vector<bool> file_arguments(int argc, char** argv) {
  const int first_table = read_command_line(argc, argv).first_table;
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = first_table > 0 ? first_table : 1; i < argc; ++i)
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
