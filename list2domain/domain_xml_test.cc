/*
 * Checks the two sinks that turn entries into output, giving them hand-made entries so that no
 * scan is involved. The XML cases run through write_xml, which collects elements and warnings in
 * separate strings and lets a case check both. The text cases use text_block_writer directly, once
 * with a default source and once without, to show how differently the two forms treat blank
 * fields.
 */
#include "list2domain/domain_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list2domain/domain_blocks.h"

namespace list2domain {
namespace {

// Puts its arguments in unchanged, without trimming or escaping, so a case has to pass the text as
// it should look after conversion.
std::string edom(const std::string& value, const std::string& definition,
                 const std::string& source) {
  return "<attrdomv>\n  <edom>\n    <edomv>" + value +
         "</edomv>\n    <edomvd>" + definition + "</edomvd>\n    <edomvds>" +
         source + "</edomvds>\n  </edom>\n</attrdomv>\n";
}

struct written {
  std::string out;
  std::string warnings;
};

written write_xml(const std::vector<domain_entry>& entries,
                  std::string_view definition_source) {
  // Declared before the writers, which hold pointers to its strings. Both writers are flushed
  // before it is returned, as either may still hold text.
  written w;
  kit::block_writer out(&w.out);
  kit::block_writer warnings(&w.warnings);
  xml_element_writer writer("list.txt", definition_source, out, warnings);
  for (const domain_entry& entry : entries) {
    writer.take(entry);
  }
  EXPECT_TRUE(out.flush());
  EXPECT_TRUE(warnings.flush());
  return w;
}

// list.txt is the input path that write_xml passes to the writer.
const std::string note =
    "Note: list.txt is not all UTF-8; its other bytes were read as "
    "Windows-1252\n";

// where is "line" with a number for an entry, or the name of the option for the default source.
std::string warning(const std::string& where) {
  return "Warning: " + where +
         " holds characters that XML cannot hold; each became U+FFFD\n";
}

TEST(XmlElementWriter, MapsEachEntryToOneElement) {
  // The byte E9 alone is not UTF-8 and is read as Windows-1252, giving é, in UTF-8 C3 A9; 93 and
  // 94 become curly quotes the same way. A control character such as 01 becomes U+FFFD, in UTF-8
  // EF BF BD. The line numbers 3 and 9 are simply those set in the entries, which shows that the
  // warning uses the entry's line and not its position.
  const struct {
    const char* label;
    std::vector<domain_entry> entries;
    std::string definition_source;
    std::string out;
    std::string warnings;
  } cases[] = {
      {"all three", {{"a", "b", "c", 1}}, "", edom("a", "b", "c"), ""},
      {"blank fields",
       {{"", " \t", "\r\n", 4}},
       "",
       edom("Unknown", "Unknown", "Producer defined"),
       ""},
      {"given definition source",
       {{"a", "b", "", 1}, {"c", "d", "own", 2}},
       "Survey",
       edom("a", "b", "Survey") + edom("c", "d", "own"),
       ""},
      {"blank definition source",
       {{"a", "b", "", 1}},
       " ",
       edom("a", "b", "Producer defined"),
       ""},
      {"line breaks kept inside, trimmed outside",
       {{"a", "\none\ntwo\n", "s", 1}},
       "",
       edom("a", "one\ntwo", "s"),
       ""},
      {"one note for the file however many entries",
       {{"\xE9", "x", "", 1}, {"y", "\x93q\x94", "", 2}},
       "",
       edom("\xC3\xA9", "x", "Producer defined") +
           edom("y", "\xE2\x80\x9Cq\xE2\x80\x9D", "Producer defined"),
       note},
      {"a warning for each entry, by its line",
       {{"a\x01", "b", "", 3}, {"c", "d", "\x1B", 9}},
       "",
       edom("a\xEF\xBF\xBD", "b", "Producer defined") +
           edom("c", "d", "\xEF\xBF\xBD"),
       warning("line 3") + warning("line 9")},
      {"definition source told apart from the file",
       {{"a", "b", "", 1}},
       "\xE9\x02",
       edom("a", "b", "\xC3\xA9\xEF\xBF\xBD"),
       "Note: the --definition-source text is not all UTF-8; its other bytes "
       "were read as Windows-1252\n" +
           warning("the --definition-source text")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const written w = write_xml(c.entries, c.definition_source);
    EXPECT_EQ(w.out, c.out);
    EXPECT_EQ(w.warnings, c.warnings);
  }
}

TEST(TextBlockWriter, DefaultSourceStandsInForEmptyAndBlankSourcesOnly) {
  std::string sink;
  kit::block_writer out(&sink);
  text_block_writer blocks(out, "Survey");
  // Only the source has a default here: the empty definitions of a and c leave out their line and
  // get no "Unknown" as in the XML form. The third source is whitespace of every kind, and still
  // counts as blank.
  blocks.take({"a", "", "", 1});
  blocks.take({"b", "d", "own", 2});
  blocks.take({"c", "", " \t\r\n\v\f", 3});
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(sink,
            "Enumerated_Domain:\n  Enumerated_Domain_Value: a\n"
            "  Enumerated_Domain_Value_Definition_Source: Survey\n"
            "Enumerated_Domain:\n  Enumerated_Domain_Value: b\n"
            "  Enumerated_Domain_Value_Definition: d\n"
            "  Enumerated_Domain_Value_Definition_Source: own\n"
            "Enumerated_Domain:\n  Enumerated_Domain_Value: c\n"
            "  Enumerated_Domain_Value_Definition_Source: Survey\n");
}

// Without a default, a blank source is printed as it stands, as every
// field of the text form is.
TEST(TextBlockWriter, BlankSourceStaysWithoutADefault) {
  std::string sink;
  kit::block_writer out(&sink);
  text_block_writer blocks(out);
  blocks.take({"c", "", "  ", 1});
  ASSERT_TRUE(out.flush());
  // Three blanks follow the last colon: one belongs to the label and two are the source.
  EXPECT_EQ(sink,
            "Enumerated_Domain:\n  Enumerated_Domain_Value: c\n"
            "  Enumerated_Domain_Value_Definition_Source:   \n");
}

}  // namespace
}  // namespace list2domain
