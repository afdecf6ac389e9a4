/*
 * Turns the argument vector into a command_line and writes the usage, help and error texts. One
 * scan walks the arguments, looks options up in a table, records their values and returns the
 * index of the table file; read_command_line then settles the action from what the scan left. The
 * first error ends the scan and is the one reported. file_arguments repeats the scan on a
 * command_line of its own, so both agree on which argument is the table.
 */
#include "table2attr/command_line.h"

#include <array>
#include <optional>

#include "common/char_class.h"

namespace table2attr {
namespace {

// Far beyond any useful list, and far from overflow.
constexpr std::size_t max_values_limit = 1000000000;

// Accepts digits alone, so a sign, a blank or an empty text gives nullopt. The limit has ten
// digits and longer text is refused before it is summed: "0000000020" gives 20, but one more
// leading zero is refused. "1000000001" passes the length check and fails the last one.
std::optional<std::size_t> read_count(std::string_view text) {
  if (text.empty() || text.size() > 10)
    return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (!kit::is_digit(c))
      return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  if (count > max_values_limit)
    return std::nullopt;
  return count;
}

enum class option_id {
  xml,
  max_values,
  domains,
  entity_definition,
  definition_source,
  help,
  version,
};

struct option_name {
  std::string_view name;
  option_id id;
  // Decides whether "=" may follow the name and whether the next argument is used up as the value.
  bool takes_value;
};

constexpr std::array<option_name, 7> options = {{
    {"--xml", option_id::xml, false},
    {"--max-values", option_id::max_values, true},
    {"--domains", option_id::domains, true},
    {"--entity-definition", option_id::entity_definition, true},
    {"--definition-source", option_id::definition_source, true},
    {"--help", option_id::help, false},
    {"--version", option_id::version, false},
}};

// The option argument names, up to any "=", or null.
const option_name* find_option(std::string_view argument) {
  // Without "=", find returns npos and substr keeps the whole argument. The name must then match
  // in full; a shortened one is unknown.
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const option_name& option : options) {
    if (option.name == name)
      return &option;
  }
  return nullptr;
}

// The malformed action set here is also what stops the loop in scan.
void fail(command_line& command, std::string_view error,
          std::string_view culprit) {
  command.action = command_action::malformed;
  command.error = error;
  command.culprit = culprit;
}

// Takes the value of an option; false when the command line ends.
void take_value(command_line& command, option_id id, std::string_view value) {
  switch (id) {
    case option_id::max_values:
      if (const auto count = read_count(value)) {
        // A repeated option overwrites its earlier value, whereas --domains adds to a list.
        command.max_values = *count;
      } else {
        fail(command, "--max-values takes a whole number, not ", value);
      }
      return;
    case option_id::domains: {
      const std::size_t equals = value.find('=');
      // The first "=" splits the value, so "CODE=a=b.csv" names the field CODE and the list
      // "a=b.csv". Either side left empty, or no "=" at all, is an error.
      if (equals == 0 || equals == std::string_view::npos ||
          equals + 1 == value.size()) {
        fail(command, "--domains takes FIELD=LIST, not ", value);
      } else {
        command.domains.push_back(
            {value.substr(0, equals), value.substr(equals + 1)});
      }
      return;
    }
    case option_id::entity_definition:
      command.entity_definition = value;
      return;
    case option_id::definition_source:
      command.definition_source = value;
      return;
    default:
      return;
  }
}

// Reads the options and the table; returns the index of the table in argv,
// or 0 when there is none.
int scan(int argc, char** argv, command_line& command) {
  // Index 0 is the program's own name, so it is free to mean that no table was found.
  int table = 0;
  bool options_end = false;
  for (int i = 1; i < argc && command.action != command_action::malformed;
       ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" and an empty argument are too short to be options and count as the table, as does
    // whatever follows "--".
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      if (table != 0) {
        fail(command, "more than one table given: ", argument);
        break;
      }
      table = i;
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const option_name* option = find_option(argument);
    const bool attached = argument.find('=') != std::string_view::npos;
    if (option == nullptr || (attached && !option->takes_value)) {
      fail(command, "unknown option ", argument);
      break;
    }
    // Help and version end the scan at once, so a fault further on goes unnoticed, while one
    // further left has already ended it. They return 0 even when a table came first. The continue
    // for --xml goes on with the next argument; the break merely leaves the switch for the code
    // that fetches a value.
    switch (option->id) {
      case option_id::help:
        command.action = command_action::help;
        return 0;
      case option_id::version:
        command.action = command_action::version;
        return 0;
      case option_id::xml:
        command.xml = true;
        continue;
      default:
        break;
    }
    if (attached) {
      // Cuts at the first "=" only: "--domains=CODE=codes.csv" passes on "CODE=codes.csv". Nothing
      // behind the "=" is an empty value, not a missing one.
      take_value(command, option->id, argument.substr(argument.find('=') + 1));
    } else if (i + 1 < argc) {
      // The next argument is the value whatever it looks like, so "--max-values --xml" fails on
      // "--xml" as a number. Advancing i keeps it from being read again as an option or table.
      take_value(command, option->id, argv[++i]);
    } else {
      fail(command, "a value must follow ", argument);
    }
  }
  return table;
}

}  // namespace

command_line read_command_line(int argc, char** argv) {
  command_line command;
  const int table = scan(argc, argv, command);
  // Still usage means that the scan met neither help, version nor an error. With no arguments it
  // stays so; options without a table, such as "--xml" alone, are an error.
  if (command.action != command_action::usage)
    return command;
  if (table != 0) {
    command.action = command_action::run;
    command.table = argv[table];
  } else if (argc > 1) {
    fail(command, "no table given", {});
  }
  return command;
}

// Marks the table's index and leaves the rest false. A table found before a later error is still
// marked; with help or version none is.
std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc > 0 ? argc : 0), false);
  command_line command;
  const int table = scan(argc, argv, command);
  if (table != 0)
    file[static_cast<std::size_t>(table)] = true;
  return file;
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(
      " [--xml] [--max-values N] [--domains FIELD=LIST]..."
      " [--entity-definition TEXT] [--definition-source TEXT] TABLE\n");
}

void write_help(kit::block_writer& out, std::string_view program_name) {
  write_usage(out, program_name);
  // The defaults in brackets are plain text, so a change to a default has to be repeated here.
  out.write(
      "Drafts the CSDGM Detailed_Description of a DBF or CSV table from its\n"
      "fields and values.\n"
      "Options:\n"
      "  --xml                     write the <detailed> element, not the "
      "text form\n"
      "  --max-values N            enumerate a text field of at most N "
      "values (20; 0 never)\n"
      "  --domains FIELD=LIST      take FIELD's values from the code list "
      "LIST; repeatable\n"
      "  --entity-definition TEXT  the table's definition (Unknown)\n"
      "  --definition-source TEXT  the source of every definition "
      "(Producer defined)\n"
      "  --help                    show this help\n"
      "  --version                 show the version\n"
      "  --                        end of the options, for a table whose "
      "name begins with -\n");
}

void write_command_error(kit::block_writer& out, const command_line& command,
                         std::string_view program_name) {
  // Error and culprit are joined with nothing between, which is why messages that name a culprit
  // end in a blank.
  out.write("Error: ");
  out.write(command.error);
  out.write(command.culprit);
  out.write('\n');
  write_usage(out, program_name);
}

}  // namespace table2attr
