// Test-only: builds the bytes of small DBF tables, so each test states its
// fields and breaks exactly the byte it is about; loads them in memory; and
// spells out what fieldmend shows for the classic three-field table. Never
// linked into a program.
#ifndef TESTS_SUPPORT_TEST_TABLES_H_
#define TESTS_SUPPORT_TEST_TABLES_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fieldmend/dbf_header.h"
#include "tests/support/memory_table.h"

namespace fieldmend::testing {

struct test_field {
  std::string name;  // up to 11 bytes; the rest of the name field is NULs
  char type = 'C';
  std::int32_t address = 0;
  int length = 10;
  int decimals = 0;
};

// One 32-byte descriptor; the reserved bytes hold a recognisable pattern so
// that a test sees any change to them.
inline std::string descriptor_bytes(const test_field& field) {
  std::string d(32, '\0');
  field.name.copy(d.data(), field.name.size() < 11 ? field.name.size() : 11);
  d[11] = field.type;
  const auto address = static_cast<std::uint32_t>(field.address);
  for (int k = 0; k < 4; ++k) {
    d[12 + static_cast<std::size_t>(k)] =
        static_cast<char>((address >> (8 * k)) & 0xFF);
  }
  d[16] = static_cast<char>(field.length);
  d[17] = static_cast<char>(field.decimals);
  for (std::size_t k = 18; k < 32; ++k)
    d[k] = static_cast<char>(0xA0 + k);
  return d;
}

// A table header with header length h, a date, a record count and a record
// length that no code under test may change.
inline std::string header_bytes(int h) {
  std::string header(32, '\0');
  header[0] = 0x03;
  header[1] = 101;  // 2001
  header[2] = 4;
  header[3] = 6;
  header[4] = 2;  // two records
  header[8] = static_cast<char>(h & 0xFF);
  header[9] = static_cast<char>((h >> 8) & 0xFF);
  header[10] = 33;
  for (std::size_t k = 12; k < 32; ++k)
    header[k] = static_cast<char>(0x50 + k);
  return header;
}

// A whole table: header, descriptors, then remainder (the terminator and
// whatever else belongs to the header region), then records.
inline std::string table_bytes(const std::vector<test_field>& fields,
                               std::string_view remainder = "\r",
                               std::string_view records = " ab\x1a") {
  const int h = 32 + 32 * static_cast<int>(fields.size()) +
                static_cast<int>(remainder.size());
  std::string bytes = header_bytes(h);
  for (const auto& field : fields)
    bytes += descriptor_bytes(field);
  bytes += remainder;
  bytes += records;
  return bytes;
}

// The three fields of the classic example: NAME twice and AREA between them.
inline std::vector<test_field> three_fields() {
  return {{"NAME", 'C', 1, 20, 0},
          {"AREA", 'N', 21, 12, 3},
          {"NAME", 'C', 33, 10, 0}};
}

// bytes with the name field of field (0 for the first) holding name and NULs
// after it.
inline std::string with_name(std::string bytes, int field,
                             std::string_view name) {
  std::string name_field(11, '\0');
  name_field.replace(0, name.size(), name);
  bytes.replace(32 + 32 * static_cast<std::size_t>(field), 11, name_field);
  return bytes;
}

// A table read from bytes in memory, as the operations on an open table see
// it.
struct loaded_table {
  memory_table file;
  field_table table;
};

// Loads a table of these bytes; fails the test unless it loads.
inline void load(const std::string& bytes, loaded_table& loaded) {
  loaded.file.bytes = bytes;
  ASSERT_EQ(read_table_header(loaded.file, loaded.table), header_status::ok);
  ASSERT_EQ(load_field_descriptors(loaded.file, loaded.table).status,
            descriptor_status::ok);
}

inline void load(const std::vector<test_field>& fields, loaded_table& loaded) {
  load(table_bytes(fields), loaded);
}

// What fieldmend prints for the table of three_fields(): its banner, the
// listing, the question of each turn, the answer to renaming field 2 NAME_2,
// and the save question after that rename.
inline const std::string banner =
    "Fieldmend 1.1 6-Apr-2001 by the csdgm-kit authors\n";
inline const std::string three_field_listing =
    "Number of fields: 3\n"
    "0:       NAME C    1 20  0\n"
    "1:       AREA N   21 12  3\n"
    "2:       NAME C   33 10  0\n";
inline const std::string turn_prompt =
    "Enter a field number, blank when done.\nRename which field?: ";
inline const std::string renamed_to_name_2 =
    "Old name is NAME; Enter new name: Ok, new name for field 2 is NAME_2\n";
inline const std::string closing_question =
    "Field names as modified:\n"
    "0:       NAME\n"
    "1:       AREA\n"
    "2:     NAME_2\n"
    "Save these in the file? [y/N]: ";

}  // namespace fieldmend::testing

#endif  // TESTS_SUPPORT_TEST_TABLES_H_
