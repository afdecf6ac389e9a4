// Test-only: the bytes of a whole DBF table, header, descriptors and
// records, built from a list of fields and the text of each record, so that
// a test shows every value it feeds a reader. Never linked into a program.
#ifndef TESTS_SUPPORT_DBF_BYTES_H_
#define TESTS_SUPPORT_DBF_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

struct dbf_column {
  std::string name;  // up to 10 bytes
  char type = 'C';
  int length = 10;
  int decimals = 0;
};

// A field's bytes: value, padded with blanks to length on the right (or
// on the left, for a number as dBASE writes it).
inline std::string dbf_cell(std::string_view value, int length,
                            bool right_aligned = false) {
  std::string cell(value.substr(0, static_cast<std::size_t>(length)));
  const std::string pad(static_cast<std::size_t>(length) - cell.size(), ' ');
  return right_aligned ? pad + cell : cell + pad;
}

// Four bytes, little-endian, as an I field holds value.
inline std::string dbf_integer(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (std::size_t k = 0; k < 4; ++k)
    bytes[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  return bytes;
}

struct dbf_options {
  // The record count of the header; -1 for the number of records given.
  long record_count = -1;
  // Appended after the records: the end-of-file mark, or a record cut
  // short.
  std::string tail = "\x1a";
  unsigned char version = 0x03;
};

// A table of fields whose records are given as their bytes, the deletion
// flag (' ' or '*') first.
inline std::string dbf_table(const std::vector<dbf_column>& fields,
                             const std::vector<std::string>& records,
                             const dbf_options& options = {}) {
  const std::size_t header_length = 32 + 32 * fields.size() + 1;
  std::size_t record_length = 1;
  for (const dbf_column& field : fields)
    record_length += static_cast<std::size_t>(field.length);
  const auto count = options.record_count < 0
                         ? static_cast<std::uint32_t>(records.size())
                         : static_cast<std::uint32_t>(options.record_count);
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(options.version);
  bytes[1] = 126;  // 2026
  bytes[2] = 12;
  bytes[3] = 17;
  for (std::size_t k = 0; k < 4; ++k)
    bytes[4 + k] = static_cast<char>((count >> (8 * k)) & 0xFF);
  bytes[8] = static_cast<char>(header_length & 0xFF);
  bytes[9] = static_cast<char>(header_length >> 8);
  bytes[10] = static_cast<char>(record_length & 0xFF);
  bytes[11] = static_cast<char>(record_length >> 8);
  for (const dbf_column& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    descriptor[17] = static_cast<char>(field.decimals);
    bytes += descriptor;
  }
  bytes += '\r';
  for (const std::string& record : records)
    bytes += record;
  return bytes + options.tail;
}

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_DBF_BYTES_H_
