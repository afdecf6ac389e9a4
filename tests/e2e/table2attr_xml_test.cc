/*
 * Runs table2attr with --xml and checks the elements it prints. Small builders assemble the
 * expected text from the inside out: edom, rdom or udom give domains, attr wraps them, and
 * detailed wraps the attributes. One test feeds made-up tables, compares the whole output, then
 * puts the expected texts themselves through the schema check. The other runs real tables in both
 * text and XML form, compares the counts of attributes and domains, and checks the XML against the
 * same schema.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/xml_schema.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

// The XML form, piece by piece; texts stand as the XML holds them.
std::string detailed(std::string_view label, std::string_view attributes,
                     std::string_view definition = "Unknown",
                     std::string_view source = "Producer defined") {
  // Nothing is escaped here, so a caller passes text in its XML form; attributes must be empty or
  // whole lines that end in a newline.
  return "<detailed>\n  <enttyp>\n    <enttypl>" + std::string(label) +
         "</enttypl>\n    <enttypd>" + std::string(definition) +
         "</enttypd>\n    <enttypds>" + std::string(source) +
         "</enttypds>\n  </enttyp>\n" + std::string(attributes) +
         "</detailed>\n";
}

std::string attr(std::string_view label, std::string_view domains,
                 std::string_view source = "Producer defined") {
  return "  <attr>\n    <attrlabl>" + std::string(label) +
         "</attrlabl>\n    <attrdef>Unknown</attrdef>\n    <attrdefs>" +
         std::string(source) + "</attrdefs>\n" + std::string(domains) +
         "  </attr>\n";
}

// Holds a single value, so an attribute with three values needs three of these joined, in the
// order the program should print them.
std::string edom(std::string_view value,
                 std::string_view definition = "Unknown",
                 std::string_view source = "Producer defined") {
  return "    <attrdomv>\n      <edom>\n        <edomv>" + std::string(value) +
         "</edomv>\n        <edomvd>" + std::string(definition) +
         "</edomvd>\n        <edomvds>" + std::string(source) +
         "</edomvds>\n      </edom>\n    </attrdomv>\n";
}

std::string rdom(std::string_view minimum, std::string_view maximum,
                 std::string_view resolution = {}) {
  std::string text = "    <attrdomv>\n      <rdom>\n        <rdommin>" +
                     std::string(minimum) + "</rdommin>\n        <rdommax>" +
                     std::string(maximum) + "</rdommax>\n";
  // Dates and CSV numbers expect no resolution line; AREA with two decimals expects 0.01 and COUNT
  // expects 1.
  if (!resolution.empty())
    text += "        <attrmres>" + std::string(resolution) + "</attrmres>\n";
  return text + "      </rdom>\n    </attrdomv>\n";
}

const std::string udom =
    "    <attrdomv>\n      <udom>Unknown</udom>\n    </attrdomv>\n";

std::vector<cli_case> xml_cases() {
  // Each record opens with its deletion flag, a space or an asterisk, followed by cells at full
  // field width. The third is flagged deleted and carries values (Z, 99, the year 2099) that would
  // show in the domains if it were counted.
  const std::string types =
      dbf_table({{"CLASS", 'C', 5, 0},
                 {"AREA", 'N', 8, 2},
                 {"COUNT", 'I', 4, 0},
                 {"SURVEYED", 'D', 8, 0},
                 {"PAVED", 'L', 1, 0},
                 {"NOTES", 'M', 10, 0}},
                {" A<B> " + dbf_cell("1.5", 8, true) + dbf_integer(-2) +
                     "20010406" + "F" + dbf_cell("1", 10, true),
                 " B&C  " + dbf_cell("-0.25", 8, true) + dbf_integer(40000) +
                     "19991231" + "y" + dbf_cell("", 10),
                 "*Z    " + dbf_cell("99", 8, true) + dbf_integer(9) +
                     "20990101" + "T" + dbf_cell("", 10)});
  // Worked out from the two live records: AREA 1.5 and -0.25 give the range -0.25 to 1.5.
  // Lower-case y is expected as Y, ahead of F although its record comes later, and the memo field
  // gives udom instead of its content.
  const std::string types_attrs =
      attr("CLASS", edom("A&lt;B&gt;") + edom("B&amp;C")) +
      attr("AREA", rdom("-0.25", "1.5", "0.01")) +
      attr("COUNT", rdom("-2", "40000", "1")) +
      attr("SURVEYED", rdom("19991231", "20010406")) +
      attr("PAVED", edom("Y", "True") + edom("F", "False")) +
      attr("NOTES", udom);
  // In the Windows-1252 case the lone byte E9 is not valid UTF-8 and comes out as C3 A9, while 1B
  // and 01 become U+FFFD, bytes EF BF BD; the values are expected sorted, not in record order.
  // With a code list, its own entries A and C come first and the stray B follows. In the CSV case
  // 1e2 stays as written yet ranks above -3, and CR LF within quotes becomes LF.
  return {
      {.label = "every field type",
       .args = {"--xml", "data/roads.dbf"},
       .directories = {"data"},
       .files = {{"data/roads.dbf", types}},
       .out = detailed("roads", types_attrs)},
      {.label = "definitions, escaped",
       .args = {"--xml", "--entity-definition", " Roads & paths ",
                "--definition-source", "<survey>", "t.dbf"},
       .files = {{"t.dbf", dbf_table({{"CODE", 'C', 1, 0}}, {" A"})}},
       .out = detailed("t",
                       attr("CODE", edom("A", "Unknown", "&lt;survey&gt;"),
                            "&lt;survey&gt;"),
                       "Roads &amp; paths", "&lt;survey&gt;")},
      {.label = "Windows-1252 and control bytes, a note and a warning",
       .args = {"--xml", "t.dbf"},
       .files = {{"t.dbf",
                  dbf_table({{"NAME", 'C', 4, 0}, {"N\x01", 'C', 1, 0}},
                            {" caf\xE9 ", " a\x1b   "})}},
       .out = detailed(
           "t", attr("NAME", edom("a\xEF\xBF\xBD") + edom("caf\xC3\xA9")) +
                    attr("N\xEF\xBF\xBD", udom)),
       .err = "Warning: field NAME holds characters that XML cannot hold; "
              "each became U+FFFD\n"
              "Note: t.dbf is not all UTF-8; its other bytes were read as "
              "Windows-1252\n"
              "Warning: field N\x01 holds characters that XML cannot hold; "
              "each became U+FFFD\n"},
      {.label = "code list with a value it lacks",
       .args = {"--xml", "--domains", "CODE=codes.txt", "t.dbf"},
       .files = {{"t.dbf", dbf_table({{"CODE", 'C', 1, 0}}, {" A", " B"})},
                 {"codes.txt", "A\tArterial & main\nC\n"}},
       .out = detailed("t", attr("CODE", edom("A", "Arterial &amp; main") +
                                             edom("C") + edom("B"))),
       .err = "Warning: CODE value \"B\" is not in codes.txt\n"},
      {.label = "CSV: numbers, text, a quoted line break kept",
       .args = {"--xml", "t.csv"},
       .files = {{"t.csv",
                  "Depth,Note,Blank\n1e2,\"two\r\nlines\",\n"
                  "-3,one,\n"}},
       .out = detailed("t", attr("Depth", rdom("-3", "1e2")) +
                                attr("Note", edom("one") + edom("two\nlines")) +
                                attr("Blank", udom))},
      {.label = "no fields, no records",
       .args = {"--xml", "t.dbf"},
       .files = {{"t.dbf", dbf_table({}, {})}},
       .out = detailed("t", "")},
  };
}

TEST(Table2attrXml, Elements) {
  const std::vector<cli_case> cases = xml_cases();
  run_cases("table2attr", cases);

  // The expected elements are valid themselves, so the output that equals
  // them is too.
  const scratch_dir dir("table2attr xml schema");
  EXPECT_EQ(
      fgdc_schema_failures(dir, elements_of_cases(cases, "</detailed>\n")), "");
}

// The search resumes one character on, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Every table of the corpus and the examples that is a table at all gives
// one <detailed> element valid on its own, with the attributes and domains
// of its text form.
TEST(Table2attrXml, EveryRealTableIsValid) {
  std::vector<fs::path> tables;
  for (const auto& entry :
       fs::directory_iterator(fixture_dir() / "corpus" / "dbf")) {
    tables.push_back(entry.path());
  }
  const fs::path examples =
      fixture_dir().parent_path().parent_path() / "examples";
  for (const auto& entry : fs::directory_iterator(examples)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".dbf") || name.ends_with(".csv"))
      tables.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting keeps the runs and their traces in the same
  // order each time.
  std::sort(tables.begin(), tables.end());
  // A floor on the number found, so that a nearly empty folder cannot let the test pass with
  // little tried.
  EXPECT_GE(tables.size(), 13u);

  std::vector<std::string> documents;
  std::size_t refused = 0;
  const scratch_dir dir("table2attr real tables");
  for (const fs::path& table : tables) {
    const std::string name = table.filename().string();
    SCOPED_TRACE(name);
    dir.write(name, read_file(table).value());
    const run_result text = dir.run("table2attr", {name});
    const run_result xml = dir.run("table2attr", {"--xml", name});
    if (name == "rubydbf_dbase_02.dbf") {
      // dBASE II keeps no header length where later versions do.
      EXPECT_EQ(xml.status, 1);
      EXPECT_EQ(xml.out, "");
      // Counted so that the check after the loop fails if this table leaves the corpus and the
      // refusal goes untested.
      ++refused;
      continue;
    }
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(xml.status, 0) << xml.err;
    // The patterns below end in a bare newline, so CR LF from a text-mode stream is turned back
    // first.
    const std::string text_out = from_text_stream(text.out);
    const std::string xml_out = from_text_stream(xml.out);
    // The closing bracket in the pattern keeps attrlabl and attrdomv out of the count.
    EXPECT_EQ(count_of(xml_out, "<attr>"),
              count_of(text_out, "  Attribute:\n"));
    // Equal counts could both be zero; this rules that out.
    EXPECT_GT(count_of(xml_out, "<attr>"), 0u);
    EXPECT_EQ(count_of(xml_out, "<attrdomv>"),
              count_of(text_out, "Attribute_Domain_Values:\n"));
    const std::vector<std::string> elements =
        elements_of(xml_out, "</detailed>\n");
    ASSERT_EQ(elements.size(), 1u);
    documents.push_back(elements.front());
  }
  EXPECT_EQ(refused, 1u);
  ASSERT_FALSE(documents.empty());
  EXPECT_EQ(fgdc_schema_failures(dir, documents), "");
}

}  // namespace
}  // namespace kit::testing
