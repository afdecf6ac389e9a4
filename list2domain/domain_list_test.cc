/*
 * Feeds short texts to the list scan and compares the outcome byte for byte, since stray
 * whitespace, borrowed lines and cuts decide the result. The row table and the length test go
 * through convert, which sends a text through the scan and text_block_writer into a string, so
 * they check scan and block format together. One further test looks at the NUL bytes the scan
 * leaves in its buffer, and another puts its own sink in place of the block writer to see the line
 * numbers. The scan writes into its input, so a run needs a buffer it may change.
 */
#include "list2domain/domain_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace list2domain {
namespace {

using namespace std::string_literals;

// V opens a block, so each V in an expected output stands for one entry. Its value line is there
// even for an empty value, while D and S are expected just where the definition or source is not
// empty: "a::c" gives the value a and the source c with no definition line between.
const std::string V = "Enumerated_Domain:\n  Enumerated_Domain_Value: ";
const std::string D = "  Enumerated_Domain_Value_Definition: ";
const std::string S = "  Enumerated_Domain_Value_Definition_Source: ";

// Takes text by value because the scan cuts it with NUL bytes, which must not reach the caller's
// string. data() is writable and ends in a NUL even when the string is empty, as read_domain_list
// requires.
std::string convert(std::string text, char delimiter) {
  std::string sink;
  kit::block_writer out(&sink);
  write_enumerated_domains(text.data(), delimiter, out);
  // The writer can hold bytes back until it is flushed, so sink is complete only from here on.
  EXPECT_TRUE(out.flush());
  return sink;
}

struct scan_case {
  const char* label;
  // A std::string, so that a row can carry bytes behind a NUL. A plain C string would end there
  // and could not show that the scan itself stops at it.
  std::string input;
  char delimiter;
  std::string output;
};

TEST(WriteEnumeratedDomains, ConvertsEveryRowOfTheScanTable) {
  // Rows that differ little pin down when an entry borrows the next line. "a:b", line feed, ":c"
  // would be one entry, because a definition ended by a line feed looks at the one byte after it;
  // with a blank line between, that byte is another line feed and two entries come out. A value
  // ended by a line feed does not look ahead at all. Where b follows \xBF the literal is split,
  // since a hex escape takes in every hex digit after it.
  const std::vector<scan_case> cases = {
      {"three fields", "red\tThe colour red\tField notes\n", '\t',
       V + "red\n" + D + "The colour red\n" + S + "Field notes\n"},
      {"blank lines and indent", "\n\n   red\tx\n\n", '\t',
       V + "red\n" + D + "x\n"},
      {"value alone", "red\n", '\t', V + "red\n"},
      {"tab inside source", "a\tb\tc\td\n", '\t',
       V + "a\n" + D + "b\n" + S + "c\td\n"},
      {"colon inside source", "a:b:c:d\n", ':',
       V + "a\n" + D + "b\n" + S + "c:d\n"},
      {"empty definition", "a::c\n", ':', V + "a\n" + S + "c\n"},
      {"empty value", ":b\n", ':', V + "\n" + D + "b\n"},
      {"hyphen, empty value", "-1-minus one\n", '-',
       V + "\n" + D + "1\n" + S + "minus one\n"},
      {"carriage return in definition", "a\tb\r\n", '\t',
       V + "a\n" + D + "b\r\n"},
      {"carriage return in values", "abc\r\nxyz\r\n", '\t',
       V + "abc\r\n" + V + "xyz\r\n"},
      {"definition skip crosses line", "a\t\nb\tc\n", '\t',
       V + "a\n" + D + "b\n" + S + "c\n"},
      {"definition skip crosses blank lines", "a:\n\n\nb:c\n", ':',
       V + "a\n" + D + "b\n" + S + "c\n"},
      {"source skip crosses line", "a:b:\nnext\n", ':',
       V + "a\n" + D + "b\n" + S + "next\n"},
      {"source from next line with CR", "a\tb\t\r\nc\td\r\n", '\t',
       V + "a\n" + D + "b\n" + S + "c\td\r\n"},
      {"empty value, rest from next line", ":\nx:y\n", ':',
       V + "\n" + D + "x\n" + S + "y\n"},
      {"next line begins with tab", "a\tb\n\tc\n", '\t',
       V + "a\n" + D + "b\n" + S + "c\n"},
      {"next line begins with blank", "a b\n c\n", ' ',
       V + "a\n" + D + "b\n" + S + "c\n"},
      {"next line begins with equal", "k=v\n=w\n", '=',
       V + "k\n" + D + "v\n" + S + "w\n"},
      {"complete entry ignores next line", "a\tb\tc\n\td\n", '\t',
       V + "a\n" + D + "b\n" + S + "c\n" + V + "d\n"},
      {"complete entry, next begins with colon", "a:b:c\n:d\n", ':',
       V + "a\n" + D + "b\n" + S + "c\n" + V + "\n" + D + "d\n"},
      {"value line does not look ahead", "a\n:c\n", ':',
       V + "a\n" + V + "\n" + D + "c\n"},
      {"blank line stops look ahead", "a:b\n\n:c\n", ':',
       V + "a\n" + D + "b\n" + V + "\n" + D + "c\n"},
      {"leading blanks skipped, trailing kept", "a: b :  c \n", ':',
       V + "a\n" + D + "b \n" + S + "c \n"},
      {"blank before delimiter kept", "a :b\n", ':', V + "a \n" + D + "b\n"},
      {"second tab skipped", "a\t\tb\n", '\t', V + "a\n" + D + "b\n"},
      {"blank inside source", "a b c d\n", ' ',
       V + "a\n" + D + "b\n" + S + "c d\n"},
      {"no line end", "a\tb", '\t', V + "a\n" + D + "b\n"},
      {"delimiter at end of text", "a:", ':', V + "a\n"},
      {"empty source at end of text", "a:b:", ':', V + "a\n" + D + "b\n"},
      {"empty source on next line", "a:b\n:\n", ':', V + "a\n" + D + "b\n"},
      {"whitespace only", "   \t  \n", '\t', ""},
      {"NUL ends the text", "a\tb\0c\td\n"s, '\t', V + "a\n" + D + "b\n"},
      {"vertical tab and form feed skipped", "\v\fa\tb\n", '\t',
       V + "a\n" + D + "b\n"},
      {"byte 0xA0 is no whitespace", "\xA0x\ty\n", '\t',
       V + "\xA0x\n" + D + "y\n"},
      {"empty text", "", '\t', ""},
      {"byte-order mark passed over", "\xEF\xBB\xBFred\tx\n", '\t',
       V + "red\n" + D + "x\n"},
      {"empty value after a byte-order mark", "\xEF\xBB\xBF:b\n", ':',
       V + "\n" + D + "b\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", '\t', ""},
      {"byte-order mark further on stays",
       "a\n\xEF\xBB\xBF"
       "b\n",
       '\t',
       V + "a\n" + V +
           "\xEF\xBB\xBF"
           "b\n"},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(convert(c.input, c.delimiter), c.output);
  }
}

// Entry by entry: a, b and c are cut at two colons and a line feed, and d at its line feed. The
// lone colon ends an empty value and becomes NUL, the skip passes the line feed behind it, and x
// and y are cut as definition and source. The text keeps its 14 bytes, and the s suffix makes the
// comparison cover those behind the first NUL.
TEST(WriteEnumeratedDomains, CutsEveryFieldInPlace) {
  std::string text = "a:b:c\nd\n:\nx:y\n";
  std::string sink;
  kit::block_writer out(&sink);
  write_enumerated_domains(text.data(), ':', out);
  // The line feed passed by the skip before the definition stays.
  EXPECT_EQ(text, "a\0b\0c\0d\0\0\nx\0y\0"s);
}

// Keeps the number and not the entry, whose views point into the scanned text.
class line_collector final : public entry_sink {
 public:
  void take(const domain_entry& entry) override { lines.push_back(entry.line); }
  std::vector<std::size_t> lines;
};

// An entry's line is that of its value, whatever the skips before it and
// the lines it borrows after it.
TEST(ReadDomainList, GivesEachEntryTheLineOfItsValue) {
  const struct {
    const char* label;
    std::string text;
    char delimiter;
    std::vector<std::size_t> lines;
  } cases[] = {
      {"one per line", "a\tb\nc\td\n", '\t', {1, 2}},
      {"blank lines before", "\n\n  a\tb\n\n\nc\n", '\t', {3, 6}},
      {"definition from the next lines", "a:\n\nb:c\nd\n", ':', {1, 4}},
      {"source from the next line", "a\tb\n\tc\nd\n", '\t', {1, 3}},
      {"carriage returns are no line ends", "a\rb\r\nc\n", '\t', {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The rows are const and the scan writes into its text, so it gets a copy.
    std::string text = c.text;
    line_collector sink;
    read_domain_list(text.data(), c.delimiter, sink);
    EXPECT_EQ(sink.lines, c.lines);
  }
}

TEST(WriteEnumeratedDomains, HasNoLimitOnFieldLength) {
  // The lengths follow block_writer::capacity, so they stay just below it or well beyond it if
  // that constant changes. No field contains the delimiter "=", which would split it.
  const std::string value(3 * kit::block_writer::capacity + 7, 'v');
  const std::string definition(kit::block_writer::capacity - 1, 'd');
  const std::string source(2 * kit::block_writer::capacity, 's');
  EXPECT_EQ(convert(value + "=" + definition + "=" + source + "\n", '='),
            V + value + "\n" + D + definition + "\n" + S + source + "\n");
}

}  // namespace
}  // namespace list2domain
