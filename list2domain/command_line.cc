/*
 * Turns the argument vector into the settings a conversion runs with, and writes the messages that
 * go with it. read_command_line walks the arguments once from left to right and keeps pointers to
 * the words it picks; settle_settings then makes a delimiter, a CSV choice and column numbers of
 * them, once usage is known to be false. file_arguments repeats the walk to flag the paths, so an
 * option added to one walk has to be added to the other. The delimiter table serves both the
 * lookup and the help text.
 */
#include "list2domain/command_line.h"

#include <array>
#include <cstring>

#include "common/case_compare.h"
#include "common/char_class.h"
#include "common/terminal_text.h"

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

// Two bytes decide, so "-d:" and "-dcolon" count as the bare option and what follows the d is
// ignored. "--definition-source" does not match, as its second byte is a dash.
bool is_delimiter_option(const char* argument) {
  return std::strncmp(argument, "-d", 2) == 0;
}

// The options whose value is the next argument, whatever it holds.
bool takes_value(const char* argument) {
  // The long names must match whole: "--columns=2,3" takes no value and ends up as a path.
  const std::string_view whole = argument;
  return is_delimiter_option(argument) || whole == "--columns" ||
         whole == "--definition-source";
}

// A column number is at most this many digits, which keeps it far from any
// overflow and beyond any spreadsheet's width.
constexpr std::size_t column_digits_max = 9;

// Reads one column number from the front of text, and the comma after it
// when there is one.
std::optional<std::size_t> take_column(std::string_view* text) {
  std::size_t number = 0;
  std::size_t digits = 0;
  // A long run of digits may wrap number, which is well defined for an unsigned type; the digit
  // count below refuses such a run before number is used.
  while (digits < text->size() && kit::is_digit((*text)[digits])) {
    number = number * 10 + static_cast<std::size_t>((*text)[digits] - '0');
    ++digits;
  }
  // Leading zeros count as digits, so "007" gives 7 but ten digits are refused even if most are
  // zeros. Zero itself is refused because columns count from 1.
  if (digits == 0 || digits > column_digits_max || number == 0) {
    return std::nullopt;
  }
  text->remove_prefix(digits);
  // The comma goes with the number before it, so one with nothing after it is an error here. Any
  // other character stays in text and makes the next call fail, as the semicolon in "1;2" does.
  if (!text->empty() && text->front() == ',') {
    text->remove_prefix(1);
    if (text->empty()) {
      return std::nullopt;
    }
  }
  return number;
}

}  // namespace

// Flags the same words read_command_line would store as input_path, earlier ones included.
// Argument 0 stays false, and an option in last place merely steps i past the end.
std::vector<bool> file_arguments(int argc, char** argv) {
  std::vector<bool> file(static_cast<std::size_t>(argc), false);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (takes_value(argv[i])) {
      ++i;  // the value is no file name, whatever it holds
    } else if (argument != "--header" && argument != "--xml" &&
               kit::info_request_of(argument) == kit::info_request::none) {
      file[static_cast<std::size_t>(i)] = true;
    }
  }
  return file;
}

command_line read_command_line(int argc, const char* const* argv) {
  command_line result;
  // Returns before argv is touched, so a count of 0 may come with a null vector.
  if (argc < 2) {
    result.usage = true;
    return result;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const kit::info_request info = kit::info_request_of(argument);
    if (info != kit::info_request::none) {
      // The first request wins, but the scan goes on. An option's value is skipped further down,
      // so "-d --help" does not ask for help.
      if (result.info == kit::info_request::none)
        result.info = info;
      continue;
    }
    if (argument == "--header") {
      result.header = true;
      continue;
    }
    if (argument == "--xml") {
      result.xml = true;
      continue;
    }
    // Picks the member the next argument will fill; null means the word is a path. Later options
    // and paths overwrite earlier ones.
    const char** value = is_delimiter_option(argv[i]) ? &result.delimiter_name
                         : argument == "--columns"    ? &result.columns
                         : argument == "--definition-source"
                             ? &result.definition_source
                             : nullptr;
    if (value == nullptr) {
      result.input_path = argv[i];
      continue;
    }
    // The result keeps what was found so far, so an earlier --help still stands in info.
    if (i + 1 == argc) {
      result.usage = true;
      return result;
    }
    *value = argv[++i];
  }
  // This also holds for --help alone, so a caller has to look at info before usage.
  if (result.input_path == nullptr) {
    result.usage = true;
  }
  return result;
}

// "csv" is not in the table and gives the tab as well; is_csv_name is what tells it apart.
char delimiter_for_name(std::string_view name) {
  for (const named_delimiter& row : delimiter_names) {
    if (kit::equal_ignore_case(name, row.name)) {
      return row.delimiter;
    }
  }
  return default_delimiter;
}

bool is_csv_name(std::string_view name) {
  return kit::equal_ignore_case(name, "csv");
}

// Each call eats one number and its comma: "2,3,4" leaves "3,4", then "4", then nothing.
std::optional<csv_columns> read_columns(std::string_view text) {
  const std::optional<std::size_t> value = take_column(&text);
  const std::optional<std::size_t> definition =
      value ? take_column(&text) : std::nullopt;
  if (!definition) {
    return std::nullopt;
  }
  // A source of 0 means none was given; it cannot clash with a typed number, since take_column
  // refuses 0.
  csv_columns columns{*value, *definition, 0};
  if (!text.empty()) {
    const std::optional<std::size_t> source = take_column(&text);
    // Text left after the third number, as in "1,2,3,4", makes the whole value invalid.
    if (!source || !text.empty()) {
      return std::nullopt;
    }
    columns.source = *source;
  }
  return columns;
}

// The columns are written last, so on an error they keep their old value although the other
// members are already set. A malformed --columns is reported before a missing csv: "0,1" without
// -d csv gives bad_columns.
settings_status settle_settings(const command_line& line,
                                conversion_settings* settings) {
  settings->csv = is_csv_name(line.delimiter_name);
  settings->delimiter = delimiter_for_name(line.delimiter_name);
  settings->header = line.header;
  settings->xml = line.xml;
  // Without the option the text already in *settings stays.
  if (line.definition_source != nullptr) {
    settings->definition_source = line.definition_source;
  }
  if (line.columns == nullptr) {
    return settings_status::ok;
  }
  const std::optional<csv_columns> columns = read_columns(line.columns);
  if (!columns) {
    return settings_status::bad_columns;
  }
  if (!settings->csv) {
    return settings_status::columns_without_csv;
  }
  settings->columns = *columns;
  return settings_status::ok;
}

void write_settings_error(std::FILE* err, settings_status status,
                          const command_line& line) {
  switch (status) {
    case settings_status::bad_columns:
      // The status arises only from a --columns value that was present, so line must be the one
      // settle_settings was given; its columns are then not null.
      std::fprintf(
          err,
          "Error: --columns %s: give two or three column numbers "
          "from 1, such as 2,3,4\n",
          kit::shown_text(line.columns, kit::display_for(err)).c_str());
      return;
    case settings_status::columns_without_csv:
      std::fputs("Error: --columns needs -d csv\n", err);
      return;
    case settings_status::ok:
      return;
  }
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

void write_help(kit::block_writer& out, std::string_view program_name) {
  out.write("Usage: ");
  out.write(program_name);
  out.write(
      " [-d delimiter] [--columns V,D[,S]] [--header] [--xml]\n"
      "         [--definition-source TEXT] input_file\n"
      "Prints a CSDGM Enumerated_Domain block for each line of a code "
      "list.\n"
      "Options:\n"
      "  -d delimiter              the delimiter, by one of the names below\n"
      "  --columns V,D[,S]         with -d csv: the columns of value, "
      "definition, source\n"
      "  --header                  the first entry names the columns; no "
      "block for it\n"
      "  --xml                     write <attrdomv> elements instead of text "
      "blocks\n"
      "  --definition-source TEXT  the source of every entry whose source is "
      "blank\n"
      "  --help                    show this help\n"
      "  --version                 show the version\n"
      "Delimiter names, in any letter case (any other name gives the tab):\n");
  for (const named_delimiter& row : delimiter_names) {
    constexpr std::string_view column = "        ";
    // Pads the name to eight places: "tab" gets five blanks. A name longer than eight would make
    // substr throw.
    out.write("  ");
    out.write(row.name);
    out.write(column.substr(row.name.size()));
    // A tab or a blank would not show on the screen, so these two are spelled out.
    if (row.delimiter == '\t') {
      out.write("the tab (the default)");
    } else if (row.delimiter == ' ') {
      out.write("the blank");
    } else {
      out.write(row.delimiter);
    }
    out.write('\n');
  }
  // Written by hand because csv has no row in delimiter_names; its blanks line up with the padding
  // above.
  out.write("  csv     CSV as spreadsheets save it, quoted fields and all\n");
}

}  // namespace list2domain
