// Decimal numbers as tables write them: "-12.50", "0.5", "1e-3". They are
// compared by their value, exactly, without going through a binary floating
// point number that would round long spellings to the same value.
#ifndef TABLE2ATTR_DECIMAL_NUMBER_H_
#define TABLE2ATTR_DECIMAL_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace table2attr {

// A number as written, its parts views into the text it was read from.
struct decimal_number {
  bool negative = false;
  std::string_view whole;     // the digits before the point
  std::string_view fraction;  // the digits after it
  // The exponent after e or E; held within a bound far beyond any
  // difference the digits of a file can make up for.
  std::int64_t exponent = 0;
};

// The parts of text when all of it is a decimal number: an optional sign,
// digits, an optional point and digits, an optional exponent (e or E, an
// optional sign, digits), with at least one digit before or after the
// point; nullopt for anything else, blanks included.
std::optional<decimal_number> read_decimal(std::string_view text);

// Less than zero, zero or more than zero as a is less than, equal to or
// greater than b in value; -0 equals 0, and 1.50 equals 1.5.
int compare_decimals(const decimal_number& a, const decimal_number& b);

}  // namespace table2attr

#endif  // TABLE2ATTR_DECIMAL_NUMBER_H_
