// A CSV table read in pieces: its first record names the fields, every
// later one gives each field a value.
#ifndef TABLE2ATTR_CSV_TABLE_H_
#define TABLE2ATTR_CSV_TABLE_H_

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fieldmend/table_file.h"
#include "table2attr/field_values.h"

namespace table2attr {

// The blanks a CSV cell is trimmed of, quoted or not.
std::string_view trim_blanks(std::string_view cell);

enum class csv_status {
  ok,
  no_header,       // not one record that is not blank
  unclosed_quote,  // a quoted field is left open at the end
  read_failed,
  no_memory,
};

struct csv_table_result {
  csv_status status = csv_status::ok;
  std::size_t open_line = 0;  // for unclosed_quote: where the field opens
};

// Takes a CSV table's header, then its values.
class csv_table_sink {
 public:
  // The field names, trimmed, in the table's order.
  virtual void take_names(const std::vector<std::string>& names) = 0;
  // The cells of one record after the header, trimmed; a record shorter
  // than the header leaves the last fields without a cell, and cells
  // beyond the header's fields are not handed on.
  virtual void take_cells(std::span<const std::string_view> cells) = 0;

 protected:
  ~csv_table_sink() = default;
};

// Reads the CSV table of file in pieces of piece_size bytes, or longer
// where a record is longer. line_break is what a line break inside a
// quoted cell becomes.
csv_table_result read_csv_table(fieldmend::table_storage& file, char line_break,
                                csv_table_sink& sink,
                                std::size_t piece_size = std::size_t{1} << 18);

// Feeds each record's cells to the field_values of their columns.
class column_values final : public csv_table_sink {
 public:
  // make: the field_values of a column, given its name; called once per
  // column when the header arrives. values must outlive this.
  column_values(std::vector<std::string>& names,
                std::vector<field_values>& values,
                std::function<field_values(const std::string&)> make)
      : names_(names), values_(values), make_(std::move(make)) {}

  void take_names(const std::vector<std::string>& names) override;
  void take_cells(std::span<const std::string_view> cells) override;

 private:
  std::vector<std::string>& names_;
  std::vector<field_values>& values_;
  std::function<field_values(const std::string&)> make_;
};

}  // namespace table2attr

#endif  // TABLE2ATTR_CSV_TABLE_H_
