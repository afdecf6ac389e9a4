// What the values of one field of a table come to: gathered one by one as
// the records go by, keeping no more than the domains need (at most N + 1
// distinct values, the least and the greatest), then drafted into the
// field's attribute domains.
#ifndef TABLE2ATTR_FIELD_VALUES_H_
#define TABLE2ATTR_FIELD_VALUES_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "table2attr/decimal_number.h"

namespace table2attr {

// How a field's values are read, from its DBF type or its CSV column.
enum class field_kind {
  text,     // C: enumerated when it holds few values
  number,   // N and F: a range
  integer,  // I: a range of the decoded values
  date,     // D: a range of the dates of eight digits
  logical,  // L: one enumerated value per truth value present
  other,    // memo, general, binary and the rest: unrepresentable
  column,   // a CSV column: a range when every value is a number, else text
};

// One enumerated domain. An empty definition stands for "Unknown", an
// empty source for the run's definition source.
struct enumerated_value {
  std::string value;
  std::string definition;
  std::string source;
};

struct value_range {
  std::string minimum;
  std::string maximum;
  std::string resolution;  // empty when the field has none
};

// The domains of one attribute: enumerated values, or a range, or neither,
// which is the unrepresentable domain.
struct attribute_domains {
  std::vector<enumerated_value> values;
  std::optional<value_range> range;
};

using value_set = std::set<std::string, std::less<>>;

// Looks strings up by a string_view without making a string of it.
struct text_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
using text_set = std::unordered_set<std::string, text_hash, std::equal_to<>>;

// A field's code list, as --domains gives it.
struct code_list {
  std::string field;  // the field it was given for, as given
  std::string path;   // the list's file, as given
  std::vector<enumerated_value> entries;  // in the list's order
  value_set values;                       // the entries' values
};

// A DBF field's value: its length bytes without the blanks and NUL bytes at
// both ends.
std::string_view trim_dbf_bytes(const char* bytes, std::size_t length);

// The decimal-count resolution of a DBF number field: "1" for none,
// "0.01" for two decimals.
std::string decimal_resolution(int decimals);

// A value with its parsed key, which points into its own copy.
class number_bound {
 public:
  number_bound() = default;
  number_bound(const number_bound& other) { *this = other; }
  number_bound& operator=(const number_bound& other);

  // Requires: read_decimal(text) holds a number.
  void set(std::string_view text);
  const std::string& text() const { return text_; }
  const decimal_key& key() const { return key_; }
  const std::optional<plain_decimal>& plain() const { return plain_; }

 private:
  std::string text_;
  decimal_key key_;
  std::optional<plain_decimal> plain_;
};

// Remembers up to 48 short texts by their bytes packed into one number, as
// a quick first look before a set of strings.
class short_text_cache {
 public:
  // The key of text, or 0 when text is too long to have one.
  static std::uint64_t key_of(std::string_view text);
  bool contains(std::uint64_t key) const;
  // Does nothing once the cache is full.
  void insert(std::uint64_t key);

 private:
  static constexpr std::size_t slots = 64;
  static constexpr std::size_t most = 48;
  std::array<std::uint64_t, slots> keys_{};
  std::size_t size_ = 0;
};

class field_values {
 public:
  // max_values: the most distinct values a text field is enumerated with.
  // list: the field's code list, or null; it must outlive this object.
  field_values(field_kind kind, std::size_t max_values,
               const code_list* list = nullptr);

  // Takes one value, trimmed as the table's reader trims it; a blank one
  // is no value and changes nothing.
  void add(std::string_view value);
  // Takes the decoded value of an integer field.
  void add_integer(std::int64_t value);

  // Takes this field's value in each record, the length bytes at offset,
  // as a DBF table stores them: trimmed, or for an integer field decoded.
  // One loop per kind of field, so that a table's millions of values each
  // cost a few steps.
  void add_dbf_values(std::span<const char* const> records, std::size_t offset,
                      std::size_t length);

  // True when no further value can change the domains: a text field that
  // already holds too many values to enumerate, or a field of no domain.
  bool settled() const {
    return list_ == nullptr &&
           (kind_ == field_kind::other ||
            (kind_ == field_kind::logical && truth_values_.all()) ||
            ((kind_ == field_kind::text ||
              (kind_ == field_kind::column && !all_numbers_)) &&
             distinct_.size() > max_values_));
  }

  // The field's domains; resolution goes with a number range.
  attribute_domains domains(std::string_view resolution) const;

  // With a code list: the values the list lacks, in ascending byte order.
  const value_set& unlisted() const { return unlisted_; }

 private:
  void add_listed(std::string_view value);
  void add_distinct(std::string_view value);
  // True when value is a number strictly between the least and the
  // greatest, which a quick look can tell for the common spellings.
  bool inside_bounds(std::string_view value) const;
  bool inside_bounds(const plain_decimal& value) const;
  void add_dbf_numbers(std::span<const char* const> records, std::size_t offset,
                       std::size_t length);
  void add_number(const decimal_number& number, std::string_view text);
  void add_date(std::string_view value);

  field_kind kind_;
  std::size_t max_values_;
  const code_list* list_;
  bool has_value_ = false;
  // Text: up to max_values + 1 distinct values; more says "too many".
  text_set distinct_;
  short_text_cache seen_;  // short values known to be in distinct_
  // Numbers (and a CSV column while every value is one).
  bool all_numbers_ = true;
  std::optional<number_bound> least_;
  std::optional<number_bound> greatest_;
  std::int64_t least_integer_ = 0;
  std::int64_t greatest_integer_ = 0;
  // Eight digits read as one big-endian number compare as the text does.
  std::uint64_t least_date_ = 0;
  std::uint64_t greatest_date_ = 0;
  std::bitset<5> truth_values_;  // T, Y, F, N, ? seen
  value_set unlisted_;
};

}  // namespace table2attr

#endif  // TABLE2ATTR_FIELD_VALUES_H_
