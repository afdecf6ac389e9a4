/*
 * Pads a field name by its shown length, not its stored size; at ten columns or more it gets no
 * blanks.
 */
#include "fieldmend/name_display.h"

namespace fieldmend {
namespace {

constexpr std::size_t name_columns = 10;

}  // namespace

void write_name_right_aligned(kit::block_writer& out, std::string_view name,
                              name_display display) {
  for (std::size_t pad = shown_length(name, display); pad < name_columns;
       ++pad) {
    out.write(' ');
  }
  write_name(out, name, display);
}

}  // namespace fieldmend
