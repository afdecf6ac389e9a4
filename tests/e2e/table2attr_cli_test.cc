/*
 * Runs table2attr on DBF and CSV tables built in memory and compares the description it writes,
 * its messages and its exit status. The expected text is put together from small builders, one for
 * each block of the text form: an entity, then for each field an attribute followed by its
 * enumerated, range or unrepresentable domain. The tests cover DBF tables, code lists, CSV tables,
 * failing input and command lines in turn. The shared tables and texts are constants built from
 * one another at start-up in the order they stand, so each must stay below those it uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/dbf_bytes.h"

namespace kit::testing {
namespace {

// The text form, piece by piece, as the expected outputs spell it.
std::string entity(std::string_view label,
                   std::string_view definition = "Unknown",
                   std::string_view source = "Producer defined") {
  // The default arguments are what is expected when neither --entity-definition nor
  // --definition-source is given.
  return "Detailed_Description:\n  Entity_Type:\n    Entity_Type_Label: " +
         std::string(label) +
         "\n    Entity_Type_Definition: " + std::string(definition) +
         "\n    Entity_Type_Definition_Source: " + std::string(source) + "\n";
}

// The definition is fixed at Unknown, as --entity-definition reaches the entity alone. The source
// is a parameter because --definition-source reaches attributes and their values too.
std::string attribute(std::string_view label,
                      std::string_view source = "Producer defined") {
  return "  Attribute:\n    Attribute_Label: " + std::string(label) +
         "\n    Attribute_Definition: Unknown\n"
         "    Attribute_Definition_Source: " +
         std::string(source) + "\n";
}

// One value with its own Attribute_Domain_Values heading, so a field with three values is three
// calls in a row.
std::string edom(std::string_view value,
                 std::string_view definition = "Unknown",
                 std::string_view source = "Producer defined") {
  return "    Attribute_Domain_Values:\n      Enumerated_Domain:\n"
         "        Enumerated_Domain_Value: " +
         std::string(value) + "\n        Enumerated_Domain_Value_Definition: " +
         std::string(definition) +
         "\n        Enumerated_Domain_Value_Definition_Source: " +
         std::string(source) + "\n";
}

// The bounds are texts, not numbers, because the output keeps the spelling found in the table,
// such as "0.50" or "-2e1".
std::string rdom(std::string_view minimum, std::string_view maximum,
                 std::string_view resolution = {}) {
  std::string text =
      "    Attribute_Domain_Values:\n      Range_Domain:\n"
      "        Range_Domain_Minimum: " +
      std::string(minimum) +
      "\n        Range_Domain_Maximum: " + std::string(maximum) + "\n";
  // Date fields and CSV columns are expected without a resolution; DBF numbers have one that
  // follows from their decimals.
  if (!resolution.empty()) {
    text +=
        "        Attribute_Measurement_Resolution: " + std::string(resolution) +
        "\n";
  }
  return text;
}

// Expected for a field with no usable values, for a memo field and for a text field with more
// distinct values than --max-values allows.
const std::string udom =
    "    Attribute_Domain_Values:\n      Unrepresentable_Domain: Unknown\n";

// Follows the message in command line errors and also opens the --help text, so a new option
// changes both through this constant.
const std::string usage =
    "Usage: ./table2attr [--xml] [--max-values N] [--domains FIELD=LIST]..."
    " [--entity-definition TEXT] [--definition-source TEXT] TABLE\n";

// A table of every kind of field, with deleted, blank and unreadable
// values: the deleted record's values must show nowhere.
const std::vector<dbf_column> parcel_fields = {
    {"CLASS", 'C', 3, 0},  {"AREA", 'N', 8, 2},     {"RATIO", 'F', 10, 4},
    {"COUNT", 'I', 4, 0},  {"SURVEYED", 'D', 8, 0}, {"PAVED", 'L', 1, 0},
    {"NOTES", 'M', 10, 0}, {"EMPTY", 'C', 5, 0},
};

// Builds one record: the flag is ' ' for a live record and '*' for a deleted one. The cells must
// follow parcel_fields in order and width, here 1 + 3 + 8 + 10 + 4 + 8 + 1 + 10 + 5 = 50 bytes.
// The count comes as its four raw bytes, and the memo cell is the same in each record.
std::string parcel(char flag, std::string_view class_code,
                   std::string_view area, std::string_view ratio,
                   const std::string& count, std::string_view surveyed,
                   std::string_view paved, std::string_view empty = "") {
  return std::string(1, flag) + dbf_cell(class_code, 3) +
         dbf_cell(area, 8, true) + dbf_cell(ratio, 10, true) + count +
         dbf_cell(surveyed, 8) + dbf_cell(paved, 1) + dbf_cell("12", 10, true) +
         (empty.empty() ? dbf_cell("", 5) : std::string(empty));
}

// The deleted record holds values that would show if it were read: class Z, and numbers and a date
// above the other maximums. The live records mix good values with ones to be passed over: "****"
// is no number, "2001" no full date and "x" no logical value.
const std::string parcels = dbf_table(
    parcel_fields,
    {
        parcel(' ', "B", "12.25", "0.5000", dbf_integer(7), "20010406", "t"),
        parcel(' ', " A", "0.50", "-2.5000", dbf_integer(-3), "19991231", "N"),
        parcel('*', "Z", "99999.99", "9.0000", dbf_integer(1000), "20991231",
               "Y"),
        parcel(' ', "B", "0.5", "", std::string(4, '\0'), "2001", "?"),
        parcel(' ', "", "****", "", dbf_integer(0), "", "x",
               std::string(5, '\0')),
    });

// AREA holds 12.25, 0.50 and 0.5, and the minimum keeps the spelling met first, 0.50. Two decimals
// give the resolution 0.01, four give 0.0001 and an integer field gives 1. The lower-case "t" is
// written as T, and logical values stand as true, false, not set rather than in byte order. Blanks
// and zero bytes alike leave EMPTY without a domain.
const std::string parcels_description =
    entity("parcels") + attribute("CLASS") + edom("A") + edom("B") +
    attribute("AREA") + rdom("0.50", "12.25", "0.01") + attribute("RATIO") +
    rdom("-2.5000", "0.5000", "0.0001") + attribute("COUNT") +
    rdom("-3", "7", "1") + attribute("SURVEYED") +
    rdom("19991231", "20010406") + attribute("PAVED") + edom("T", "True") +
    edom("N", "False") + edom("?", "Not set") + attribute("NOTES") + udom +
    attribute("EMPTY") + udom;

// Three codes, one of them twice, and a logical field beside them.
const std::string codes = dbf_table({{"CODE", 'C', 2, 0}, {"FLAG", 'L', 1, 0}},
                                    {" A F", " B Y", " A ?", " D  "});

// Adds the table as the last argument, so the entity label in the expected output is "t", the file
// name without its ending.
cli_case dbf(std::string label, std::vector<std::string> args,
             std::string table, std::string out, std::string err = {}) {
  args.push_back("t.dbf");
  return {.label = std::move(label),
          .args = std::move(args),
          .files = {{"t.dbf", std::move(table)}},
          .out = std::move(out),
          .err = std::move(err)};
}

TEST(Table2attrCli, DbfTables) {
  const std::string code_attrs = attribute("CODE");
  // The same text serves several limits, because logical values are listed whatever --max-values
  // says.
  const std::string flag_attr = attribute("FLAG") + edom("Y", "True") +
                                edom("F", "False") + edom("?", "Not set");
  // The codes A, B, A, D are three distinct values, so a limit of 3 lists them and a limit of 2
  // does not. With no records even the logical field has nothing to list. Where the header counts
  // 5 records, two are whole and the tail " C" is one byte short of the three a record takes, so A
  // and B remain. Where it counts 1, B is left out. In byte order "B" (0x42) comes before "a b"
  // (0x61), and the UTF-8 letter (0xC3) comes last.
  const std::vector<cli_case> cases = {
      {.label = "every field type",
       .args = {"data/parcels.dbf"},
       .directories = {"data"},
       .files = {{"data/parcels.dbf", parcels}},
       .out = parcels_description},
      dbf("N distinct values are enumerated", {"--max-values", "3"}, codes,
          entity("t") + code_attrs + edom("A") + edom("B") + edom("D") +
              flag_attr),
      dbf("N + 1 are not; logical fields always are", {"--max-values", "2"},
          codes, entity("t") + code_attrs + udom + flag_attr),
      dbf("--max-values 0 never enumerates", {"--max-values=0"}, codes,
          entity("t") + code_attrs + udom + flag_attr),
      dbf("definitions and their source",
          {"--entity-definition", "Survey plots", "--definition-source",
           "Field survey"},
          dbf_table({{"CODE", 'C', 1, 0}}, {" A"}),
          entity("t", "Survey plots", "Field survey") +
              attribute("CODE", "Field survey") +
              edom("A", "Unknown", "Field survey")),
      dbf("no records: every domain unrepresentable", {},
          dbf_table(parcel_fields, {}),
          entity("t") + attribute("CLASS") + udom + attribute("AREA") + udom +
              attribute("RATIO") + udom + attribute("COUNT") + udom +
              attribute("SURVEYED") + udom + attribute("PAVED") + udom +
              attribute("NOTES") + udom + attribute("EMPTY") + udom),
      dbf("the records the header counts and the file holds whole", {},
          dbf_table({{"CODE", 'C', 2, 0}}, {" A ", " B "},
                    {.record_count = 5, .tail = " C"}),
          entity("t") + attribute("CODE") + edom("A") + edom("B")),
      dbf("no record beyond the header's count", {},
          dbf_table({{"CODE", 'C', 2, 0}}, {" A ", " B "}, {.record_count = 1}),
          entity("t") + attribute("CODE") + edom("A")),
      dbf("values sorted as bytes", {},
          dbf_table({{"NAME", 'C', 4, 0}},
                    {" b   ", " B   ", " \xC3\xA9t ", " a b "}),
          entity("t") + attribute("NAME") + edom("B") + edom("a b") +
              edom("b") + edom("\xC3\xA9t")),
  };
  run_cases("table2attr", cases);
}

TEST(Table2attrCli, CodeLists) {
  // The entries of a code list come first and in its own order, even C, which the table never
  // uses; table values it lacks follow in byte order, each with a warning. The field is matched
  // without regard to case: the attribute is written CODE as in the table, while the warning says
  // code as on the command line. A list for a logical field replaces the built-in meanings, so F
  // and "?" become Unknown there. Blank sources take the usual default.
  const std::vector<cli_case> cases = {
      {.label = "tab list, a value it lacks",
       .args = {"--domains", "code=classes.txt", "t.dbf"},
       .files = {{"t.dbf", codes},
                 {"classes.txt", "A\tArterial\tRoad manual\nC\tCollector\n"}},
       .out = entity("t") + attribute("CODE") +
              edom("A", "Arterial", "Road manual") + edom("C", "Collector") +
              edom("B") + edom("D") + attribute("FLAG") + edom("Y", "True") +
              edom("F", "False") + edom("?", "Not set"),
       .err = "Warning: code value \"B\" is not in classes.txt\n"
              "Warning: code value \"D\" is not in classes.txt\n"},
      {.label = "CSV list, and one for a logical field",
       .args = {"--domains=FLAG=flags.csv", "--domains", "CODE=codes.csv",
                "t.dbf"},
       .files = {{"t.dbf", codes},
                 {"codes.csv",
                  "D,\"Dirt, unpaved\",\nB,Boulevard,Atlas\n"
                  "A,Arterial,\n"},
                 {"flags.csv", "Y,Yes\n"}},
       .out = entity("t") + attribute("CODE") + edom("D", "Dirt, unpaved") +
              edom("B", "Boulevard", "Atlas") + edom("A", "Arterial") +
              attribute("FLAG") + edom("Y", "Yes") + edom("?") + edom("F"),
       .err = "Warning: FLAG value \"?\" is not in flags.csv\n"
              "Warning: FLAG value \"F\" is not in flags.csv\n"},
  };
  run_cases("table2attr", cases);
}

TEST(Table2attrCli, CsvTables) {
  // Depth has only numbers and blanks, so it becomes a range: -2e1 is -20 and therefore the
  // minimum, written as it was found. Code mixes 10 with letters, so it is listed as text, and
  // "10" sorts before "A". The blank line is no record, and "Loam" alone leaves its other fields
  // blank. The ending .CSV is accepted in capitals.
  const std::vector<cli_case> cases = {
      {.label = "header trimmed, numbers, text, short and blank records",
       .args = {"soils.CSV"},
       .files = {{"soils.CSV",
                  "\xEF\xBB\xBF Name , Depth,Code,Empty\r\n"
                  "\"  Sand \",1.5,A\r\n"
                  "Silt,-2e1,\"B\"\r\n"
                  "\r\n"
                  "Clay,,10\r\n"
                  "Loam\r\n"}},
       .out = entity("soils") + attribute("Name") + edom("Clay") +
              edom("Loam") + edom("Sand") + edom("Silt") + attribute("Depth") +
              rdom("-2e1", "1.5") + attribute("Code") + edom("10") + edom("A") +
              edom("B") + attribute("Empty") + udom},
      {.label = "a line break inside a quoted cell becomes a blank",
       .args = {"t.csv"},
       .files = {{"t.csv", "Note\n\"two\nlines\"\n"}},
       .out = entity("t") + attribute("Note") + edom("two lines")},
      {.label = "header only",
       .args = {"t.csv"},
       .files = {{"t.csv", "A,B\n"}},
       .out = entity("t") + attribute("A") + udom + attribute("B") + udom},
  };
  run_cases("table2attr", cases);
}

TEST(Table2attrCli, Errors) {
  // The record length here is 3, one flag byte and two for CODE, before the next line lowers it.
  std::string long_fields = dbf_table({{"CODE", 'C', 2, 0}}, {" A "});
  long_fields[10] = 2;  // a record of 2 bytes cannot hold a field of 2
  std::string cut_header = dbf_table({{"CODE", 'C', 2, 0}}, {});
  // Forty bytes keep the 32-byte fixed part of the header and 8 bytes of the first field
  // descriptor, so the file is long enough to look like a table and reaches the check for a cut
  // header instead.
  cut_header.resize(40);
  // No case gives an expected output, so a failure must leave no partial description behind. That
  // matters where CODE has a good list and NOPE then fails. A CSV whose records are blank has no
  // header, even with a byte order mark and a comma in it. An open quote in a code list is
  // reported with the name of the list, one in the table without a name.
  const std::vector<cli_case> cases = {
      {.label = "neither .dbf nor .csv",
       .args = {"data.txt"},
       .files = {{"data.txt", "A\n"}},
       .err = "Error: data.txt is neither a .dbf nor a .csv table\n",
       .status = 1},
      {.label = "missing DBF",
       .args = {"missing.dbf"},
       .err = "Error: could not open input file missing.dbf\n",
       .status = 1},
      {.label = "missing CSV",
       .args = {"missing.csv"},
       .err = "Error: could not open input file missing.csv\n",
       .status = 1},
      {.label = "a folder",
       .args = {"folder.dbf"},
       .directories = {"folder.dbf"},
       .err = "Error: could not open input file folder.dbf\n",
       .status = 1},
      {.label = "shorter than a table header",
       .args = {"short.dbf"},
       .files = {{"short.dbf", "\x03\x7e\x0c"}},
       .err = "Error: input file short.dbf is not a DBF table\n",
       .status = 1},
      {.label = "ends inside its header region",
       .args = {"cut.dbf"},
       .files = {{"cut.dbf", cut_header}},
       .err = "Error: input file cut.dbf ends inside its header region\n",
       .status = 1},
      {.label = "fields longer than the record",
       .args = {"long.dbf"},
       .files = {{"long.dbf", long_fields}},
       .err = "Error: input file long.dbf is not a DBF table\n",
       .status = 1},
      {.label = "quote left open",
       .args = {"t.csv"},
       .files = {{"t.csv", "a,b\n\"c,d\n"}},
       .err = "Error: quoted field opened on line 2 is not closed\n",
       .status = 1},
      {.label = "empty CSV",
       .args = {"empty.csv"},
       .files = {{"empty.csv", ""}},
       .err = "Error: empty.csv has no header record\n",
       .status = 1},
      {.label = "blank CSV",
       .args = {"blank.csv"},
       .files = {{"blank.csv", "\xEF\xBB\xBF\r\n , \n"}},
       .err = "Error: blank.csv has no header record\n",
       .status = 1},
      {.label = "code list for a field the table lacks",
       .args = {"--domains", "CODE=l.txt", "--domains", "NOPE=l.txt", "t.dbf"},
       .files = {{"t.dbf", codes}, {"l.txt", "A\n"}},
       .err = "Error: t.dbf has no field NOPE\n",
       .status = 1},
      {.label = "code list for a field the CSV lacks",
       .args = {"--domains", "NOPE=l.txt", "t.csv"},
       .files = {{"t.csv", "A\n1\n"}, {"l.txt", "A\n"}},
       .err = "Error: t.csv has no field NOPE\n",
       .status = 1},
      {.label = "missing code list",
       .args = {"--domains", "CODE=none.txt", "t.dbf"},
       .files = {{"t.dbf", codes}},
       .err = "Error: could not open input file none.txt\n",
       .status = 1},
      {.label = "code list with a quote left open",
       .args = {"--domains", "CODE=l.csv", "t.dbf"},
       .files = {{"t.dbf", codes}, {"l.csv", "\"A,b\n"}},
       .err = "Error: quoted field opened on line 1 of l.csv is not closed\n",
       .status = 1},
  };
  run_cases("table2attr", cases);
}

TEST(Table2attrCli, CommandLines) {
  const std::string one = dbf_table({{"CODE", 'C', 1, 0}}, {" A"});
  const std::string one_out = entity("t") + attribute("CODE") + edom("A");
  // Argument errors give their message and then the usage. The u.dbf of the two-table case does
  // not exist, yet the complaint is about the number of tables, so arguments are judged before
  // files are opened. The word after --max-values is taken as its value even when it starts with a
  // dash, as -1 does. After -- such a word is a table, and its label is "--t".
  const std::vector<cli_case> cases = {
      {.label = "no arguments", .err = usage, .status = 1},
      {.label = "options without a table",
       .args = {"--xml"},
       .err = "Error: no table given\n" + usage,
       .status = 1},
      {.label = "unknown option",
       .args = {"--bogus", "t.dbf"},
       .files = {{"t.dbf", one}},
       .err = "Error: unknown option --bogus\n" + usage,
       .status = 1},
      {.label = "a flag takes no value",
       .args = {"--xml=yes", "t.dbf"},
       .files = {{"t.dbf", one}},
       .err = "Error: unknown option --xml=yes\n" + usage,
       .status = 1},
      {.label = "count that is no whole number",
       .args = {"t.dbf", "--max-values", "-1"},
       .files = {{"t.dbf", one}},
       .err = "Error: --max-values takes a whole number, not -1\n" + usage,
       .status = 1},
      {.label = "domains without a list",
       .args = {"--domains", "CODE=", "t.dbf"},
       .files = {{"t.dbf", one}},
       .err = "Error: --domains takes FIELD=LIST, not CODE=\n" + usage,
       .status = 1},
      {.label = "option without its value",
       .args = {"t.dbf", "--definition-source"},
       .files = {{"t.dbf", one}},
       .err = "Error: a value must follow --definition-source\n" + usage,
       .status = 1},
      {.label = "two tables",
       .args = {"t.dbf", "u.dbf"},
       .files = {{"t.dbf", one}},
       .err = "Error: more than one table given: u.dbf\n" + usage,
       .status = 1},
      {.label = "options after the table",
       .args = {"t.dbf", "--max-values", "0"},
       .files = {{"t.dbf", one}},
       .out = entity("t") + attribute("CODE") + udom},
      {.label = "a table named like an option after --",
       .args = {"--", "--t.dbf"},
       .files = {{"--t.dbf", one}},
       .out = entity("--t") + attribute("CODE") + edom("A")},
      {.label = "--help wins over errors after it",
       .args = {"--help", "--bogus"},
       .any_out = true},
  };
  run_cases("table2attr", cases);

  // These two texts are checked in part, since spelling them out would tie the test to the wording
  // of the help and to the current version number.
  const scratch_dir dir("table2attr help and version");
  const run_result help = dir.run("table2attr", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with(dir.expected_stream(usage, "table2attr")))
      << help.out;
  const std::string help_text = from_text_stream(help.out);
  // The line feed and blanks around each option tie it to the start of its own help line, so the
  // mention in the usage line, such as "[--xml]", does not count.
  for (const std::string_view option :
       {"\n  --xml ", "\n  --max-values N ", "\n  --domains FIELD=LIST ",
        "\n  --entity-definition TEXT ", "\n  --definition-source TEXT ",
        "\n  --help ", "\n  --version ", "\n  -- "}) {
    EXPECT_NE(help_text.find(option), std::string::npos) << option;
  }
  const run_result version = dir.run("table2attr", {"--version"});
  EXPECT_EQ(version.status, 0);
  // "table2attr (csdgm-kit) X.Y.Z" and a line feed.
  const std::string line = from_text_stream(version.out);
  const std::string_view lead = "table2attr (csdgm-kit) ";
  // The cut below relies on both ends: the lead ends in a blank and the line in a line feed, so
  // the line is at least one longer than the lead and the length cannot go below zero.
  ASSERT_TRUE(line.starts_with(lead) && line.ends_with("\n")) << line;
  // The lead has 23 characters, so a line of 29 that ends in "1.2.3" and a line feed gives 29 - 23
  // - 1 = 5 characters, "1.2.3".
  const std::string number =
      line.substr(lead.size(), line.size() - lead.size() - 1);
  EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos)
      << number;
  // Together with the check for digits and points above, two points give the form X.Y.Z.
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << number;
}

}  // namespace
}  // namespace kit::testing
