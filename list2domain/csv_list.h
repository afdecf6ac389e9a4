// Reading a domain list saved as CSV, as spreadsheets write it: fields
// separated by commas, records ended by LF, CR LF or a lone CR, a field in
// double quotes holding commas, line breaks and doubled quotes.
//
// The reader hands on fields where they lie in the caller's buffer. A quoted
// field that holds a doubled quote or a line break is rewritten in place,
// within its own bytes, so the buffer must be writable and must not be read
// again as CSV afterwards.
#ifndef LIST2DOMAIN_CSV_LIST_H_
#define LIST2DOMAIN_CSV_LIST_H_

#include <cstddef>

#include "list2domain/domain_entry.h"

namespace list2domain {

// Which columns, counted from 1, hold the value, the definition and the
// source; 0 for a part no column holds.
struct csv_columns {
  std::size_t value = 1;
  std::size_t definition = 2;
  std::size_t source = 3;
};

struct csv_settings {
  csv_columns columns;
  // What each line break inside a quoted field becomes: a blank where the
  // output is lines of text, a line feed where it can hold one.
  char line_break = ' ';
};

// The line, counted from 1, on which a quoted field opens that the text
// leaves open at its end; 0 when there is none. Changes nothing.
// Requires: text NUL-terminated; it ends at its first NUL byte.
std::size_t find_unclosed_quote(const char* text);

// Hands one entry to sink for each record of text that holds anything but
// blanks, in order; a UTF-8 byte-order mark at the start is passed over. A
// record too short for a column leaves that part empty. An entry's line is
// the one on which its record begins. A quoted field left open runs to the
// end of the text. Returns what find_unclosed_quote returns for text.
// Requires: text writable and NUL-terminated; it ends at its first NUL byte.
std::size_t read_csv_list(char* text, const csv_settings& settings,
                          entry_sink& sink);

}  // namespace list2domain

#endif  // LIST2DOMAIN_CSV_LIST_H_
