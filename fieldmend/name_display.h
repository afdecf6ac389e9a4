// How field names reach the user: as the kit shows any text taken from a
// file (common/terminal_text.h), byte for byte into a file or a pipe and
// with the bytes that could steer a terminal escaped on one; and lined up in
// the listings' ten columns.
#ifndef FIELDMEND_NAME_DISPLAY_H_
#define FIELDMEND_NAME_DISPLAY_H_

#include <cstddef>
#include <string_view>

#include "common/block_writer.h"
#include "common/terminal_text.h"

namespace fieldmend {

using name_display = kit::text_display;
using kit::display_for;
using kit::shown_length;

// Writes name as display says.
inline void write_name(kit::block_writer& out, std::string_view name,
                       name_display display) {
  kit::write_shown(out, name, display);
}

// Writes name right-aligned in 10 columns, as the listings show it: the
// blanks in front make up the difference between its shown length and 10.
void write_name_right_aligned(kit::block_writer& out, std::string_view name,
                              name_display display);

}  // namespace fieldmend

#endif  // FIELDMEND_NAME_DISPLAY_H_
