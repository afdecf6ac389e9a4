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
#include <span>
#include <string_view>
#include <vector>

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

// Takes the records of a CSV table, every field of each.
class csv_record_sink {
 public:
  // fields views into the text, valid only during the call.
  virtual void take_record(std::span<const std::string_view> fields) = 0;

 protected:
  ~csv_record_sink() = default;
};

// Reads a CSV text that arrives in pieces, as a table too large to load is
// read: each piece is read as far as its records are complete, and the
// caller passes the rest again at the start of the next piece. Records that
// hold nothing but blanks are passed over, as read_csv_list does.
class csv_record_reader {
 public:
  // line_break as in csv_settings.
  explicit csv_record_reader(char line_break) : line_break_(line_break) {}

  // Hands sink every complete record at the start of text and returns how
  // many bytes they took. Unless last, a record that may go on in the next
  // piece is left for it; with last the text ends the table. A NUL byte
  // before size also ends the table there, as it ends the text of
  // read_csv_list; ended() then tells the caller to read no further.
  // Requires: text writable, size bytes followed by a NUL at text[size].
  std::size_t read(char* text, std::size_t size, bool last,
                   csv_record_sink& sink);

  // After the last piece: the line on which a quoted field opens that the
  // table leaves open at its end; 0 when there is none.
  std::size_t unclosed_line() const { return unclosed_line_; }
  // True once the table has ended, at the last piece or at a NUL byte.
  bool ended() const { return ended_; }

 private:
  char line_break_;
  bool started_ = false;
  bool ended_ = false;
  std::size_t line_ = 1;
  std::size_t unclosed_line_ = 0;
  std::vector<std::string_view> fields_;
};

}  // namespace list2domain

#endif  // LIST2DOMAIN_CSV_LIST_H_
