/*
 * Builds DBF tables as byte strings, loads their headers through fieldmend's reader and checks
 * what the layout, value and record functions make of them. load fills a loaded with the file and
 * its parsed table; read_layout takes the table, and the record tests then pass the same file to
 * read_records with a sink that copies what it gets. Some cases patch header bytes by hand: 8 and
 * 9 hold the header length, 10 and 11 the record length, low byte first.
 */
#include "table2attr/dbf_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dbf_bytes.h"
#include "tests/support/memory_table.h"

namespace table2attr {
namespace {

using kit::testing::dbf_column;
using kit::testing::dbf_table;

// Keeps the file beside its parsed header, because read_records reads from the file after load is
// done.
struct loaded {
  fieldmend::testing::memory_table file;
  fieldmend::field_table table;
};

// Fills a parameter rather than returning a value, because ASSERT_EQ can only be used in a
// function that returns void. A failed assertion leaves load, not the test that called it.
void load(const std::string& bytes, loaded& into) {
  into.file.bytes = bytes;
  ASSERT_EQ(fieldmend::read_table_header(into.file, into.table),
            fieldmend::header_status::ok);
  ASSERT_EQ(fieldmend::load_field_descriptors(into.file, into.table).status,
            fieldmend::descriptor_status::ok);
}

// Copies each record, since read_records overwrites its block with the next one. size must be the
// table's record length, as the pointers carry none.
class record_list final : public record_sink {
 public:
  explicit record_list(std::size_t size) : size_(size) {}
  void take_records(std::span<const char* const> block) override {
    for (const char* record : block)
      records.emplace_back(record, size_);
  }
  std::vector<std::string> records;

 private:
  std::size_t size_;
};

TEST(ReadLayout, FieldsLaidEndToEnd) {
  loaded table;
  load(dbf_table({{"NAME", 'C', 20, 0},
                  {"AREA", 'N', 12, 3},
                  {"COUNT", 'I', 4, 0},
                  {"SIZE", 'I', 2, 0},
                  {"MEMO", 'M', 10, 0}},
                 {}, {.record_count = 7}),
       table);
  const auto layout = read_layout(table.table);
  ASSERT_TRUE(layout.has_value());
  ASSERT_EQ(layout->fields.size(), 5u);
  // The flag and the fields: 1 + 20 + 12 + 4 + 2 + 10.
  EXPECT_EQ(layout->record_length, 49u);
  EXPECT_EQ(layout->record_count, 7u);
  // A table header of 32 bytes, five descriptors of 32 and the terminator.
  EXPECT_EQ(layout->first_record, 32 + 5 * 32 + 1);
  EXPECT_EQ(layout->fields[1].name, "AREA");
  EXPECT_EQ(layout->fields[1].offset, 21u);
  EXPECT_EQ(layout->fields[1].length, 12u);
  EXPECT_EQ(layout->fields[1].decimals, 3);
  EXPECT_EQ(layout->fields[1].kind, field_kind::number);
  EXPECT_EQ(layout->fields[2].kind, field_kind::integer);
  // An integer field of another width is no four-byte integer.
  EXPECT_EQ(layout->fields[3].kind, field_kind::other);
  // Behind the flag and the four fields before it: 1 + 20 + 12 + 4 + 2. A field of kind other
  // still takes up its place.
  EXPECT_EQ(layout->fields[4].offset, 39u);
}

TEST(ReadLayout, FieldsBeyondTheRecordAreNoTable) {
  std::string bytes = dbf_table({{"NAME", 'C', 20, 0}}, {});
  bytes[10] = 20;  // one byte short of flag and field
  loaded table;
  load(bytes, table);
  EXPECT_FALSE(read_layout(table.table).has_value());
}

TEST(ReadLayout, StopsAtTheTerminator) {
  // A backlink area behind the terminator, as Visual FoxPro keeps one.
  std::string bytes = dbf_table({{"A", 'C', 1, 0}}, {}, {.tail = ""});
  const std::string backlink(263, '\0');
  bytes += backlink;
  const int header_length = 32 + 32 + 1 + 263;
  // 328 is 0x0148, so byte 8 becomes 0x48 and byte 9 becomes 0x01.
  bytes[8] = static_cast<char>(header_length & 0xFF);
  bytes[9] = static_cast<char>(header_length >> 8);
  loaded table;
  load(bytes, table);
  const auto layout = read_layout(table.table);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->fields.size(), 1u);
  // The records start at the header length, behind the backlink, and not right behind the
  // terminator.
  EXPECT_EQ(layout->first_record, header_length);
}

TEST(ReadLayout, WideDescriptorsOfLevelSeven) {
  // A 68-byte table header, then 48-byte descriptors: a 32-byte name, the
  // type, the length and the decimal count.
  std::string bytes(68, '\0');
  bytes[0] = 0x04;
  // The flag, the text of 30 bytes and the integer of 4.
  bytes[10] = 1 + 30 + 4;
  const auto descriptor = [](const std::string& name, char type, int length) {
    std::string d(48, '\0');
    d.replace(0, name.size(), name);
    d[32] = type;
    d[33] = static_cast<char>(length);
    return d;
  };
  bytes += descriptor("A longer field name", 'C', 30);
  bytes += descriptor("Count", 'I', 4);
  bytes += '\r';
  // 68 + 2 * 48 + 1 is 165, which fits in the low byte; byte 9 stays zero.
  bytes[8] = static_cast<char>(bytes.size());
  loaded table;
  load(bytes, table);
  const auto layout = read_layout(table.table);
  ASSERT_TRUE(layout.has_value());
  ASSERT_EQ(layout->fields.size(), 2u);
  EXPECT_EQ(layout->fields[0].name, "A longer field name");
  EXPECT_EQ(layout->fields[0].kind, field_kind::text);
  EXPECT_EQ(layout->fields[1].offset, 31u);
  // Level 7 writes its integers in another form than four bytes
  // little-endian.
  EXPECT_EQ(layout->fields[1].kind, field_kind::other);
}

TEST(FieldText, TrimsBlanksAndNulsAtBothEnds) {
  dbf_field field;
  field.offset = 1;
  field.length = 8;
  // The field covers the eight bytes behind the flag, so the x lies outside it; the blank between
  // a and b stays.
  EXPECT_EQ(field_text("* \0a b\0 \0x", field), std::string_view("a b", 3));
  EXPECT_EQ(field_text(std::string(" \0\0\0\0 \0 \0 ", 10).c_str(), field), "");
  field.length = 4;
  EXPECT_EQ(field_integer("\x01\xFF\xFF\xFF\xFF", field), -1);
  // Byte 0 is the flag; 02 01 00 00 behind it is 2 + 1 * 256.
  EXPECT_EQ(field_integer("\x01\x02\x01\x00\x00", field), 258);
  EXPECT_EQ(field_integer(std::string(5, '\0').c_str(), field), std::nullopt);
}

TEST(ReadRecords, BlocksSkipDeletedAndStopAtTheFileOrTheCount) {
  std::vector<std::string> records;
  std::vector<std::string> live;
  // More records than one block holds, so that the blocks meet.
  for (int i = 0; i < 30000; ++i) {
    const char flag = i % 7 == 3 ? '*' : ' ';
    // Numbers from 100000 to 129999 all have six digits, so each record is 7 bytes with its flag.
    std::string record = flag + std::to_string(100000 + i);
    records.push_back(record);
    if (flag == ' ')
      live.push_back(record);
  }
  const std::vector<dbf_column> fields = {{"N", 'C', 6, 0}};
  // A count of 100000 goes beyond the 30000 records in the file. The seventh block then finds 1914
  // whole records and the end byte, which is too short for a record, and the walk stops there.
  for (const long count : {-1L, 100000L}) {
    loaded table;
    load(dbf_table(fields, records, {.record_count = count, .tail = "\x1a"}),
         table);
    const auto layout = read_layout(table.table);
    ASSERT_TRUE(layout.has_value());
    record_list found(layout->record_length);
    EXPECT_EQ(read_records(table.file, *layout, found), records_status::ok);
    EXPECT_EQ(found.records, live);
  }
  loaded table;
  load(dbf_table(fields, records, {.record_count = 2}), table);
  record_list found(7);
  EXPECT_EQ(read_records(table.file, *read_layout(table.table), found),
            records_status::ok);
  // Here the count is the limit, though the file holds more; neither of the two records is
  // deleted.
  EXPECT_EQ(found.records, (std::vector<std::string>{records[0], records[1]}));
}

TEST(ReadRecords, AFailedReadIsReported) {
  loaded table;
  load(dbf_table({{"N", 'C', 1, 0}}, {" a"}), table);
  // load has already made its reads, so the one that fails is the first that read_records makes.
  table.file.failing_reads = {table.file.reads + 1};
  record_list found(2);
  EXPECT_EQ(read_records(table.file, *read_layout(table.table), found),
            records_status::read_failed);
}

}  // namespace
}  // namespace table2attr
