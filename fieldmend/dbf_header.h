// The header region of a dBASE (DBF) table: the 32-byte table header, the
// 32-byte field descriptors and the remainder up to the header length H.
//
// A field_table owns copies of these bytes; the records behind the region are
// never read. The caller owns the table file and passes it to the operations
// that read and write it, as a table_storage, so tests keep it in memory.
// Every rename lives only in the descriptor area until save_header_region
// writes the renamed name fields, and nothing else, into the same file, once
// it has made sure that the file still holds the header region as loaded.
#ifndef FIELDMEND_DBF_HEADER_H_
#define FIELDMEND_DBF_HEADER_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <string_view>

#include "common/block_writer.h"
#include "fieldmend/name_display.h"
#include "fieldmend/table_file.h"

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
  // The descriptor area as it was read, which a save expects to find in the
  // file and puts back when it fails.
  std::unique_ptr<char[]> loaded_area;
};

enum class header_status {
  ok,
  too_short,        // the file holds fewer than 32 bytes
  length_below_32,  // the header length cannot even cover the table header
  read_failed,      // reading the file failed
};

// Reads the 32 bytes at the start of file and derives H, A and N.
// Anything but ok means the file is no table and nothing may be written.
header_status read_table_header(table_storage& file, field_table& table);

enum class descriptor_status {
  ok,
  pointer_table_failure,  // no memory for the N descriptor pointers
  // No memory for the A bytes of the descriptor area or for its copy as
  // loaded.
  area_failure,
  area_short,   // the file ends before the end of the header region
  read_failed,  // reading the file failed
};

struct descriptor_result {
  descriptor_status status = descriptor_status::ok;
  long requested_bytes = 0;  // the size of the block that could not be had
};

// Allocates the descriptor pointer table, then the descriptor area and its
// copy, reads the descriptor area from file offset 32 and finds the
// terminator slot.
// Requires: read_table_header returned ok for this table.
descriptor_result load_field_descriptors(table_storage& file,
                                         field_table& table);

enum class table_status {
  ok,
  cannot_open,
  not_a_table,         // no regular file, or its header cannot be a table's
  ends_inside_header,  // the file ends before the end of the header region
  read_failed,         // reading the header region failed
  locked,              // another program held its lock on the table too long
  pointer_table_failure,
  area_failure,
};

enum class table_lock {
  none,
  // Locked before the header is read, until the file is closed: another
  // run of the kit that saves the table meanwhile waits for this one.
  until_closed,
};

struct table_result {
  table_status status = table_status::ok;
  long requested_bytes = 0;  // the block that could not be had
};

// Opens the table at path, locks it as lock says, and loads its header
// region into table, as the three operations above do one after the other.
// Requires: access is read_write when lock is until_closed.
table_result open_field_table(const char* path, table_access access,
                              table_file& file, field_table& table,
                              table_lock lock = table_lock::none);

// Writes the message for a table that could not be opened or loaded, with
// its line feed: "Error: could not open input file PATH" and the like.
// Requires: result.status is not ok.
void write_table_failure(kit::block_writer& to, std::string_view path,
                         const table_result& result);

// Writes one line per descriptor: number, name (at most its first 10 bytes),
// type, data address, length and decimal count; the name and the type byte
// shown as display says.
// Requires: load_field_descriptors returned ok.
void write_field_listing(const field_table& table, kit::block_writer& out,
                         name_display display = name_display::as_stored);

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

enum class save_status {
  saved,
  // Nothing was saved: the file no longer holds the header region as it
  // was loaded, or the path names another file now.
  table_changed,
  unchanged,      // the save failed, and the file holds the loaded names
  maybe_partial,  // the save failed, and the loaded names could not be put
                  // back
};

// Saves the renamed name fields, and nothing else, so that what another
// program changed meanwhile in the table header (the record count, the
// date) or behind the header region stays. First reads the header region
// again: unless it holds the version byte, header length and descriptor
// area as loaded, and the path still names the file, nothing is written.
// Then writes each renamed 11-byte name field in a write of its own, and
// nothing between them, and flushes them to the disk. When that fails,
// writes the loaded names of the fields it tried back and flushes again. At
// the end it reads the region once more, so that a table changed or
// replaced while the names went out is not taken for saved. The caller
// holds the table's lock, where it takes one, from before this to the end.
save_status save_header_region(table_storage& file, const field_table& table);

// Writes "Sorry, PATH is being saved by another program.  Nothing saved."
// and a line feed.
void write_locked(kit::block_writer& to, std::string_view path);

// Writes the message for a save that did not end saved, with its line feed:
// "Sorry, PATH changed while it was open.  Nothing saved." or
// "Error: could not save PATH; it is unchanged." and the like.
// Requires: status is not saved.
void write_save_failure(kit::block_writer& to, std::string_view path,
                        save_status status);

}  // namespace fieldmend

#endif  // FIELDMEND_DBF_HEADER_H_
