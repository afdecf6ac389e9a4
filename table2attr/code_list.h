// The code lists of --domains FIELD=LIST: read as list2domain reads its
// lists, tab-delimited, or as CSV (columns 1, 2 and 3) for a .csv file.
#ifndef TABLE2ATTR_CODE_LIST_H_
#define TABLE2ATTR_CODE_LIST_H_

#include <string_view>

#include "common/whole_file.h"
#include "table2attr/field_values.h"

namespace table2attr {

// True when path ends in .csv, in any case.
bool names_csv(std::string_view path);

// The entries of a list's text, each value, definition and source trimmed
// of whitespace. line_break is what a line break inside a quoted CSV field
// becomes.
// Requires: text writable and NUL-terminated.
void read_code_list(char* text, bool csv, char line_break, code_list& list);

// Loads list.path and reads its entries into list. An empty file is a list
// without entries; anything else that keeps the file from loading comes
// back, with the entries untouched. For a CSV list whose quoted field is
// left open, open_line is the line where it opens and the status is ok.
struct code_list_result {
  kit::load_status status = kit::load_status::ok;
  std::size_t open_line = 0;
};
code_list_result load_code_list(char line_break, code_list& list);

}  // namespace table2attr

#endif  // TABLE2ATTR_CODE_LIST_H_
