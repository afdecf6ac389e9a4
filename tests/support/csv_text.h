// Test-only: writes CSV the way spreadsheets save it, so that tests can turn
// known fields into CSV and check that they come back. Never linked into a
// program.
#ifndef TESTS_SUPPORT_CSV_TEXT_H_
#define TESTS_SUPPORT_CSV_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

// field as a CSV field: in quotes, each quote doubled, when it holds a
// comma, a quote, a line break or blanks at either end (or when always_quote
// is set); otherwise as it is.
inline std::string csv_field(std::string_view field,
                             bool always_quote = false) {
  const bool edge_blank =
      !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                         field.back() == ' ' || field.back() == '\t');
  if (!always_quote && !edge_blank &&
      field.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(field);
  }
  std::string quoted = "\"";
  for (char c : field) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// One record: the fields joined by commas, then record_end.
inline std::string csv_record(const std::vector<std::string>& fields,
                              std::string_view record_end = "\r\n") {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      record += ',';
    }
    record += csv_field(fields[i]);
  }
  return record + std::string(record_end);
}

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_CSV_TEXT_H_
