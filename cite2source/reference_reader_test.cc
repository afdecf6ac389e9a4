#include "cite2source/reference_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cite2source {
namespace {

// The non-empty references a scan hands over, in order.
std::vector<std::string> scan(std::string text, bool paragraphs) {
  std::vector<std::string> references;
  auto collect = [&references](char* reference) {
    if (*reference != '\0')
      references.emplace_back(reference);
  };
  const reference_handler hand_over(collect);
  if (paragraphs) {
    EXPECT_TRUE(scan_paragraph_references(text.data(), hand_over));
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

TEST(ScanParagraphReferences, GrowsForAParagraphBeyondTheFirstCapacity) {
  std::string text;
  std::string joined;
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "line" + std::to_string(i);
    text += line + "  \n";
    if (i > 0)
      joined += ' ';
    joined += line;
  }
  ASSERT_GT(joined.size(), reference_accumulator::initial_capacity * 2);
  text += "\nlast\n";
  EXPECT_EQ(scan(text, true), (std::vector<std::string>{joined, "last"}));
}

TEST(ReferenceAccumulator, AppendsAndClears) {
  reference_accumulator accumulator;
  EXPECT_TRUE(accumulator.empty());
  EXPECT_STREQ(accumulator.text(), "");
  const std::string big(reference_accumulator::initial_capacity - 1, 'x');
  ASSERT_TRUE(accumulator.append(big.data(), big.size()));
  ASSERT_TRUE(accumulator.append("yz", 2));
  EXPECT_EQ(std::string(accumulator.text()), big + "yz");
  accumulator.clear();
  EXPECT_TRUE(accumulator.empty());
  EXPECT_STREQ(accumulator.text(), "");
}

}  // namespace
}  // namespace cite2source
