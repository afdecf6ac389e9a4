/*
 * Checks that the line and paragraph scans cut a text into the expected references, and that a
 * byte-order mark is skipped only where it opens the text. The scans write NUL bytes into the text
 * they are given, so the tests hand them a std::string of their own through data(). One helper
 * gathers just the strings handed over; another also records where a slice begins in the buffer,
 * which shows that joining happens in place. The case tables carry a label that SCOPED_TRACE
 * prints when a case fails.
 */
#include "cite2source/reference_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cite2source {
namespace {

// The non-empty references a scan hands over, in order.
std::vector<std::string> scan(std::string text, bool paragraphs) {
  std::vector<std::string> references;
  // The handler keeps only a pointer to collect, so collect has to be a named object that lives
  // through the scan.
  auto collect = [&references](char* reference) {
    // The line scan skips whitespace across line ends, so "\n\n  \n" brings it straight to the
    // final NUL, where it hands over an empty string; that one is dropped here.
    if (*reference != '\0')
      references.emplace_back(reference);
  };
  const reference_handler hand_over(collect);
  if (paragraphs) {
    scan_paragraph_references(text.data(), hand_over);
  } else {
    scan_line_references(text.data(), hand_over);
  }
  return references;
}

struct scan_case {
  const char* label;
  std::string text;
  std::vector<std::string> references;
};

TEST(ScanLineReferences, HandsOverEachNonBlankLine) {
  // The NUL case gives its length, 14 bytes, because a string built from the literal alone would
  // end at the NUL and leave nothing behind it to test.
  const scan_case cases[] = {
      {"CR LF, blank line, indentation and trailing blanks",
       "Adams, B. First title.\r\n\r\n\t  Baker, C. Second title.  \n",
       {"Adams, B. First title.", "Baker, C. Second title."}},
      {"last line without line feed",
       "Adams, B. First title.",
       {"Adams, B. First title."}},
      {"whitespace only", "\n\n  \n", {}},
      {"carriage returns alone end no line", "One\rTwo\r", {"One\rTwo"}},
      {"stops at a NUL byte", std::string("First\n\0Second\n", 14), {"First"}},
      {"leading form feed is indentation", "\fAdams, B.\n", {"Adams, B."}},
      {"one-byte lines", "a\nb\n", {"a", "b"}},
      {"non-ASCII bytes are no whitespace", "\xA0x\xA0\n", {"\xA0x\xA0"}},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(scan(c.text, false), c.references);
  }
}

TEST(ScanParagraphReferences, JoinsTheLinesOfEachParagraph) {
  // A form feed that opens a paragraph stays, because this scan skips only blanks and tabs in
  // front of a line; the line scan drops it as whitespace.
  const scan_case cases[] = {
      {"CR LF and two blank lines",
       "Adams, B.,\r\n   First title,\r\n  in two lines.\r\n\r\n\r\n"
       "Baker, C. Second title.\n",
       {"Adams, B., First title, in two lines.", "Baker, C. Second title."}},
      {"blank lines around one paragraph", "\n\nAdams, B.\n\n", {"Adams, B."}},
      {"trailing whitespace never joined", "A  \t\n\tB\n", {"A B"}},
      {"whitespace-only line is blank", "A\n \t \r\nB\n", {"A", "B"}},
      {"leading form feed kept", "\fAdams, B.\n", {"\fAdams, B."}},
      {"no blank line at all", "One\nTwo\nThree", {"One Two Three"}},
      {"stops at a NUL byte", std::string("A\nB\0\nC\n", 7), {"A B"}},
      {"empty text", "", {}},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(scan(c.text, true), c.references);
  }
}

TEST(ScanParagraphReferences, JoinsAParagraphOfAnyLength) {
  std::string text;
  std::string joined;
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "line" + std::to_string(i);
    // Two blanks and a line feed shrink to one blank, so line i moves back 2 * i bytes: line1 goes
    // from offset 8 to 6. An error in the shift would add up over the lines.
    text += line + "  \n";
    if (i > 0)
      joined += ' ';
    joined += line;
  }
  // The words give 20000 bytes of "line", 18890 digits and 4999 blanks between them, 43889 in
  // total.
  ASSERT_GT(joined.size(), std::size_t{32768});
  text += "\nlast\n";
  EXPECT_EQ(scan(text, true), (std::vector<std::string>{joined, "last"}));
}

// A reference as handed over: where it begins in the text, and its bytes.
struct slice {
  std::size_t offset;
  std::string text;
  bool operator==(const slice&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a slice when a
// comparison fails.
void PrintTo(const slice& s, std::ostream* os) {
  *os << s.offset << ": \"" << s.text << '"';
}

// Takes text by reference because offsets are measured from the very buffer that is cut; the
// caller's string is changed.
std::vector<slice> scan_paragraph_slices(std::string& text) {
  std::vector<slice> slices;
  auto collect = [&slices, &text](char* reference) {
    slices.push_back({static_cast<std::size_t>(reference - text.data()),
                      std::string(reference)});
  };
  const reference_handler hand_over(collect);
  scan_paragraph_references(text.data(), hand_over);
  return slices;
}

struct slice_case {
  const char* label;
  std::string text;
  std::vector<slice> references;
};

TEST(ScanParagraphReferences, JoinsEachParagraphWhereItsFirstLineBegins) {
  // Offsets count bytes of the original text. In the first case two line feeds put Adams at 2; its
  // nine bytes and two more line feeds put Baker at 13.
  const slice_case cases[] = {
      {"one-line paragraphs",
       "\n\nAdams, B.\n\nBaker\n",
       {{2, "Adams, B."}, {13, "Baker"}}},
      {"trailing whitespace and CR LF",
       "A  \r\n  B\t\r\nC\r\n",
       {{0, "A B C"}}},
      {"paragraph ending at the end of the text without a line feed",
       "X\n\nA\nB",
       {{0, "X"}, {3, "A B"}}},
      {"one line ending at the end of the text", "\n  Last", {{3, "Last"}}},
      {"lines without indentation need no move", "A\nB\nC", {{0, "A B C"}}},
      {"deep indentation moved back", "A\n      B\n  C\n", {{0, "A B C"}}},
      {"whitespace-only line ends the paragraph",
       "A\n \t\r\nB\n",
       {{0, "A"}, {6, "B"}}},
      {"leading form feed stays at the start", "\fA\n B\n", {{0, "\fA B"}}},
      {"one-byte lines", "a\nb\nc\n\nd\ne\n", {{0, "a b c"}, {7, "d e"}}},
      {"stops at a NUL byte", std::string("A\n B\0\nC\n", 8), {{0, "A B"}}},
  };
  for (const slice_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = c.text;
    EXPECT_EQ(scan_paragraph_slices(text), c.references);
  }
}

TEST(ScanParagraphReferences, LeavesTheUnreadTextAloneUntilItsTurn) {
  const std::string original = "A\n   B  \r\n\r\n  C\n\tD\n";
  constexpr std::size_t second_paragraph = 12;
  ASSERT_EQ(original.substr(second_paragraph), "  C\n\tD\n");
  std::string text = original;
  std::vector<std::string> rests;
  auto collect = [&rests, &text](char* reference) {
    // Copies the second paragraph's bytes as they stand at the moment of each call, before the
    // callee wipes its reference.
    rests.push_back(text.substr(second_paragraph));
    // The converter cuts what it is given; that must not reach the next one.
    std::memset(reference, '\0', std::strlen(reference));
  };
  const reference_handler hand_over(collect);
  scan_paragraph_references(text.data(), hand_over);
  ASSERT_EQ(rests.size(), 2U);
  EXPECT_EQ(rests[0], "  C\n\tD\n");
  // By the second call the paragraph has been joined from offset 14, two bytes into this copy, so
  // only the three joined bytes are compared.
  EXPECT_EQ(rests[1].substr(2, 3), "C D");
}

// Only the three bytes of a mark that opens the text go; a mark elsewhere,
// or a part of one, is text.
TEST(SkipByteOrderMark, SkipsOnlyAWholeMarkAtTheStart) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBFHill, A.B.", "Hill, A.B."},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBFHill", "\xEF\xBB\xBFHill"},
      {"Hill\xEF\xBB\xBF", "Hill\xEF\xBB\xBF"},
      {"\xEF\xBB", "\xEF\xBB"},
      {"\xEF", "\xEF"},
      {"", ""},
  };
  for (const auto& [text, rest] : cases) {
    // The function takes a writable char*, while the case's text is const.
    std::string buffer = text;
    EXPECT_EQ(std::string(skip_byte_order_mark(buffer.data())), rest);
  }
}

}  // namespace
}  // namespace cite2source
