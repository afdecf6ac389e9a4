/*
 * Drives the header region code from raw bytes to a saved table, with a memory_table in place of a
 * file on disk. The usual path builds the bytes of a table, reads the header, loads the
 * descriptors, renames fields and compares the saved bytes with an expected string. The header
 * must be read first, since the descriptor load takes its sizes from the field_table that the
 * header read filled. The save tests go further: between load and save, or in the middle of a
 * save, they swap the bytes, move the path to another file or make a chosen read, write or flush
 * fail. They then check the status, the bytes left behind and the number of writes.
 */
#include "fieldmend/dbf_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_tables.h"

namespace fieldmend {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

using testing::header_bytes;
using testing::memory_table;
using testing::table_bytes;
using testing::test_field;
using testing::three_fields;
using testing::with_name;

memory_table table_stream(const std::string& bytes) {
  return memory_table(bytes);
}

// Lists with the default display, as_stored, so control bytes and NULs reach the text unaltered.
// The inner block flushes and ends the writer before text is returned, so nothing writes into the
// string once it is handed over.
std::string listing_of(const field_table& table) {
  std::string text;
  {
    kit::block_writer out(&text);
    write_field_listing(table, out);
    out.flush();
  }
  return text;
}

// Reads and loads bytes; fails the test unless both steps succeed.
void load(memory_table& file, field_table& table) {
  // ASSERT_EQ leaves this function alone, which is why it returns void: after a failure the
  // calling test runs on with a table that is not fully loaded. A successful load uses up reads 1
  // and 2 of the file, so the first read of a later save is number 3.
  ASSERT_EQ(read_table_header(file, table), header_status::ok);
  ASSERT_EQ(load_field_descriptors(file, table).status, descriptor_status::ok);
}

// The count rounds down: H = 130 gives 130 - 32 = 98 bytes and 98 / 32 = 3 fields, with 2 bytes
// left over. H = 63 is one byte short of a first descriptor. The largest 16-bit length, 65535,
// gives 65503 / 32 = 2046, which is max_field_count and so the size of the renamed bitset.
TEST(ReadTableHeader, DerivesCountsFromHeaderLengthAlone) {
  struct {
    int h;
    int area_size;
    int field_count;
  } cases[] = {
      {129, 97, 3}, {130, 98, 3}, {65, 33, 1},
      {63, 31, 0},  {32, 0, 0},   {65535, 65503, 2046},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    auto file = table_stream(header_bytes(c.h));
    field_table table;
    EXPECT_EQ(read_table_header(file, table), header_status::ok);
    EXPECT_EQ(table.header_length, c.h);
    EXPECT_EQ(table.area_size, c.area_size);
    EXPECT_EQ(table.field_count, c.field_count);
  }
}

TEST(ReadTableHeader, RefusesHeaderLengthThatCannotHoldTheTableHeader) {
  // 31 is the largest length refused. The derived numbers are stored before the check, so H = 0
  // leaves area_size at -32 and field_count at -1; a caller has to stop at the status, because the
  // descriptor load converts both to unsigned sizes. The bytes behind the header do not make up
  // for a bad length.
  for (const int h : {31, 1, 0}) {
    SCOPED_TRACE(h);
    auto file = table_stream(header_bytes(h) + "records");
    field_table table;
    EXPECT_EQ(read_table_header(file, table), header_status::length_below_32);
  }
}

TEST(ReadTableHeader, RefusesFileShorterThanTableHeader) {
  for (const std::string& bytes :
       {std::string(), header_bytes(32).substr(0, 31)}) {
    // Reaching the end of the file early is not a failed read: the count is merely below 32, here
    // 0 or 31, and that gives too_short instead of read_failed.
    SCOPED_TRACE(bytes.size());
    auto file = table_stream(bytes);
    field_table table;
    EXPECT_EQ(read_table_header(file, table), header_status::too_short);
  }
}

// A failed read is no short file: nothing is derived from what came before.
TEST(ReadTableHeader, ReportsFailedRead) {
  auto file = table_stream(table_bytes(three_fields()));
  file.failing_reads = {1};
  field_table table;
  EXPECT_EQ(read_table_header(file, table), header_status::read_failed);
}

TEST(LoadFieldDescriptors, ReportsFailedRead) {
  auto file = table_stream(table_bytes(three_fields()));
  // Read 1 fetches the table header and succeeds; read 2 is the one for the descriptor area.
  file.failing_reads = {2};
  field_table table;
  ASSERT_EQ(read_table_header(file, table), header_status::ok);
  EXPECT_EQ(load_field_descriptors(file, table).status,
            descriptor_status::read_failed);
}

TEST(LoadFieldDescriptors, ReadsWholeRegionOrRefuses) {
  // Three descriptors and one terminator byte make H = 32 + 96 + 1 = 129, and the empty last
  // argument puts no records behind them. One byte less leaves 96 of the 97 area bytes, which is
  // refused. With H = 32 the area is empty, and reading 0 of 0 bytes counts as complete.
  const std::string whole = table_bytes(three_fields(), "\r", "");
  struct {
    const char* label;
    std::string bytes;
    descriptor_status status;
  } cases[] = {
      {"exactly the header region", whole, descriptor_status::ok},
      {"one byte short", whole.substr(0, whole.size() - 1),
       descriptor_status::area_short},
      {"only the table header", whole.substr(0, 32),
       descriptor_status::area_short},
      {"no fields, nothing behind", header_bytes(32), descriptor_status::ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = table_stream(c.bytes);
    field_table table;
    ASSERT_EQ(read_table_header(file, table), header_status::ok);
    EXPECT_EQ(load_field_descriptors(file, table).status, c.status);
  }
}

TEST(LoadFieldDescriptors, AreaHoldsEveryByteBehindTheHeader) {
  // The sv suffix keeps the NUL in the remainder; as a plain C string the literal would end before
  // it.
  auto file = table_stream(table_bytes(three_fields(), "\r\0"sv));
  field_table table;
  load(file, table);
  // 3 * 32 + 2: the two bytes behind the last whole descriptor belong to no slot but are loaded
  // too, since a save compares the area to its end.
  ASSERT_EQ(table.area_size, 98);
  const std::string area(table.area.get(), 98);
  EXPECT_EQ(area, table_bytes(three_fields(), "\r\0"sv).substr(32, 98));
}

TEST(WriteFieldListing, FormatsEachDescriptor) {
  struct {
    const char* label;
    std::vector<test_field> fields;
    // A remainder of 32 bytes or more turns into further slots. One field and 1 + 263 bytes give
    // an area of 296 bytes, and 296 / 32 = 9 slots, with 8 bytes over. The listing goes by the
    // slot count and does not stop at the terminator, so slot 1 shows the 0x0D as its name.
    std::string remainder;
    // The column widths are minimums: 123456 pushes the rest of its line to the right. Lengths and
    // decimal counts are unsigned bytes, so 255 stays 255, while the data address is a signed
    // 32-bit number and may be -1. Where a line holds NULs, the s suffix keeps the literal from
    // ending at the first one.
    std::string expected;
  } cases[] = {
      {"the classic three fields", three_fields(), "\r",
       "0:       NAME C    1 20  0\n"
       "1:       AREA N   21 12  3\n"
       "2:       NAME C   33 10  0\n"},
      {"negative and wide data addresses, large lengths",
       {{"A", 'D', -1, 8, 0}, {"LONGER", 'N', 123456, 255, 200}},
       "\r",
       "0:          A D   -1  8  0\n"
       "1:     LONGER N 123456 255 200\n"},
      {"ten characters without NUL, byte 10 not shown",
       {{"ABCDEFGHIJK", 'C', 1, 5, 0}},
       "\r",
       "0: ABCDEFGHIJ C    1  5  0\n"},
      {"an empty name",
       {{"", 'L', 7, 1, 0}},
       "\r",
       "0:            L    7  1  0\n"},
      {"a 263-byte block behind the terminator counts as 8 more fields",
       {{"ID", 'I', 1, 4, 0}},
       "\r" + std::string(263, '\0'),
       "0:         ID I    1  4  0\n"
       "1:          \r \0    0  0  0\n"
       "2:            \0    0  0  0\n"
       "3:            \0    0  0  0\n"
       "4:            \0    0  0  0\n"
       "5:            \0    0  0  0\n"
       "6:            \0    0  0  0\n"
       "7:            \0    0  0  0\n"
       "8:            \0    0  0  0\n"s},
      {"no fields, header length 32", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = table_stream(table_bytes(c.fields, c.remainder));
    field_table table;
    load(file, table);
    EXPECT_EQ(listing_of(table), c.expected);
  }
}

TEST(WriteFieldListing, NulTypeByteIsWrittenAsIs) {
  auto file = table_stream(table_bytes({{"X", '\0', 1, 1, 0}}));
  field_table table;
  load(file, table);
  // The length is given because the string holds a NUL at position 14: 3 bytes for the number, 10
  // for the name and a space come before it, and 12 bytes follow, 27 in all.
  EXPECT_EQ(listing_of(table),
            std::string("0:          X \0    1  1  0\n", 27));
}

TEST(CurrentName, EndsAtFirstNulOrAfterElevenBytes) {
  auto file = table_stream(
      table_bytes({{"AREA"}, {"ABCDEFGHIJ"}, {"ABCDEFGHIJK"}, {""}}));
  field_table table;
  load(file, table);
  EXPECT_EQ(current_name(table, 0), "AREA");
  EXPECT_EQ(current_name(table, 1), "ABCDEFGHIJ");
  // All 11 bytes are returned when no NUL ends the name, whereas the listing cuts the same field
  // to ten characters.
  EXPECT_EQ(current_name(table, 2), "ABCDEFGHIJK");
  EXPECT_EQ(current_name(table, 3), "");
}

TEST(LoadFieldDescriptors, FindsTerminatorSlot) {
  struct {
    const char* label;
    std::vector<test_field> fields;
    std::string remainder;
    // Slots are searched, not single bytes. A terminator in a short remainder begins no whole
    // slot, so the search runs out at N = 3, the same answer as with no terminator. With 264 bytes
    // behind three fields, N is 360 / 32 = 11 and slot 3 itself begins with 0x0D. In the last case
    // 33 bytes make one slot, and the search stops at 0.
    int terminator_slot;
  } cases[] = {
      {"terminator alone in the remainder", three_fields(), "\r", 3},
      {"terminator and NUL in the remainder", three_fields(), "\r\0"s, 3},
      {"a 263-byte block behind the terminator", three_fields(),
       "\r" + std::string(263, '\0'), 3},
      {"no terminator at all", three_fields(), "", 3},
      {"a name field that begins with 0x0D", {{"A"}, {"\rB"}, {"C"}}, "\r", 1},
      {"no fields before the terminator", {}, "\r" + std::string(32, 'x'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = table_stream(table_bytes(c.fields, c.remainder));
    field_table table;
    load(file, table);
    EXPECT_EQ(table.terminator_slot, c.terminator_slot);
  }
}

// The version is looked at before the slot: with 0x04, slot 3 reports wide_descriptors although it
// also lies behind the terminator. Slot 2 is the last renamable one, and slot 10 is the last that
// exists, as the area holds 360 / 32 = 11 slots.
TEST(RenameAccess, OnlyThirtyTwoByteDescriptorsBeforeTheTerminator) {
  struct {
    char version;
    int field;
    field_access access;
  } cases[] = {
      {0x03, 0, field_access::renamable},
      {0x03, 2, field_access::renamable},
      {0x03, 3, field_access::behind_terminator},
      {0x03, 10, field_access::behind_terminator},
      {0x30, 2, field_access::renamable},
      {static_cast<char>(0x83), 1, field_access::renamable},
      {static_cast<char>(0x8B), 1, field_access::renamable},
      {0x04, 0, field_access::wide_descriptors},
      {0x04, 3, field_access::wide_descriptors},
      {static_cast<char>(0x8C), 0, field_access::wide_descriptors},
  };
  for (const auto& c : cases) {
    // The unary plus turns the char into an int, so the stream prints a number and not a raw
    // character. Where char is signed, 0x83 shows up as ffffff83.
    SCOPED_TRACE(::testing::Message()
                 << std::hex << +c.version << " field " << std::dec << c.field);
    std::string bytes = table_bytes(three_fields(), "\r" + std::string(263, 0));
    bytes[0] = c.version;
    auto file = table_stream(bytes);
    field_table table;
    load(file, table);
    EXPECT_EQ(rename_access(table, c.field), c.access);
  }
}

TEST(SetFieldName, ZeroFillsNameFieldAndKeepsTheRest) {
  const std::string bytes = table_bytes({{"FIRST"}, {"LONGNAME12"}, {"LAST"}});
  auto file = table_stream(bytes);
  field_table table;
  load(file, table);
  set_field_name(table, 1, "AB");
  std::string expected =
      bytes.substr(32, static_cast<std::size_t>(table.area_size));
  // Offsets in the area start behind the table header, so descriptor 1 begins at 32 here and at 64
  // in the file. The old name is ten characters long; the nine NULs behind AB must wipe out its
  // tail. Comparing the whole area also shows that the type, the lengths and the neighbouring
  // fields are untouched.
  expected.replace(32, 11, std::string("AB\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(std::string(table.area.get(), expected.size()), expected);
  EXPECT_EQ(current_name(table, 1), "AB");
  EXPECT_FALSE(table.renamed.test(0));
  EXPECT_TRUE(table.renamed.test(1));
  EXPECT_FALSE(table.renamed.test(2));

  // Renaming the same field again, now to the longest name permitted: ten characters leave byte 10
  // for the NUL.
  set_field_name(table, 1, "ABCDEFGHIJ");
  expected.replace(32, 11, std::string("ABCDEFGHIJ\0", 11));
  EXPECT_EQ(std::string(table.area.get(), expected.size()), expected);
}

TEST(SaveHeaderRegion, RewritesOnlyRenamedNameFields) {
  const std::string before =
      table_bytes(three_fields(), "\r\0"sv, " rec1 rec2\x1a");
  auto file = table_stream(before);
  field_table table;
  load(file, table);
  set_field_name(table, 2, "NAME_2");
  ASSERT_EQ(save_header_region(file, table), save_status::saved);

  std::string expected = before;
  // The name field of descriptor 2 lies at file offset 32 + 2 * 32 = 96.
  expected.replace(96, 11, std::string("NAME_2\0\0\0\0\0", 11));
  EXPECT_EQ(file.bytes, expected);
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(file.flushes, 1);
}

// Fields 1 and 3 of five renamed: a write for each name field, none for
// field 2 between them, whose name another run of the kit may have changed
// in the file meanwhile.
TEST(SaveHeaderRegion, WritesEachRenamedNameFieldOnItsOwn) {
  const std::vector<test_field> fields = {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}};
  const std::string before = table_bytes(fields);
  auto file = table_stream(before);
  field_table table;
  load(file, table);
  // Renamed in the order 3, 1, but written in slot order, since the save walks the slots from 0
  // upwards: offset 32 + 32 = 64 first, then 32 + 3 * 32 = 128.
  set_field_name(table, 3, "D2");
  set_field_name(table, 1, "B2");
  ASSERT_EQ(save_header_region(file, table), save_status::saved);
  using write = std::pair<std::int64_t, std::size_t>;
  EXPECT_EQ(file.written, (std::vector<write>{{64, 11}, {128, 11}}));
  EXPECT_EQ(file.bytes, with_name(with_name(before, 1, "B2"), 3, "D2"));
  EXPECT_EQ(file.flushes, 1);
}

// Another program appends a record between the load and the save: its new
// record count, date and record stay.
TEST(SaveHeaderRegion, KeepsWhatChangedSinceTheLoad) {
  const std::string before = table_bytes(three_fields(), "\r", " rec1\x1a");
  auto file = table_stream(before);
  field_table table;
  load(file, table);
  set_field_name(table, 0, "ID");
  std::string changed = before;
  // Bytes 1 and 4 may differ because the check before a save compares bytes 0, 8 and 9 of the
  // table header and then the descriptor area, and nothing else.
  changed[1] = 126;  // year 2026
  changed[4] = 3;    // three records
  changed.replace(changed.size() - 1, 1, " rec2\x1a");
  file.bytes = changed;
  ASSERT_EQ(save_header_region(file, table), save_status::saved);

  // The expected bytes start from changed, not from before: a save that wrote back the header as
  // loaded would undo the other program's record count and fail here.
  changed.replace(32, 11, std::string("ID\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(file.bytes, changed);
}

TEST(SaveHeaderRegion, WritesNothingWithoutRenames) {
  // H = 63: no whole descriptor, 31 bytes carried along unread.
  std::string remainder(31, '\0');
  for (std::size_t k = 0; k < remainder.size(); ++k) {
    remainder[k] = static_cast<char>(k + 1);
  }
  for (const std::string& before :
       {table_bytes({}, remainder, "tail"), table_bytes(three_fields())}) {
    auto file = table_stream(before);
    field_table table;
    load(file, table);
    // With these bytes in the file the region check would answer table_changed. The status saved
    // therefore shows that a table without renames returns before the file is read again.
    file.bytes = std::string(before.size(), '#');
    ASSERT_EQ(save_header_region(file, table), save_status::saved);
    EXPECT_EQ(file.bytes, std::string(before.size(), '#'));
    EXPECT_EQ(file.writes + file.flushes, 0);
  }
}

// Whatever another program did to the header region since the load, nothing
// is written into it.
TEST(SaveHeaderRegion, RefusesTableChangedSinceTheLoad) {
  const std::string before = table_bytes(three_fields());
  auto other_type = before;
  // File offset 75: 32 bytes of table header, 32 of descriptor 0, then byte 11 of descriptor 1,
  // its type.
  other_type[32 + 32 + 11] = 'C';
  auto other_remainder = before;
  // Offset 32 + 3 * 32 = 128 is the first byte behind the three descriptors; it belongs to no slot
  // and is compared all the same.
  other_remainder[128] = '\0';
  auto other_version = before;
  other_version[0] = 0x30;
  // The file is compared with the names as loaded, not with the new ones, so finding the wanted
  // name already there still counts as a change.
  auto other_name = with_name(before, 2, "NAME_2");
  struct {
    const char* label;
    std::string changed;
    // False stands for a path that now names another file. The bytes of that case equal the loaded
    // ones, so the region check passes and still_at_path alone refuses the save.
    bool at_path = true;
  } cases[] = {
      {"a field in front", table_bytes({{"ID", 'N', 1, 4, 0},
                                        {"NAME", 'C', 5, 20, 0},
                                        {"AREA", 'N', 25, 12, 3},
                                        {"NAME", 'C', 37, 10, 0}})},
      {"emptied", ""},
      {"cut inside the header region", before.substr(0, 100)},
      {"another field type", other_type},
      {"another remainder", other_remainder},
      {"another version byte", other_version},
      {"the same rename made by another program", other_name},
      {"replaced by another file", before, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = table_stream(before);
    field_table table;
    load(file, table);
    set_field_name(table, 2, "NAME_2");
    file.bytes = c.changed;
    file.at_path = c.at_path;
    EXPECT_EQ(save_header_region(file, table), save_status::table_changed);
    EXPECT_EQ(file.bytes, c.changed);
    EXPECT_EQ(file.writes, 0);
  }
}

// A failed write or flush leaves the loaded names or, when they cannot be
// put back, says the table may hold some of the new ones. A failing write
// here puts part of its bytes into the file first, as a full disk may.
TEST(SaveHeaderRegion, FailedWriteOrFlushPutsTheLoadedNamesBack) {
  struct {
    const char* label;
    // Calls are numbered from the creation of the file, each kind by itself. Loading took reads 1
    // and 2, so read 3 is the check before the names go out.
    std::set<int> failing_reads;
    std::set<int> failing_writes;
    // Flush 1 is not the same step in each case. After a failed write the flush of the new names
    // is skipped, so flush 1 belongs to the write back; if the names all went out, the write back
    // gets flush 2.
    std::set<int> failing_flushes;
    save_status status;
    int writes;        // one field renamed
    // Failed attempts count as writes. If the first name fails, it is tried once and put back
    // once, 2 in all, however many fields are renamed. If the flush fails, three names have gone
    // out and three go back, 6 in all.
    int writes_three;  // three fields renamed
  } cases[] = {
      // The first name's write fails: that name alone goes back.
      {"the write fails", {}, {1}, {}, save_status::unchanged, 2, 2},
      {"the flush fails", {}, {}, {1}, save_status::unchanged, 2, 6},
      {"the write and the write back fail",
       {},
       {1, 2},
       {},
       save_status::maybe_partial,
       2,
       2},
      {"both flushes fail", {}, {}, {1, 2}, save_status::maybe_partial, 2, 6},
      {"the write fails, then the flush of the write back",
       {},
       {1},
       {1},
       save_status::maybe_partial,
       2,
       2},
      // Nothing can be checked, so nothing is written.
      {"the check cannot read", {3}, {}, {}, save_status::unchanged, 0, 0},
  };
  const std::string before = table_bytes(three_fields(), "\r", " rec\x1a");
  for (const bool three : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << c.label << (three ? ", three fields" : ", one field"));
      auto file = table_stream(before);
      field_table table;
      load(file, table);
      set_field_name(table, 2, "NAME_2");
      if (three) {
        set_field_name(table, 0, "NAME_0");
        set_field_name(table, 1, "AREA_1");
      }
      file.failing_reads = c.failing_reads;
      file.failing_writes = c.failing_writes;
      file.failing_flushes = c.failing_flushes;
      // Five of the 11 bytes get through, so a failed write leaves a torn name. This is why the
      // failed field is put back as well as those before it.
      file.written_before_failure = 5;
      EXPECT_EQ(save_header_region(file, table), c.status);
      EXPECT_EQ(file.writes, three ? c.writes_three : c.writes);
      // The write back ends each case with the loaded names, except when it
      // failed before its first byte.
      if (c.failing_writes.count(2) == 0) {
        // This holds even for some cases that end in maybe_partial: when the last flush fails, the
        // loaded names have been written back, but the save cannot tell whether they reached the
        // disk.
        EXPECT_EQ(file.bytes, before);
      }
    }
  }
}

// The second of three names fails to go out: the first and the failed one
// go back, the third was never written and is not.
TEST(SaveHeaderRegion, FailedWritePutsBackOnlyWhatWasTried) {
  const std::string before = table_bytes(three_fields());
  auto file = table_stream(before);
  field_table table;
  load(file, table);
  set_field_name(table, 0, "F0");
  set_field_name(table, 1, "F1");
  set_field_name(table, 2, "F2");
  file.failing_writes = {2};
  file.written_before_failure = 3;
  EXPECT_EQ(save_header_region(file, table), save_status::unchanged);
  using write = std::pair<std::int64_t, std::size_t>;
  // Slot 1 fails, so two names were tried: offsets 32 and 64 go out, then 32 and 64 again with the
  // loaded names. Offset 96, slot 2, does not appear.
  EXPECT_EQ(file.written,
            (std::vector<write>{{32, 11}, {64, 11}, {32, 11}, {64, 11}}));
  EXPECT_EQ(file.bytes, before);
  // The one flush follows the write back; the failed write kept the flush of the new names from
  // running.
  EXPECT_EQ(file.flushes, 1);
}

// Changes that come after the check, while the names go out.
TEST(SaveHeaderRegion, ChangeWhileTheNamesGoOutIsNotTakenForSaved) {
  const std::string before = table_bytes(three_fields());
  const std::string in_front = table_bytes({{"ID", 'N', 1, 4, 0},
                                            {"NAME", 'C', 5, 20, 0},
                                            {"AREA", 'N', 25, 12, 3},
                                            {"NAME", 'C', 37, 10, 0}});

  // Renamed over: the renames went into the old file, which gets its names
  // back.
  auto file = table_stream(before);
  field_table table;
  load(file, table);
  set_field_name(table, 2, "NAME_2");
  // The hook runs just before a call, here at a write, so the path check before the names go out
  // has passed and the one after them fails. The loaded names are then written into the same file,
  // whose bytes end as they began.
  file.before_call = [](memory_table& m, char kind, int) {
    if (kind == 'w')
      m.at_path = false;
  };
  EXPECT_EQ(save_header_region(file, table), save_status::table_changed);
  EXPECT_EQ(file.bytes, before);

  // Rewritten in place: the new name went over the other program's bytes,
  // and the run says it may have.
  auto rewritten = table_stream(before);
  field_table second;
  load(rewritten, second);
  set_field_name(second, 2, "NAME_2");
  // The swap is tied to write 1, after the region check has read the old layout. The write then
  // lands at offset 96, which in the new layout is the name field of AREA, slot 2, and not that of
  // the field renamed.
  rewritten.before_call = [&](memory_table& m, char kind, int number) {
    if (kind == 'w' && number == 1)
      m.bytes = in_front;
  };
  EXPECT_EQ(save_header_region(rewritten, second), save_status::maybe_partial);
  EXPECT_EQ(rewritten.bytes, with_name(in_front, 2, "NAME_2"));
  // A single write shows that nothing is put back: the loaded name would be as wrong at this place
  // as the new one, and could overwrite what the other program wrote.
  EXPECT_EQ(rewritten.writes, 1);
}

TEST(WriteTableFailure, OneLinePerFailure) {
  struct {
    // The sizes are those of the largest table, H = 65535: 2046 pointers of 8 bytes are 16368, and
    // the area is 65535 - 32 = 65503 bytes. The other statuses leave requested_bytes at 0, and
    // their messages do not show it.
    table_result result;
    std::string message;
  } cases[] = {
      {{table_status::cannot_open}, "Error: could not open input file t.dbf\n"},
      {{table_status::not_a_table},
       "Error: input file t.dbf is not a DBF table\n"},
      {{table_status::ends_inside_header},
       "Error: input file t.dbf ends inside its header region\n"},
      {{table_status::read_failed}, "Error: could not read input file t.dbf\n"},
      {{table_status::locked},
       "Sorry, t.dbf is being saved by another program.  Nothing saved.\n"},
      {{table_status::pointer_table_failure, 16368},
       "Error: could not allocate space for field name pointers (16368 "
       "bytes)\n"},
      {{table_status::area_failure, 65503},
       "Error: could not allocate space for field header info (65503 "
       "bytes)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text;
    kit::block_writer out(&text);
    write_table_failure(out, "t.dbf", c.result);
    // The flush comes before the comparison, so that text holds the complete message while the
    // writer still exists.
    out.flush();
    EXPECT_EQ(text, c.message);
  }
}

TEST(WriteSaveFailure, OneLinePerOutcome) {
  struct {
    // The status saved is left out because write_save_failure requires a save that did not end
    // well; for saved it writes nothing.
    save_status status;
    std::string message;
  } cases[] = {
      {save_status::table_changed,
       "Sorry, t.dbf changed while it was open.  Nothing saved.\n"},
      {save_status::unchanged,
       "Error: could not save t.dbf; it is unchanged.\n"},
      {save_status::maybe_partial,
       "Error: could not save t.dbf; it may hold some of the new names.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text;
    kit::block_writer out(&text);
    write_save_failure(out, "t.dbf", c.status);
    out.flush();
    EXPECT_EQ(text, c.message);
  }
}

}  // namespace
}  // namespace fieldmend
