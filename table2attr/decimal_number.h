// Decimal numbers as tables write them: "-12.50", "0.5", "1e-3". They are
// compared by their value, exactly, without going through a binary floating
// point number that would round long spellings to the same value.
#ifndef TABLE2ATTR_DECIMAL_NUMBER_H_
#define TABLE2ATTR_DECIMAL_NUMBER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/char_class.h"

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

// The common spelling of a table's numbers, at most 18 digits with an
// optional point and no exponent, as an integer and its count of decimals:
// two such numbers of the same count compare as their integers.
struct plain_decimal {
  std::int64_t digits = 0;  // the number times 10 to the decimals
  int decimals = 0;
};

// text as a plain_decimal; nullopt for every other spelling, numbers
// included. Inline, as it is the first look at every number of a table.
inline std::optional<plain_decimal> read_plain_decimal(std::string_view text) {
  constexpr std::size_t most_digits = 18;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+'))
    ++p;
  // Unsigned, so that a run of too many digits wraps harmlessly before it
  // is refused.
  std::uint64_t digits = 0;
  const char* const whole = p;
  while (p < end && kit::is_digit(*p))
    digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
  std::size_t count = static_cast<std::size_t>(p - whole);
  std::size_t decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    while (p < end && kit::is_digit(*p))
      digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<std::size_t>(p - fraction);
    count += decimals;
  }
  if (p != end || count == 0 || count > most_digits)
    return std::nullopt;
  const auto value = static_cast<std::int64_t>(digits);
  return plain_decimal{negative ? -value : value, static_cast<int>(decimals)};
}

// A number as it is compared: its significant digits, the leading zeros
// gone (the digits of first, then of second, then zeros without end), and
// the power of ten of the first of them, plus one. Views into the same text
// as the number's.
struct decimal_key {
  bool negative = false;
  bool zero = false;
  std::string_view first;
  std::string_view second;
  std::int64_t magnitude = 0;
};

decimal_key key_of(const decimal_number& number);

// Less than zero, zero or more than zero as a is less than, equal to or
// greater than b in value; -0 equals 0, and 1.50 equals 1.5.
int compare_keys(const decimal_key& a, const decimal_key& b);
int compare_decimals(const decimal_number& a, const decimal_number& b);

}  // namespace table2attr

#endif  // TABLE2ATTR_DECIMAL_NUMBER_H_
