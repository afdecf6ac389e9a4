/*
 * Runs the CSV reader on hand-written and random texts and compares what comes out with the
 * expected entries and line numbers. A text passes by value into a helper, which lets the reader
 * rewrite that copy while a sink gathers owned strings for comparison. The check for open quotes
 * runs on the untouched text, and its answer must match the one the reader returns. The random
 * part builds records and tracks their lines itself, so that its expectations do not come from the
 * reader.
 */
#include "list2domain/csv_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "tests/support/csv_text.h"

namespace list2domain {
namespace {

using namespace std::string_literals;

// An owned counterpart of domain_entry, whose views are valid only during the call to take.
struct entry {
  std::string value;
  std::string definition;
  std::string source;
  std::size_t line;

  // Compares the line too, so a field read correctly but placed on the wrong line still fails.
  bool operator==(const entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup. PrintToString quotes and escapes the
// strings, so line breaks and stray bytes show in a failure message.
void PrintTo(const entry& e, std::ostream* os) {
  *os << "{" << testing::PrintToString(e.value) << ", "
      << testing::PrintToString(e.definition) << ", "
      << testing::PrintToString(e.source) << ", line " << e.line << "}";
}

class collector final : public entry_sink {
 public:
  void take(const domain_entry& e) override {
    // The strings are copied here because the buffer behind the views is gone once read returns.
    entries.push_back({std::string(e.value), std::string(e.definition),
                       std::string(e.source), e.line});
  }
  std::vector<entry> entries;
};

// Takes text by value because read_csv_list writes into its buffer; the caller's string stays as
// it was.
std::vector<entry> read(std::string text, const csv_settings& settings = {}) {
  collector sink;
  read_csv_list(text.data(), settings, sink);
  return sink.entries;
}

struct read_case {
  const char* label;
  // A std::string, built with the s suffix where needed, keeps the bytes after an embedded NUL
  // that a plain literal would lose.
  std::string text;
  std::vector<entry> entries;
  csv_columns columns{};
};

TEST(ReadCsvList, ReadsRecordsAsSpreadsheetsWriteThem) {
  const std::vector<read_case> cases = {
      {"three fields", "a,b,c\n", {{"a", "b", "c", 1}}},
      {"quoted commas",
       "S,\"Sand, silt and clay\",src\n",
       {{"S", "Sand, silt and clay", "src", 1}}},
      {"doubled quotes",
       "q,\"He said \"\"hi\"\"\",\"\"\"\"\n",
       {{"q", "He said \"hi\"", "\"", 1}}},
      {"quote inside unquoted field is ordinary",
       "5\" pipe,a \"b\" c\n",
       {{"5\" pipe", "a \"b\" c", "", 1}}},
      {"CR LF records",
       "a,b\r\nc,d\r\n",
       {{"a", "b", "", 1}, {"c", "d", "", 2}}},
      {"lone CR records", "a,b\rc,d\r", {{"a", "b", "", 1}, {"c", "d", "", 2}}},
      {"mixed record ends",
       "a\nb\r\nc\rd",
       {{"a", "", "", 1},
        {"b", "", "", 2},
        {"c", "", "", 3},
        {"d", "", "", 4}}},
      {"byte-order mark passed over", "\xEF\xBB\xBFv,d\n", {{"v", "d", "", 1}}},
      {"byte-order mark only at the start",
       "a\n\xEF\xBB\xBFv\n",
       {{"a", "", "", 1}, {"\xEF\xBB\xBFv", "", "", 2}}},
      {"blank records skipped",
       "\n\r\n  \n,,,\r\n\"\",\"\"\na\n\n",
       {{"a", "", "", 6}}},
      {"short record", "a\nb,c\n", {{"a", "", "", 1}, {"b", "c", "", 2}}},
      {"record longer than three columns", "a,b,c,d\n", {{"a", "b", "c", 1}}},
      {"blanks around unquoted field trimmed",
       "  a\t, b  ,c \n",
       {{"a", "b", "c", 1}}},
      {"quoted field kept exactly",
       "\"  a  \",\"\tb\"\n",
       {{"  a  ", "\tb", "", 1}}},
      {"blanks around quotes dropped",
       "a,  \"b, c\"  ,d\n",
       {{"a", "b, c", "d", 1}}},
      {"text after the closing quote joins the field",
       "\"ab\"cd,\"x\" y\"z\n",
       {{"abcd", "x y\"z", "", 1}}},
      {"empty fields", ",b,\n", {{"", "b", "", 1}}},
      {"no record end at the end", "a,b", {{"a", "b", "", 1}}},
      {"comma at the end", "a,b,", {{"a", "b", "", 1}}},
      {"NUL ends the text", "a,b\0c,d\n"s, {{"a", "b", "", 1}}},
      {"line break in a quoted field",
       "a,\"one\ntwo\",s\nb\n",
       {{"a", "one two", "s", 1}, {"b", "", "", 3}}},
      {"each kind of break is one blank",
       "a,\"1\r\n2\r3\n4\r\n\r\n5\"\nb\n",
       {{"a", "1 2 3 4  5", "", 1}, {"b", "", "", 7}}},
      {"tab and comma inside quotes",
       "\"a\tb\",\"c,d\"\n",
       {{"a\tb", "c,d", "", 1}}},
      {"bytes above 0x7F as they are",
       "\xE9t\xC3\xA9,\xA0x\n",
       {{"\xE9t\xC3\xA9", "\xA0x", "", 1}}},
      {"columns 2,3,4 of a dictionary",
       "id,term,definition,source id\n7,Sand,\"Grains, loose\",S1\n",
       {{"term", "definition", "source id", 1},
        {"Sand", "Grains, loose", "S1", 2}},
       {2, 3, 4}},
      {"two columns leave the source empty",
       "a,b,c\n",
       {{"b", "a", "", 1}},
       {2, 1, 0}},
      {"one column twice",
       "a,\"x\"\"y\"\n",
       {{"x\"y", "x\"y", "a", 1}},
       {2, 2, 1}},
      {"column beyond the record", "a,b\n", {{"", "b", "", 1}}, {9, 2, 3}},
      {"record blank in the chosen columns", ",,,x\n", {{"", "", "", 1}}},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.text, {.columns = c.columns}), c.entries);
  }
}

TEST(ReadCsvList, LineBreakInsideAFieldBecomesTheChosenByte) {
  // CR LF gives one line feed, not two.
  EXPECT_EQ(read("a,\"1\r\n2\r3\n4\"\n", {.columns = {}, .line_break = '\n'}),
            (std::vector<entry>{{"a", "1\n2\n3\n4", "", 1}}));
}

TEST(ReadCsvList, QuotedFieldLeftOpenRunsToTheEnd) {
  // With no closing quote, the comma and both line feeds belong to the field, hence the trailing
  // blank in "b c,d ".
  EXPECT_EQ(read("a,\"b\nc,d\n"), (std::vector<entry>{{"a", "b c,d ", "", 1}}));
}

TEST(FindUnclosedQuote, NamesTheLineWhereTheFieldOpens) {
  // A quote opens a field only at the start of the text or after a separator, blanks aside. So in
  // "\"a\" \"b" the third quote is ordinary and the answer is 0, while three quotes in a row are
  // an opening one and a doubled pair, which leaves the field open.
  const struct {
    const char* label;
    std::string text;
    std::size_t line;
  } cases[] = {
      {"all closed", "a,\"b\nc\"\n\"d\"\n", 0},
      {"empty text", "", 0},
      {"open on the first line", "\"abc", 1},
      {"open after a quoted break", "a,\"b\r\nc\"\r\nd,\"e\r\nf\r\n", 3},
      {"lone CR counts as a line", "a\rb\r\"c", 3},
      {"doubled quote does not close", "a,\"b\"\"\n", 1},
      {"quote doubled at the very end", "\"\"\"", 1},
      {"quote inside unquoted field", "a\"b,c\n", 0},
      {"NUL ends the text", "a\0\"b"s, 0},
      {"open before a NUL", "\"a\0b\"\n"s, 1},
      {"byte-order mark before", "\xEF\xBB\xBF\"a", 1},
      {"blanks before the opening quote", "a, \t\"b\n", 1},
      {"quote after a closing quote is ordinary", "\"a\" \"b\n", 0},
      {"quote after a lone CR opens", "a\r\"b", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(find_unclosed_quote(c.text.c_str()), c.line);
    // The reader needs a writable buffer and may rewrite it, so it gets a copy.
    std::string copy = c.text;
    collector sink;
    EXPECT_EQ(read_csv_list(copy.data(), {}, sink), c.line);
  }
}

// Fields of every kind a spreadsheet can hold, written by a CSV writer with
// each kind of record end (one kind per file, as a spreadsheet writes it: a
// lone CR before an empty record would read as CR LF) and read back: each
// comes back exactly, on its line.
TEST(ReadCsvList, FieldsWrittenAsCsvComeBackExactly) {
  // The fixed seed, with plain remainders in place of library distributions, gives the same texts
  // on each run.
  std::mt19937 random(20261217);
  // Holds no carriage return: the reader would turn one into a line feed, and the field would not
  // come back exactly.
  const std::string alphabet = "ab ,\"\n\t;'\xC3\xA9\xE9";
  const std::vector<std::string> record_ends = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 300; ++round) {
    std::string text = round % 2 == 0 ? "\xEF\xBB\xBF" : "";
    std::vector<entry> expected;
    std::size_t line = 1;
    const std::string& record_end = record_ends[random() % 3];
    const int records = static_cast<int>(random() % 8);
    for (int r = 0; r < records; ++r) {
      std::vector<std::string> fields(random() % 5);
      for (std::string& field : fields) {
        const std::size_t length = random() % 7;
        for (std::size_t i = 0; i < length; ++i) {
          field += alphabet[random() % alphabet.size()];
        }
      }
      text += kit::testing::csv_record(fields, record_end);
      const std::size_t record_line = line;
      // Must be taken before the resize below, since a fourth field alone makes a record count. A
      // field of spaces is not empty here, just as the reader treats quoted blanks as content.
      const bool blank = std::all_of(fields.begin(), fields.end(),
                                     [](const auto& f) { return f.empty(); });
      for (const std::string& field : fields) {
        line += static_cast<std::size_t>(
            std::count(field.begin(), field.end(), '\n'));
      }
      ++line;
      // Matches the default columns: short records gain empty parts and a fourth field is dropped.
      fields.resize(3);
      if (!blank) {
        expected.push_back({fields[0], fields[1], fields[2], record_line});
      }
    }
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(find_unclosed_quote(text.c_str()), 0u);
    ASSERT_EQ(read(text, {.columns = {}, .line_break = '\n'}), expected);
  }
}

}  // namespace
}  // namespace list2domain
