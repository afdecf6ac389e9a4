// One run's conversion: the chosen reader (the delimiter scan or the CSV
// reader) feeding the chosen writer (text blocks or XML elements).
//
// The text buffer is cut and rewritten in place, as the readers do.
#ifndef LIST2DOMAIN_CONVERSION_H_
#define LIST2DOMAIN_CONVERSION_H_

#include <cstddef>
#include <string_view>

#include "common/block_writer.h"
#include "list2domain/csv_list.h"

namespace list2domain {

struct conversion_settings {
  bool csv = false;
  char delimiter = '\t';  // when not csv
  csv_columns columns;    // when csv
  // The first entry (the first record that is not blank, for CSV) names the
  // columns and gives no block.
  bool header = false;
  // Stands in for every empty source; empty for none.
  std::string_view definition_source;
  // XML elements in place of the text blocks.
  bool xml = false;
  // How the notes on standard error name the input.
  std::string_view input_path;
};

// Writes the blocks or elements for text to out, and any notes and warnings
// to warnings, and returns 0; or, for CSV text whose quoted field is left
// open at the end, writes nothing and returns the line on which that field
// opens.
// Requires: text writable and NUL-terminated.
std::size_t convert_domain_list(char* text, const conversion_settings& settings,
                                kit::block_writer& out,
                                kit::block_writer& warnings);

}  // namespace list2domain

#endif  // LIST2DOMAIN_CONVERSION_H_
