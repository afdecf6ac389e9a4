/*
 * Checks the argument scan, the column numbers, the settings made from them, the delimiter names
 * and the usage text, for the most part with tables of cases run through a loop. The loops that
 * scan arguments put a program name in front of the case's words, because scanning starts at
 * argument 1. The scan's result points into that vector, so it is compared while the vector is
 * still in scope. A failed EXPECT lets the loop go on to the next row, while a failed ASSERT ends
 * the whole test.
 */
#include "list2domain/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/arguments.h"

namespace list2domain {
namespace {

// One row of the scan table: the words typed and what read_command_line must make of them.
struct scan_case {
  const char* label;
  std::vector<const char*> arguments;  // after the program name
  bool usage;
  // The two below are checked only when usage is false.
  const char* input_path;
  const char* delimiter_name;
};

// The rows pin down that "-d" is matched by its first two bytes and takes the next word blindly.
// In "-dcolon list.txt" the path is eaten as the delimiter name, so no input is left and usage is
// due; "-D" has the wrong case and is a path itself, later replaced by list.txt.
TEST(ReadCommandLine, FollowsTheOptionRules) {
  const std::vector<scan_case> cases = {
      {"no arguments", {}, true, nullptr, "tab"},
      {"option alone", {"-d"}, true, nullptr, "tab"},
      {"option last", {"list.txt", "-d"}, true, "list.txt", "tab"},
      {"name consumed, no input", {"-d", "colon"}, true, nullptr, "colon"},
      {"-d: takes the path as name",
       {"-d:", "list.txt"},
       true,
       nullptr,
       "list.txt"},
      {"-d: then name",
       {"-d:", "colon", "list.txt"},
       false,
       "list.txt",
       "colon"},
      {"-dcolon is the bare option",
       {"-dcolon", "list.txt"},
       true,
       nullptr,
       "list.txt"},
      {"-D is a path", {"-D", "colon", "list.txt"}, false, "list.txt", "tab"},
      {"name kept as typed",
       {"-d", "COLON", "list.txt"},
       false,
       "list.txt",
       "COLON"},
      {"later option wins",
       {"-d", "colon", "-d", "equal", "list.txt"},
       false,
       "list.txt",
       "equal"},
      {"later path wins", {"a.txt", "b.txt"}, false, "b.txt", "tab"},
      {"option after path", {"x.txt", "-d", "colon"}, false, "x.txt", "colon"},
      {"name may be -d", {"-d", "-d", "x"}, false, "x", "-d"},
      {"name may be empty", {"-d", "", "in"}, false, "in", ""},
      {"empty path", {""}, false, "", "tab"},
      {"lone dash is a path", {"-"}, false, "-", "tab"},
      {"dash word is a path", {"-x"}, false, "-x", "tab"},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.label);
    // No null pointer closes this vector, which is enough because the scan stops at argc.
    std::vector<const char*> argv = {"list2domain"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const command_line line =
        read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.usage, c.usage);
    // The strings of an incomplete line are not compared, so those in the usage rows only show how
    // the scan gets there.
    if (c.usage) {
      continue;
    }
    // Stops here on a null path, which would mean that usage was reported wrongly as false.
    ASSERT_NE(line.input_path, nullptr);
    EXPECT_STREQ(line.input_path, c.input_path);
    EXPECT_STREQ(line.delimiter_name, c.delimiter_name);
  }
}

// Keeps file_arguments in step with the scan: an option's value must not be flagged even when it
// holds a star like a file pattern. In "-d * a*.txt" only argument 3 is a file.
TEST(FileArguments, AreTheInputPathsOnly) {
  struct file_case {
    std::vector<std::string> words;  // after the program name
    std::vector<bool> file;          // argument 0 included
  };
  // The row ending in "-d" checks that an option without its value neither runs past the end nor
  // changes the length of the result: two words still give three flags. In the last row "-d" takes
  // the first "--version", the second is a request, and only "l*" is a file.
  const std::vector<file_case> cases = {
      {{"*.txt"}, {false, true}},
      {{"-d", "*", "a*.txt"}, {false, false, false, true}},
      {{"-d:", "c*", "b*"}, {false, false, false, true}},
      {{"a*", "-d"}, {false, true, false}},
      {{"-D", "x*"}, {false, true, true}},
      {{"--columns", "2,*", "--definition-source", "S*", "--xml", "--header",
        "l*.csv"},
       {false, false, false, false, false, false, false, true}},
      {{"--help", "-d", "--version", "--version", "l*"},
       {false, false, false, false, false, true}},
  };
  for (const file_case& c : cases) {
    std::vector<std::string> words = {"list2domain"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // file_arguments takes a char** without const, which the string literals used in the other
    // tables could not supply.
    kit::testing::argument_vector arguments(std::move(words));
    EXPECT_EQ(file_arguments(arguments.argc(), arguments.argv()), c.file);
  }
}

// Exact matching is what keeps "--head", "--xmls" and "--columns=2,3" out of the options; they
// count as paths, and the last one wins. An option's value, on the other hand, is taken unread:
// after "--columns" the word "--xml" is stored as the columns and leaves xml false.
TEST(ReadCommandLine, TakesTheNewOptionsOnlyAsWholeArguments) {
  const struct {
    const char* label;
    std::vector<const char*> arguments;  // after the program name
    bool usage;
    const char* input_path;
    const char* columns;
    const char* definition_source;
    bool header;
    bool xml;
  } cases[] = {
      {"all four",
       {"--xml", "--columns", "2,3,4", "--header", "--definition-source",
        "Survey", "in.csv"},
       false,
       "in.csv",
       "2,3,4",
       "Survey",
       true,
       true},
      {"value may look like an option",
       {"--columns", "--xml", "--definition-source", "-d", "in"},
       false,
       "in",
       "--xml",
       "-d",
       false,
       false},
      {"later value wins",
       {"--columns", "1,2", "--columns", "3,4", "in"},
       false,
       "in",
       "3,4",
       nullptr,
       false,
       false},
      {"--columns last",
       {"in.csv", "--columns"},
       true,
       "in.csv",
       nullptr,
       nullptr,
       false,
       false},
      {"--definition-source last",
       {"in.csv", "--definition-source"},
       true,
       "in.csv",
       nullptr,
       nullptr,
       false,
       false},
      {"value consumed, no input",
       {"--columns", "in.csv"},
       true,
       nullptr,
       "in.csv",
       nullptr,
       false,
       false},
      {"options alone leave no input",
       {"--xml", "--header"},
       true,
       nullptr,
       nullptr,
       nullptr,
       true,
       true},
      {"prefixes and other cases are paths",
       {"--XML", "--head", "--columns=2,3", "--xmls"},
       false,
       "--xmls",
       nullptr,
       nullptr,
       false,
       false},
      {"-d takes --header as its name",
       {"-d", "--header", "in"},
       false,
       "in",
       nullptr,
       nullptr,
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<const char*> argv = {"list2domain"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const command_line line =
        read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.usage, c.usage);
    if (c.usage) {
      continue;
    }
    ASSERT_NE(line.input_path, nullptr);
    EXPECT_STREQ(line.input_path, c.input_path);
    // EXPECT_STREQ treats two null pointers as equal, so a nullptr in a row demands that the
    // option was not seen.
    EXPECT_STREQ(line.columns, c.columns);
    EXPECT_STREQ(line.definition_source, c.definition_source);
    EXPECT_EQ(line.header, c.header);
    EXPECT_EQ(line.xml, c.xml);
  }
}

// The valid rows show that leading zeros are dropped, that columns may repeat or run backwards,
// and that a missing source reads as 0. The refused rows cover a wrong count, zeros, stray commas,
// signs, blanks and other separators.
TEST(ReadColumns, TakesTwoOrThreeNumbersFromOne) {
  // The limit goes by digits: 999999999 has nine and passes, 1000000000 has ten and fails. The row
  // of 23 nines would overflow a 64-bit number, so it must be refused by its length and not by its
  // value.
  const struct {
    const char* text;
    bool valid;
    csv_columns columns;
  } cases[] = {
      {"1,2,3", true, {1, 2, 3}},
      {"2,3,4", true, {2, 3, 4}},
      {"2,3", true, {2, 3, 0}},
      {"3,1,1", true, {3, 1, 1}},
      {"007,10,999999999", true, {7, 10, 999999999}},
      {"", false, {}},
      {"2", false, {}},
      {"0,1", false, {}},
      {"1,0", false, {}},
      {"1,2,0", false, {}},
      {"1,2,3,4", false, {}},
      {"1,2,", false, {}},
      {",1,2", false, {}},
      {"1,,2", false, {}},
      {"-1,2", false, {}},
      {"+1,2", false, {}},
      {"1, 2", false, {}},
      {"1;2", false, {}},
      {"a,b", false, {}},
      {"1,1000000000", false, {}},
      {"99999999999999999999999,1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<csv_columns> columns = read_columns(c.text);
    // Has to be an ASSERT: if a valid row came back empty, the lines below would read through an
    // empty optional.
    ASSERT_EQ(columns.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(columns->value, c.columns.value);
      EXPECT_EQ(columns->definition, c.columns.definition);
      EXPECT_EQ(columns->source, c.columns.source);
    }
  }
}

// The last -d decides alone: in the final row "tab" replaces "csv", so columns that were fine
// before it are now refused.
TEST(SettleSettings, ChoosesTheReaderAndRefusesBadColumns) {
  // The csv rows expect a tab as delimiter, since "csv" is no name in the delimiter table and
  // falls back to the default.
  const struct {
    const char* label;
    std::vector<const char*> arguments;
    settings_status status;
    bool csv;
    char delimiter;
  } cases[] = {
      {"plain", {"in"}, settings_status::ok, false, '\t'},
      {"csv in any case", {"-d", "CsV", "in"}, settings_status::ok, true, '\t'},
      {"colon", {"-d", "colon", "in"}, settings_status::ok, false, ':'},
      {"csv with columns",
       {"-d", "csv", "--columns", "2,3", "in"},
       settings_status::ok,
       true,
       '\t'},
      {"bad columns",
       {"-d", "csv", "--columns", "0,1", "in"},
       settings_status::bad_columns,
       true,
       '\t'},
      {"columns without csv",
       {"--columns", "2,3", "in"},
       settings_status::columns_without_csv,
       false,
       '\t'},
      {"later -d replaces csv",
       {"-d", "csv", "--columns", "2,3", "-d", "tab", "in"},
       settings_status::columns_without_csv,
       false,
       '\t'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<const char*> argv = {"list2domain"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const command_line line =
        read_command_line(static_cast<int>(argv.size()), argv.data());
    // settle_settings may be called only for a complete line, so a row that asks for usage stops
    // the test here.
    ASSERT_FALSE(line.usage);
    conversion_settings settings;
    EXPECT_EQ(settle_settings(line, &settings), c.status);
    // Compared for the failing rows too: settle_settings fills in csv and delimiter before it
    // looks at the columns.
    EXPECT_EQ(settings.csv, c.csv);
    EXPECT_EQ(settings.delimiter, c.delimiter);
  }
}

// --help and --version are whole arguments anywhere, the first of them
// counts, and neither is ever an option's value.
TEST(ReadCommandLine, FindsHelpAndVersionOutsideOptionValues) {
  using kit::info_request;
  // In "--help -d" the option lacks its value and the scan stops early, yet the request found
  // before it must survive. In "-d --help l.txt" the same word is a delimiter name and must not
  // count.
  const struct {
    std::vector<std::string> words;  // after the program name
    info_request info;
  } cases[] = {
      {{"--help"}, info_request::help},
      {{"l.txt", "-d", "colon", "--version"}, info_request::version},
      {{"--version", "--help"}, info_request::version},
      {{"--help", "-d"}, info_request::help},
      {{"-d", "--help", "l.txt"}, info_request::none},
      {{"--columns", "--version", "--definition-source", "--help", "l.csv"},
       info_request::none},
      {{"--HELP", "--help=1", "-help"}, info_request::none},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"list2domain"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    kit::testing::argument_vector arguments(std::move(words));
    // Looks at info alone; several of these rows have no input path, so usage is true for them as
    // well.
    EXPECT_EQ(read_command_line(arguments.argc(), arguments.argv()).info,
              c.info)
        << c.words.front();
  }
}

// A null vector is allowed here because the scan returns on the count before it reads any
// argument.
TEST(ReadCommandLine, EmptyArgumentVectorAsksForUsage) {
  EXPECT_TRUE(read_command_line(0, nullptr).usage);
}

// "col" and "colons" rule out matching by prefix, and " colon" rules out trimming. The character
// itself is not a name either: ":" gives the tab, just as "comma" does, because the comma goes by
// "other".
TEST(DelimiterForName, MatchesWholeNamesIgnoringCase) {
  const struct {
    const char* name;
    char delimiter;
  } cases[] = {
      {"tab", '\t'},  {"TAB", '\t'},    {"space", ' '},  {"Space", ' '},
      {"colon", ':'}, {"COLON", ':'},   {"Colon", ':'},  {"equal", '='},
      {"EQUAL", '='}, {"hyphen", '-'},  {"Hyphen", '-'}, {"other", ','},
      {"OTHER", ','}, {":", '\t'},      {"comma", '\t'}, {"", '\t'},
      {"col", '\t'},  {"colons", '\t'}, {"-d", '\t'},    {" colon", '\t'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delimiter_for_name(c.name), c.delimiter);
  }
}

// The program name is printed just as it is passed in, with its directory.
TEST(WriteUsage, NamesTheProgramAsStarted) {
  std::string sink;
  kit::block_writer out(&sink);
  write_usage(out, "./bin/list2domain");
  // The flush has to come before the comparison, since text may still be waiting in the writer and
  // not yet be in sink.
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(sink,
            "Usage: ./bin/list2domain [-d delimiter] input_file\n"
            "  Options: -d specifies the character separating a value\n"
            "    from its meaning.  Tab is the default, so if your\n"
            "    values are separated from the meanings by a colon,\n"
            "    for example, use \"-d colon\" (don't include quotes).\n");
}

}  // namespace
}  // namespace list2domain
