/*
 * Checks how list2domain reads lists with -d csv: quotes, record ends, blank records, a header row
 * and chosen columns. Small inputs are rows for run_cases. The corpus tests take their rows from
 * blocks_of_plain_lines, which cuts tab lists by itself, so the program's own reading does not
 * judge its output: one writes those rows anew as CSV, the other compares them with a glossary as
 * it was saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/csv_text.h"
#include "tests/support/program_texts.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

const std::string V = "Enumerated_Domain:\n  Enumerated_Domain_Value: ";
const std::string D = "  Enumerated_Domain_Value_Definition: ";
const std::string S = "  Enumerated_Domain_Value_Definition_Source: ";

// Builds a row for a run that succeeds: the options {"--columns", "2,1"} give -d csv --columns 2,1
// list.csv. It takes no error text or status, so rows that expect a failure are written out in
// full.
cli_case csv(std::string label, std::string text, std::string out,
             std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"-d", "csv"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("list.csv");
  return {.label = std::move(label),
          .args = std::move(args),
          .files = {{"list.csv", std::move(text)}},
          .out = std::move(out)};
}

// With columns 2,3,4 the first entry gives Sand, its definition with the quoted comma, and DS1.
// Silt gets no source line, because its record ends after column 3.
const std::string dictionary =
    "Glossary_ID,Term,Definition,DataSources_ID\r\n"
    "G1,Sand,\"Grains, loose\",DS1\r\n"
    "G2,Silt,Fine grains\r\n";

// A line break inside quotes becomes one blank, be it CR LF or a lone CR; outside quotes it ends
// the record. A record of empty or blank fields gives no block and is not taken for the header, so
// --header still skips Value,Definition when an empty line and ,, come first. Blanks around a
// field are dropped unless they stand inside its quotes.
TEST(List2domainCsv, Records) {
  const std::vector<cli_case> cases = {
      csv("quoted commas", "S,\"Sand, silt and clay\",Field notes\n",
          V + "S\n" + D + "Sand, silt and clay\n" + S + "Field notes\n"),
      csv("doubled quotes", "q,\"The \"\"best\"\" guess\",\"\"\"A\"\"\"\n",
          V + "q\n" + D + "The \"best\" guess\n" + S + "\"A\"\n"),
      csv("quoted line break becomes one blank",
          "a,\"first line\r\nsecond line\",src\r\nb,x\r\n",
          V + "a\n" + D + "first line second line\n" + S + "src\n" + V + "b\n" +
              D + "x\n"),
      csv("CR LF records", "a,b,c\r\nd,e,f\r\n",
          V + "a\n" + D + "b\n" + S + "c\n" + V + "d\n" + D + "e\n" + S +
              "f\n"),
      csv("lone CR records", "a,b\rd,\"e\rf\"\r",
          V + "a\n" + D + "b\n" + V + "d\n" + D + "e f\n"),
      csv("byte-order mark", "\xEF\xBB\xBFvalue,definition\n",
          V + "value\n" + D + "definition\n"),
      csv("header skipped", "Value,Definition\nr,red\n",
          V + "r\n" + D + "red\n", {"--header"}),
      csv("header after blank records and a mark",
          "\xEF\xBB\xBF\r\n,,\r\nValue,Definition\r\nr,red\r\n",
          V + "r\n" + D + "red\n", {"--header"}),
      csv("columns 2,3,4 of a four-column dictionary", dictionary,
          V + "Sand\n" + D + "Grains, loose\n" + S + "DS1\n" + V + "Silt\n" +
              D + "Fine grains\n",
          {"--header", "--columns", "2,3,4"}),
      csv("columns in another order", dictionary,
          V + "Term\n" + D + "Glossary_ID\n" + V + "Sand\n" + D + "G1\n" + V +
              "Silt\n" + D + "G2\n",
          {"--columns", "2,1"}),
      csv("short record", "a\nb,c\n", V + "a\n" + V + "b\n" + D + "c\n"),
      csv("blank records", "\n\r\n , \r\n,,,\r\na,b\r\n\r\n",
          V + "a\n" + D + "b\n"),
      csv("blanks around unquoted fields trimmed", "  a , b\t,\"  c  \"\n",
          V + "a\n" + D + "b\n" + S + "  c  \n"),
      csv("empty definition, source kept", "a,,s\n", V + "a\n" + S + "s\n"),
      csv("no record end", "a,b", V + "a\n" + D + "b\n"),
      csv("source with commas is one column", "a,b,c,d\n",
          V + "a\n" + D + "b\n" + S + "c\n"),
      csv("definition source stands in for empty sources", "a,b\nc,d,own\n",
          V + "a\n" + D + "b\n" + S + "Survey notes\n" + V + "c\n" + D + "d\n" +
              S + "own\n",
          {"--definition-source", "Survey notes"}),
      {.label = "unclosed quote",
       .args = {"-d", "csv", "list.csv"},
       .files = {{"list.csv", "a,b\r\nc,\"d\r\ne,f\r\n"}},
       .err = "Error: quoted field opened on line 2 is not closed\n",
       .status = 1},
      {.label = "unclosed quote after a quoted line break",
       .args = {"-d", "CSV", "list.csv"},
       .files = {{"list.csv", "a,\"b\nc\"\n\"d,e\n"}},
       .err = "Error: quoted field opened on line 3 is not closed\n",
       .status = 1},
  };
  run_cases("list2domain", cases);
}

// The rows also fix an order of checks. When --columns takes list.csv as its value, no path is
// left and the usage text comes before any complaint about numbers; term,def is refused before
// missing.csv is opened.
TEST(List2domainCsv, CommandLines) {
  const std::string list = "a,b:c\n";
  const std::vector<cli_case> cases = {
      {.label = "csv in capitals",
       .args = {"-d", "CSV", "list.csv"},
       .files = {{"list.csv", list}},
       .out = V + "a\n" + D + "b:c\n"},
      {.label = "other stays the comma, quotes and all",
       .args = {"-d", "other", "list.csv"},
       .files = {{"list.csv", "a,\"b,c\"\n"}},
       .out = V + "a\n" + D + "\"b\n" + S + "c\"\n"},
      {.label = "header on a tab list skips its first entry",
       .args = {"--header", "list.txt"},
       .files = {{"list.txt", "Value\tDefinition\nr\tred\n"}},
       .out = V + "r\n" + D + "red\n"},
      {.label = "--columns last",
       .args = {"-d", "csv", "list.csv", "--columns"},
       .files = {{"list.csv", list}},
       .err = list2domain_usage},
      {.label = "--columns takes the path",
       .args = {"-d", "csv", "--columns", "list.csv"},
       .files = {{"list.csv", list}},
       .err = list2domain_usage},
      {.label = "column 0",
       .args = {"-d", "csv", "--columns", "0,1", "list.csv"},
       .files = {{"list.csv", list}},
       .err = "Error: --columns 0,1: give two or three column numbers from "
              "1, such as 2,3,4\n",
       .status = 1},
      {.label = "not a number",
       .args = {"-d", "csv", "--columns", "term,def", "missing.csv"},
       .err = "Error: --columns term,def: give two or three column numbers "
              "from 1, such as 2,3,4\n",
       .status = 1},
      {.label = "columns without csv",
       .args = {"--columns", "2,3", "list.csv"},
       .files = {{"list.csv", list}},
       .err = "Error: --columns needs -d csv\n",
       .status = 1},
      {.label = "--Columns is a path",
       .args = {"-d", "csv", "list.csv", "--Columns"},
       .err = "Error: could not open input file --Columns\n",
       .status = 1},
      {.label = "empty csv file is quiet",
       .args = {"-d", "csv", "empty.csv"},
       .files = {{"empty.csv", ""}}},
      {.label = "mark alone gives nothing",
       .args = {"-d", "csv", "mark.csv"},
       .files = {{"mark.csv", "\xEF\xBB\xBF"}}},
  };
  run_cases("list2domain", cases);
}

// The blocks a tab-separated list of plain lines (value, definition, and an
// optional source; no empty field) must give, read from its lines here.
std::string blocks_of_plain_lines(const std::string& tsv,
                                  std::vector<std::vector<std::string>>* rows) {
  // Needs at least one tab on each line, since fields[1] is read without a check.
  std::string blocks;
  std::istringstream lines(tsv);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // For a, b and c parted by tabs, start goes 0, 2, 4: the loop takes a and b and ends when no
    // tab is left. The last field has no tab after it, so it is added below.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
         start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    blocks += V + fields[0] + "\n" + D + fields[1] + "\n";
    if (fields.size() > 2) {
      blocks += S + fields[2] + "\n";
    }
    rows->push_back(fields);
  }
  return blocks;
}

// The GeMS and NCGMP09 dictionaries saved as a spreadsheet saves CSV: a
// byte-order mark, a header row, CR LF, quotes where a field needs them.
TEST(List2domainCsv, DictionariesSavedAsCsv) {
  const fs::path domains = fixture_dir() / "corpus" / "domains";
  for (const char* name :
       {"gems_geomaterial.tsv", "ncgmp09_tonto_glossary.tsv"}) {
    SCOPED_TRACE(name);
    std::vector<std::vector<std::string>> rows;
    const std::string expected =
        blocks_of_plain_lines(read_file(domains / name).value(), &rows);
    ASSERT_GE(rows.size(), 100u);
    // Without --header this first record would come out as a block of its own, and the mark before
    // it must not hide it.
    std::string csv_text =
        "\xEF\xBB\xBF" + csv_record({"Value", "Definition", "Source"});
    for (const auto& row : rows) {
      csv_text += csv_record(row);
    }
    // The quoting has work to do: definitions with commas and quotes.
    ASSERT_NE(csv_text.find("\"\""), std::string::npos);

    scratch_dir dir(name);
    dir.write("list.csv", csv_text);
    const auto r =
        dir.run("list2domain", {"-d", "csv", "--header", "list.csv"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text_stream(expected));
  }
}

// Collapses runs of blanks and drops blanks at the end of a line: the tab
// list of this glossary was made from the same file with its blanks tidied.
std::string tidy_blanks(const std::string& text) {
  std::string tidy;
  for (char c : text) {
    if (c == ' ' && !tidy.empty() && tidy.back() == ' ') {
      continue;
    }
    // At most one blank can stand here, since longer runs were already cut above, so a single
    // pop_back is enough.
    if (c == '\n' && !tidy.empty() && tidy.back() == ' ') {
      tidy.pop_back();
    }
    tidy += c;
  }
  return tidy;
}

// The glossary exactly as its spreadsheet saved it: lone CR record ends,
// quoted definitions holding commas, four columns (id, term, definition,
// source id).
TEST(List2domainCsv, GlossaryWithLoneCarriageReturns) {
  const fs::path domains = fixture_dir() / "corpus" / "domains";
  std::vector<std::vector<std::string>> rows;
  blocks_of_plain_lines(
      read_file(domains / "ncgmp09_tonto_glossary.tsv").value(), &rows);
  std::string terms_and_definitions;
  for (const auto& row : rows) {
    terms_and_definitions += V + row[0] + "\n" + D + row[1] + "\n";
  }

  scratch_dir dir("raw glossary");
  dir.write("glossary.csv",
            read_file(domains / "ncgmp09_tonto_glossary_raw_cr.csv").value());
  // Column 1 is the entry's own id; the value has to come from column 2.
  const auto r = dir.run("list2domain", {"-d", "csv", "--header", "--columns",
                                         "2,3,4", "glossary.csv"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  // Every block carries the source id, a 36-character identifier; without
  // those lines the blocks are the terms and definitions of the tab list.
  std::istringstream lines(from_text_stream(r.out));
  std::string without_sources;
  int sources = 0;
  for (std::string line; std::getline(lines, line);) {
    // The length must be the label plus 36, so an id with a stray blank or other text joined to it
    // fails.
    if (line.starts_with(S)) {
      EXPECT_EQ(line.size(), S.size() + 36) << line;
      ++sources;
      continue;
    }
    without_sources += line + "\n";
  }
  // The comparison below cannot notice a lost source, as those lines have been taken out, so their
  // number is checked here.
  EXPECT_EQ(sources, static_cast<int>(rows.size()));
  // Tidying both sides leaves just the blanks out of the comparison; words, order and line breaks
  // must agree.
  EXPECT_EQ(tidy_blanks(without_sources), tidy_blanks(terms_and_definitions));
}

}  // namespace
}  // namespace kit::testing
