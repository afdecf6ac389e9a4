// How field names reach the user. Into a file or a pipe a name is written
// as stored, byte for byte. On a terminal the bytes that could steer it are
// written as escapes ("\x1b") instead: control characters, and bytes that
// do not form UTF-8 (a stray byte can begin a sequence that swallows what
// follows).
#ifndef FIELDMEND_NAME_DISPLAY_H_
#define FIELDMEND_NAME_DISPLAY_H_

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "common/block_writer.h"

namespace fieldmend {

enum class name_display {
  as_stored,
  escaped,  // for a terminal
};

// How names are shown on stream: escaped when it is a terminal.
name_display display_for(std::FILE* stream);

// Writes name as display says.
void write_name(kit::block_writer& out, std::string_view name,
                name_display display);

// The number of bytes write_name writes for name.
std::size_t shown_length(std::string_view name, name_display display);

// Writes name right-aligned in 10 columns, as the listings show it: the
// blanks in front make up the difference between its shown length and 10.
void write_name_right_aligned(kit::block_writer& out, std::string_view name,
                              name_display display);

}  // namespace fieldmend

#endif  // FIELDMEND_NAME_DISPLAY_H_
