// The header region of a dBASE (DBF) table: the 32-byte table header, the
// 32-byte field descriptors and the remainder up to the header length H.
//
// A field_table owns copies of these bytes; the records behind the region are
// never read. The caller owns the table file as a stream and passes it to the
// operations that read and write it, so tests work on a stringstream. Every
// rename lives only in the descriptor area until save_header_region writes
// the renamed name fields, and nothing else, into the same file.
#ifndef FIELDMEND_DBF_HEADER_H_
#define FIELDMEND_DBF_HEADER_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "common/block_writer.h"

namespace fieldmend {

inline constexpr int table_header_size = 32;
inline constexpr int descriptor_size = 32;
// Ten characters and the NUL that ends them.
inline constexpr int name_field_size = 11;
inline constexpr int max_name_length = 10;
// The most whole descriptors a 16-bit header length leaves room for.
inline constexpr int max_field_count =
    (65535 - table_header_size) / descriptor_size;

// The 32 bytes at the start of the file, kept exactly as read.
struct table_header {
  std::array<char, table_header_size> bytes{};
};

struct field_table {
  table_header header;
  int header_length = 0;  // H, from bytes 8 and 9 of the header
  int area_size = 0;      // A = H - 32
  int field_count = 0;    // N = A / 32
  // The first slot whose name field begins with the terminator 0x0D, or N;
  // slots from here on are listed but hold no field.
  int terminator_slot = 0;
  // Version byte 0x04 or 0x8C: descriptors are 48 bytes long, so the 32-byte
  // slots do not line up with them.
  bool wide_descriptors = false;
  std::bitset<max_field_count> renamed;  // fields that set_field_name changed
  // Entry i points to descriptor i, byte 32 * i of area. Declared before the
  // area so that the area is released first.
  std::unique_ptr<char*[]> descriptors;
  std::unique_ptr<char[]> area;  // the A bytes behind the table header
};

enum class open_status {
  ok,
  cannot_open,         // missing, a directory, or not readable (or writable)
  not_a_regular_file,  // a pipe or device, which holds no table
};

enum class table_access { read_only, read_write };

// Opens the table at path without creating or truncating it, unbuffered so
// that every read and write reaches the file as one call and nothing is
// left pending after a failure. With read_write a table that cannot be
// written is refused even when the user may never save. A pipe or device is
// refused before it is opened for reading only, which could block.
open_status open_table_file(const char* path, table_access access,
                            std::fstream& file);

enum class header_status {
  ok,
  too_short,        // the file holds fewer than 32 bytes
  length_below_32,  // the header length cannot even cover the table header
};

// Reads the 32 bytes at the start of file and derives H, A and N.
// Anything but ok means the file is no table and nothing may be written.
header_status read_table_header(std::istream& file, field_table& table);

enum class descriptor_status {
  ok,
  pointer_table_failure,  // no memory for the N descriptor pointers
  area_failure,           // no memory for the A bytes of the descriptor area
  area_short,             // the file ends before the end of the header region
};

struct descriptor_result {
  descriptor_status status = descriptor_status::ok;
  long requested_bytes = 0;  // the size of the block that could not be had
};

// Allocates the descriptor pointer table, then the descriptor area, reads the
// descriptor area from file offset 32 and finds the terminator slot.
// Requires: read_table_header returned ok for this table, and nothing has
// moved the file position since.
descriptor_result load_field_descriptors(std::istream& file,
                                         field_table& table);

enum class table_status {
  ok,
  cannot_open,
  not_a_table,         // no regular file, or its header cannot be a table's
  ends_inside_header,  // the file ends before the end of the header region
  pointer_table_failure,
  area_failure,
};

struct table_result {
  table_status status = table_status::ok;
  long requested_bytes = 0;  // the block that could not be had
};

// Opens the table at path and loads its header region into table, as the
// three operations above do one after the other.
table_result open_field_table(const char* path, table_access access,
                              std::fstream& file, field_table& table);

// Writes the message for a table that could not be opened or loaded, with
// its line feed: "Error: could not open input file PATH" and the like.
// Requires: result.status is not ok.
void write_table_failure(kit::block_writer& to, std::string_view path,
                         const table_result& result);

// Writes "Error: could not save the field names in PATH" and a line feed.
void write_save_failure(kit::block_writer& to, std::string_view path);

// Writes one line per descriptor: number, name (at most its first 10 bytes),
// type, data address, length and decimal count.
// Requires: load_field_descriptors returned ok.
void write_field_listing(const field_table& table, kit::block_writer& out);

// The current name of field i: its name field up to the first NUL, or all 11
// bytes when the field holds no NUL.
// Requires: 0 <= i < N.
std::string_view current_name(const field_table& table, int i);

enum class field_access {
  renamable,
  wide_descriptors,   // no slot of this table can be renamed
  behind_terminator,  // the slot lies at or behind the terminator
};

// Whether slot i holds a field whose name may be rewritten.
// Requires: load_field_descriptors returned ok; 0 <= i < N.
field_access rename_access(const field_table& table, int i);

// Writes name over the name field of descriptor i, fills the rest of the 11
// bytes with NULs and marks the field renamed; nothing else changes.
// Requires: 0 <= i < N; 1 <= name.size() <= 10.
void set_field_name(field_table& table, int i, std::string_view name);

// Writes the 11-byte name field of each renamed field at its offset in file,
// and nothing else, so that what another program changed meanwhile (the
// record count, the date, the records) stays. Stops at the first failed
// write. False when a write or the flush failed.
bool save_header_region(std::ostream& file, const field_table& table);

}  // namespace fieldmend

#endif  // FIELDMEND_DBF_HEADER_H_
