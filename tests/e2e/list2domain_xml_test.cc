/*
 * Runs the list2domain program on delimited lists and checks the XML elements, messages and exit
 * status it gives. Small cases pair a list with the elements spelled by hand, go through
 * run_cases, and then lend their expected elements to the schema check, so one table serves both
 * tests. Further cases set the text form beside the XML form for blank sources and for command
 * lines. The last test has no spelled output: it runs the example and corpus lists in both forms
 * and compares the number of entries, then validates the elements.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/csv_text.h"
#include "tests/support/program_texts.h"
#include "tests/support/xml_schema.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

// One element as the expected output spells it; the texts stand as they
// stand in the XML, escapes included.
std::string edom(std::string_view value, std::string_view definition,
                 std::string_view source) {
  return "<attrdomv>\n  <edom>\n    <edomv>" + std::string(value) +
         "</edomv>\n    <edomvd>" + std::string(definition) +
         "</edomvd>\n    <edomvds>" + std::string(source) +
         "</edomvds>\n  </edom>\n</attrdomv>\n";
}

// The source expected where a list gives none and --definition-source is absent or blank.
const std::string producer = "Producer defined";

// One note stands for the whole file, however many of its lines hold such bytes.
std::string note(std::string_view path) {
  return "Note: " + std::string(path) +
         " is not all UTF-8; its other bytes were read as Windows-1252\n";
}

// The place is "line N" or "the --definition-source text". Each call ends in a line feed, so a
// case with two bad lines simply joins two calls in line order.
std::string warning(std::string_view where) {
  return "Warning: " + std::string(where) +
         " holds characters that XML cannot hold; each became U+FFFD\n";
}

// Puts --xml first, then the options, then the path, so {"-d", "colon"} runs as --xml -d colon
// list.txt. The status keeps the default of cli_case, so these cases are for runs that succeed,
// with or without a message in err.
cli_case xml(std::string label, std::string text, std::string out,
             std::vector<std::string> options = {}, std::string err = {}) {
  std::vector<std::string> args = {"--xml"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("list.txt");
  return {.label = std::move(label),
          .args = std::move(args),
          .files = {{"list.txt", std::move(text)}},
          .out = std::move(out),
          .err = std::move(err)};
}

std::vector<cli_case> xml_cases() {
  return {
      xml("three fields", "red\tThe colour red\tField notes\n",
          edom("red", "The colour red", "Field notes")),
      xml("blank definition and source", "a\nb\t\t\n",
          edom("a", "Unknown", producer) + edom("b", "Unknown", producer)),
      xml("empty value", ":b\n", edom("Unknown", "b", producer),
          {"-d", "colon"}),
      xml("empty definition, source kept", "a::c\n", edom("a", "Unknown", "c"),
          {"-d", "colon"}),
      xml("definition source fills blank sources only", "a\tb\nc\td\town\n",
          edom("a", "b", "Survey notes") + edom("c", "d", "own"),
          {"--definition-source", "Survey notes"}),
      xml("definition source before --xml", "a\tb\n",
          edom("a", "b", "Survey notes"),
          {"--definition-source", "Survey notes"}),
      xml("blank definition source", "a\tb\n", edom("a", "b", producer),
          {"--definition-source", "  \t "}),
      xml("definition source trimmed and escaped", "a\tb\n",
          edom("a", "b", "A &amp; B"), {"--definition-source", " A & B "}),
      xml("markup characters", "a<b>&c\tx & y\t<src> & \"q\" 'q'\n",
          edom("a&lt;b&gt;&amp;c", "x &amp; y", "&lt;src&gt; &amp; \"q\" 'q'")),
      xml("surrounding whitespace trimmed", "a \t  b  \t  c \v\f\n",
          edom("a", "b", "c")),
      xml("CR LF lines", "a\tb\r\nc\td\te\r\n",
          edom("a", "b", producer) + edom("c", "d", "e")),
      xml("carriage return inside a value", "a\rb\tc\n",
          edom("a&#13;b", "c", producer)),
      xml("Windows-1252 bytes, one note for the file",
          "caf\xE9\t\x93quoted\x94\n\xC3\xA9t\xC3\xA9\t\x81\n",
          edom("caf\xC3\xA9", "\xE2\x80\x9Cquoted\xE2\x80\x9D", producer) +
              edom("\xC3\xA9t\xC3\xA9", "\xEF\xBF\xBD", producer),
          {}, note("list.txt")),
      xml("control characters, a warning per line",
          "a\x01"
          "b\tc\n\nd\te\x02\x1F\n",
          edom("a\xEF\xBF\xBD"
               "b",
               "c", producer) +
              edom("d", "e\xEF\xBF\xBD\xEF\xBF\xBD", producer),
          {}, warning("line 1") + warning("line 3")),
      xml("control character in the definition source", "a\tb\n",
          edom("a", "b", "x\xEF\xBF\xBDy"), {"--definition-source", "x\x07y"},
          warning("the --definition-source text")),
      xml("header skips the first entry", "Value\tDefinition\nr\tred\n",
          edom("r", "red", producer), {"--header"}),
      xml("csv: line breaks stay", "a,\"one\r\ntwo\rthree\nfour\",s\r\n",
          edom("a", "one\ntwo\nthree\nfour", "s"), {"-d", "csv"}),
      xml("csv: quoted blanks are blank", "\"  \",\" \",\"\t\"\n",
          edom("Unknown", "Unknown", producer), {"-d", "csv"}),
      xml("csv: dictionary columns",
          "\xEF\xBB\xBFid,term,definition,source\r\n"
          "1,Sand,\"Grains, \"\"loose\"\"\",DS1\r\n2,Silt,,\r\n",
          edom("Sand", "Grains, \"loose\"", "DS1") +
              edom("Silt", "Unknown", "Field survey"),
          {"-d", "CSV", "--header", "--columns", "2,3,4", "--definition-source",
           "Field survey"}),
      xml("csv: warning names the record's line", "a,\"b\nc\"\nd\x01,e\n",
          edom("a", "b\nc", producer) + edom("d\xEF\xBF\xBD", "e", producer),
          {"-d", "csv"}, warning("line 3")),
  };
}

// The elements of one run, each as its own document.
std::vector<std::string> elements_of(const std::string& out) {
  // The qualified name is needed: inside this namespace the one-argument function hides the
  // two-argument one, and an unqualified call would not find it.
  return kit::testing::elements_of(out, "</attrdomv>\n");
}

TEST(List2domainXml, Elements) {
  // Kept in a variable because the run and the schema check below must read the same expected
  // elements.
  const std::vector<cli_case> cases = xml_cases();
  run_cases("list2domain", cases);

  // The expected elements are valid themselves, so the output that equals
  // them is too.
  const scratch_dir dir("xml table schema");
  // The failures come back as text, so comparing with "" prints them when there are any.
  EXPECT_EQ(
      fgdc_schema_failures(dir, elements_of_cases(cases, "</attrdomv>\n")), "");
}

// A source that is blank once trimmed takes the --definition-source text in
// the text form as in the XML, whichever reader found it.
TEST(List2domainXml, BlankSourceTakesTheDefinitionSourceInBothForms) {
  // Each list holds one record with value v, definition d and a source made of whitespace. An
  // empty delimiter leaves out -d, which reads the list by tabs. The six lists run in two forms
  // each, giving twelve cases.
  const struct {
    const char* label;
    std::vector<std::string> delimiter;
    std::string text;
  } lists[] = {
      {"csv, quoted blanks", {"-d", "csv"}, "v,d,\"  \"\n"},
      {"csv, a quoted tab and line break", {"-d", "csv"}, "v,d,\"\t\r\n\"\r\n"},
      {"csv, a form feed", {"-d", "csv"}, "v,d, \f \n"},
      {"tab", {}, "v\td\t \r\n"},
      {"colon", {"-d", "colon"}, "v:d:  \n"},
      {"space", {"-d", "space"}, "v d \t\n"},
  };
  std::vector<cli_case> cases;
  for (const auto& list : lists) {
    for (const bool as_xml : {false, true}) {
      // A fresh copy for each form, since the arguments are appended to it.
      std::vector<std::string> args = list.delimiter;
      args.insert(args.end(), {"--definition-source", "Field survey"});
      // Here --xml follows --definition-source and its text, the reverse of the order that xml()
      // builds.
      if (as_xml)
        args.push_back("--xml");
      args.push_back("list.txt");
      cases.push_back(
          {.label = std::string(list.label) + (as_xml ? ", xml" : ", text"),
           .args = args,
           .files = {{"list.txt", list.text}},
           .out = as_xml ? edom("v", "d", "Field survey")
                         : "Enumerated_Domain:\n  Enumerated_Domain_Value: v\n"
                           "  Enumerated_Domain_Value_Definition: d\n"
                           "  Enumerated_Domain_Value_Definition_Source: "
                           "Field survey\n"});
    }
  }
  run_cases("list2domain", cases);
}

TEST(List2domainXml, CommandLines) {
  const std::vector<cli_case> cases = {
      {.label = "--xml alone", .args = {"--xml"}, .err = list2domain_usage},
      {.label = "definition source without its text",
       .args = {"--xml", "list.txt", "--definition-source"},
       .files = {{"list.txt", "a\tb\n"}},
       .err = list2domain_usage},
      {.label = "definition source text is never the path",
       .args = {"--definition-source", "list.txt"},
       .files = {{"list.txt", "a\tb\n"}},
       .err = list2domain_usage},
      {.label = "definition source in the text form",
       .args = {"--definition-source", "Survey notes", "list.txt"},
       .files = {{"list.txt", "a\tb\nc\td\town\n"}},
       .out = "Enumerated_Domain:\n  Enumerated_Domain_Value: a\n"
              "  Enumerated_Domain_Value_Definition: b\n"
              "  Enumerated_Domain_Value_Definition_Source: Survey notes\n"
              "Enumerated_Domain:\n  Enumerated_Domain_Value: c\n"
              "  Enumerated_Domain_Value_Definition: d\n"
              "  Enumerated_Domain_Value_Definition_Source: own\n"},
      {.label = "--Xml is a path",
       .args = {"list.txt", "--Xml"},
       .files = {{"list.txt", "a\tb\n"}},
       .err = "Error: could not open input file --Xml\n",
       .status = 1},
      {.label = "missing file",
       .args = {"--xml", "missing.txt"},
       .err = "Error: could not open input file missing.txt\n",
       .status = 1},
      {.label = "empty file",
       .args = {"--xml", "empty.txt"},
       .files = {{"empty.txt", ""}}},
      {.label = "csv: unclosed quote gives no element",
       .args = {"--xml", "-d", "csv", "list.csv"},
       .files = {{"list.csv", "a,b\n\"c,d\n"}},
       .err = "Error: quoted field opened on line 2 is not closed\n",
       .status = 1},
  };
  run_cases("list2domain", cases);
}

// A list from disk with the options that its format needs; the label names it in failure traces.
struct real_list {
  std::string label;
  std::string bytes;
  std::vector<std::string> options;
};

// Files in the corpus folder are found by listing it, so a new one is tested without a change
// here, provided its name ends in a way that leads to the right delimiter below.
std::vector<real_list> real_lists() {
  std::vector<real_list> lists;
  // The examples folder lies two levels above the fixture folder.
  const fs::path examples =
      fixture_dir().parent_path().parent_path() / "examples";
  lists.push_back({"examples/domain_colon.txt",
                   read_file(examples / "domain_colon.txt").value(),
                   {"-d", "colon"}});
  for (const auto& entry :
       fs::directory_iterator(fixture_dir() / "corpus" / "domains")) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = read_file(entry.path()).value();
    // These files have a header record and keep value, definition and source in columns 2 to 4.
    if (name.ends_with(".csv")) {
      lists.push_back(
          {name, bytes, {"-d", "csv", "--header", "--columns", "2,3,4"}});
      continue;
    }
    // The name decides: x.tsv is read by tabs, x_colon.txt by colons, and what is left with
    // "other".
    const std::string delimiter = name.ends_with(".tsv")         ? "tab"
                                  : name.ends_with("_colon.txt") ? "colon"
                                                                 : "other";
    lists.push_back({name, bytes, {"-d", delimiter}});
    if (name.ends_with(".tsv")) {
      // The same list as a spreadsheet saves it as CSV.
      std::string csv = "\xEF\xBB\xBF";
      std::size_t start = 0;
      while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // The last line may lack its line feed; it then runs to the end of the bytes.
        end = end == std::string::npos ? bytes.size() : end;
        std::vector<std::string> fields;
        std::string_view line(bytes.data() + start, end - start);
        // Cuts one field per tab and moves the view past it. "a\tb\tc" gives a and b here, and the
        // c that remains is added after the loop, so a line with n tabs gives n + 1 fields, blank
        // ones included.
        for (std::size_t tab; (tab = line.find('\t')) != line.npos;
             line.remove_prefix(tab + 1)) {
          fields.emplace_back(line.substr(0, tab));
        }
        fields.emplace_back(line);
        csv += csv_record(fields);
        // After a final line feed this equals the size, so no empty record is added; without one
        // it is one past the size, which ends the loop as well.
        start = end + 1;
      }
      // No --header or --columns, because the copy keeps the columns of the tab list.
      lists.push_back({name + " as CSV", csv, {"-d", "csv"}});
    }
  }
  return lists;
}

// Every entry of the examples and the corpus gives one element, and every
// element is valid on its own.
TEST(List2domainXml, EveryElementOfTheRealListsIsValid) {
  const std::vector<real_list> lists = real_lists();
  // Guards against a corpus folder that has lost files, which would let the loop pass with little
  // tested.
  EXPECT_GE(lists.size(), 15u);
  for (const real_list& list : lists) {
    SCOPED_TRACE(list.label);
    const scratch_dir dir("xml schema " + list.label);
    dir.write("list", list.bytes);
    std::vector<std::string> args = list.options;
    args.push_back("list");
    const run_result text = dir.run("list2domain", args);
    // A failed assertion ends the whole test, so the lists after this one are not run.
    ASSERT_EQ(text.status, 0) << text.err;
    // The second run differs from the first by --xml alone, which makes the two counts comparable.
    args.insert(args.begin(), "--xml");
    const run_result xml_run = dir.run("list2domain", args);
    ASSERT_EQ(xml_run.status, 0) << xml_run.err;

    const std::vector<std::string> elements =
        elements_of(from_text_stream(xml_run.out));
    // The colon and line feed in the search text keep it from matching Enumerated_Domain_Value
    // lines, so it counts one per entry.
    EXPECT_EQ(elements.size(),
              count_of(from_text_stream(text.out), "Enumerated_Domain:\n"));
    // Without this, two empty outputs would agree at zero and leave the schema check nothing to
    // test.
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(fgdc_schema_failures(dir, elements), "");
  }
}

}  // namespace
}  // namespace kit::testing
