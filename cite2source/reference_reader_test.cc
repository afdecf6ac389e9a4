#include "cite2source/reference_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cite2source {
namespace {

struct command_line_case {
  const char* label;
  std::vector<std::string> args;
  bool paragraphs;
  const char* input_path;
};

TEST(ReadCommandLine, ModeAndLastPath) {
  const command_line_case cases[] = {
      {"no argument", {}, false, nullptr},
      {"only -p", {"-p"}, true, nullptr},
      {"option after path", {"refs.txt", "-p"}, true, "refs.txt"},
      {"option before path", {"-p", "refs.txt"}, true, "refs.txt"},
      {"-px selects paragraphs", {"-px", "refs.txt"}, true, "refs.txt"},
      {"-paragraphs selects paragraphs",
       {"-paragraphs", "refs.txt"},
       true,
       "refs.txt"},
      {"-P is a path, then replaced", {"-P", "refs.txt"}, false, "refs.txt"},
      {"-P alone is a path", {"-P"}, false, "-P"},
      {"last path wins", {"a.txt", "b.txt"}, false, "b.txt"},
      {"-p prefix never names a file", {"-pages.txt"}, true, nullptr},
      {"a lone dash is a path", {"-"}, false, "-"},
  };
  for (const command_line_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> words = {"cite2source"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    const command_line result =
        read_command_line(static_cast<int>(words.size()), argv.data());
    EXPECT_EQ(result.paragraphs, c.paragraphs);
    if (c.input_path == nullptr) {
      EXPECT_EQ(result.input_path, nullptr);
    } else {
      ASSERT_NE(result.input_path, nullptr);
      EXPECT_STREQ(result.input_path, c.input_path);
    }
  }
}

TEST(WriteUsage, NamesTheProgramAsCalled) {
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  write_usage(err, "../bin/c2s");
  std::rewind(err);
  std::string text(1024, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), err));
  std::fclose(err);
  EXPECT_EQ(text,
            "Usage: ../bin/c2s [-p] input_file\n"
            "  Options: -p means \"paragraphs\"\n"
            "    If you have one reference on each line, don't use the -p "
            "flag.\n"
            "    Use the -p flag if references take several lines, each one\n"
            "    separated from the others by one or more blank lines.\n");
}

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
