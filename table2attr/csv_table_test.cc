/*
 * Runs read_csv_table over texts held in memory and compares what reaches a recording sink.
 * read_in_pieces leaves the piece size to the test, so that small pieces make records cross from
 * one read to the next and the buffer grow. The expected values are either written out or taken
 * from a read of the same text in one large piece.
 */
#include "table2attr/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_table.h"

namespace table2attr {
namespace {

// Copies names and cells into strings of its own, as the cells it is given are views.
struct table_seen final : public csv_table_sink {
  void take_names(const std::vector<std::string>& taken) override {
    names = taken;
  }
  void take_cells(std::span<const std::string_view> cells) override {
    records.emplace_back(cells.begin(), cells.end());
  }
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> records;
};

struct read_outcome {
  csv_table_result result;
  table_seen seen;
};

read_outcome read_in_pieces(const std::string& text, std::size_t piece) {
  fieldmend::testing::memory_table file(text);
  read_outcome outcome;
  outcome.result = read_csv_table(file, ' ', outcome.seen, piece);
  return outcome;
}

// However the pieces cut the text (inside a quoted field, between a doubled
// quote, between CR and LF, inside the byte-order mark), the reader sees
// what it sees in one piece.
TEST(ReadCsvTable, PiecesChangeNothing) {
  const std::vector<std::string> texts = {
      "\xEF\xBB\xBF"
      "Name, Depth ,Note\r\n"
      "\"  Sand \",1.5,\"a \"\"quoted\"\"\r\nnote\"\r\n"
      "\r\n"
      "Silt,,\r"
      "Clay\n"
      "\"x\"\"\",\"\"\"\",\"\"\n",
      "A\n\"1\n2\n3\",\"b\rc\"\n",
      "only,a,header",
      "A,B\n\"open\nfield,x\n",
  };
  for (const std::string& text : texts) {
    const read_outcome whole = read_in_pieces(text, 1 << 16);
    // The last size is one byte more than the text, so that the first read already comes up short;
    // at the size of the text itself, a second, empty read has to find the end.
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      SCOPED_TRACE(text + " in pieces of " + std::to_string(piece));
      const read_outcome pieces = read_in_pieces(text, piece);
      EXPECT_EQ(pieces.result.status, whole.result.status);
      EXPECT_EQ(pieces.result.open_line, whole.result.open_line);
      EXPECT_EQ(pieces.seen.names, whole.seen.names);
      EXPECT_EQ(pieces.seen.records, whole.seen.records);
    }
  }
}

TEST(ReadCsvTable, WhatTheRecordsHold) {
  const read_outcome read = read_in_pieces(
      "\xEF\xBB\xBF Name , Depth\r\n\"  Sand \",1.5,extra\r\n\r\nSilt\r\n"
      "\"a\"\"b\",\"c\r\nd\"\r\n",
      8);
  EXPECT_EQ(read.result.status, csv_status::ok);
  // The third cell, extra, has no name and is dropped; the blank line gives no record; Silt keeps
  // its single cell; and CR and LF inside the quotes become one space.
  EXPECT_EQ(read.seen.names, (std::vector<std::string>{"Name", "Depth"}));
  EXPECT_EQ(read.seen.records,
            (std::vector<std::vector<std::string>>{
                {"Sand", "1.5"}, {"Silt"}, {"a\"b", "c d"}}));
}

TEST(ReadCsvTable, EndsAndFailures) {
  EXPECT_EQ(read_in_pieces("", 4).result.status, csv_status::no_header);
  // A record whose cells are all blank, such as the one with the comma, does not count as a
  // header.
  EXPECT_EQ(read_in_pieces("\r\n , \n\t\n", 4).result.status,
            csv_status::no_header);
  const read_outcome open = read_in_pieces("A\nb\n\"c\nd\n", 4);
  EXPECT_EQ(open.result.status, csv_status::unclosed_quote);
  // The line where the quote opens, not the one where the text ends.
  EXPECT_EQ(open.result.open_line, 3u);
  // A NUL byte ends the table, as it ends list2domain's text.
  const read_outcome nul = read_in_pieces(std::string("A\n1\n\0"
                                                      "2\n",
                                                      7),
                                          2);
  // The explicit length of 7 keeps the bytes behind the NUL in the text, and the split literal
  // keeps \0 and 2 from joining into one octal escape.
  EXPECT_EQ(nul.result.status, csv_status::ok);
  EXPECT_EQ(nul.seen.records, (std::vector<std::vector<std::string>>{{"1"}}));

  fieldmend::testing::memory_table file("A\n1\n");
  // The first read fills the two-byte buffer, so the end is not yet known and a second read
  // follows, which fails.
  file.failing_reads = {2};
  table_seen seen;
  EXPECT_EQ(read_csv_table(file, ' ', seen, 2).status, csv_status::read_failed);
}

}  // namespace
}  // namespace table2attr
