#include "table2attr/decimal_number.h"

#include <algorithm>
#include <cstddef>

#include "common/char_class.h"

namespace table2attr {
namespace {

// Far beyond any count of digits a file can hold, and far from overflow
// when the two are added.
constexpr std::int64_t exponent_bound = std::int64_t{1} << 60;

std::size_t digit_run(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && kit::is_digit(text[end]))
    ++end;
  return end - at;
}

// A number's significant digits, the leading zeros gone: the digits of
// first, then of second; and the power of ten of the first digit, plus one.
struct significant_digits {
  std::string_view first;
  std::string_view second;
  std::int64_t magnitude = 0;
  bool zero = false;

  std::size_t size() const { return first.size() + second.size(); }
  // Digit k, and the zeros that follow the last.
  char at(std::size_t k) const {
    if (k < first.size())
      return first[k];
    k -= first.size();
    return k < second.size() ? second[k] : '0';
  }
};

significant_digits significant(const decimal_number& number) {
  significant_digits digits;
  const std::size_t whole_zeros = number.whole.find_first_not_of('0');
  if (whole_zeros != std::string_view::npos) {
    digits.first = number.whole.substr(whole_zeros);
    digits.second = number.fraction;
    digits.magnitude =
        static_cast<std::int64_t>(digits.first.size()) + number.exponent;
    return digits;
  }
  const std::size_t fraction_zeros = number.fraction.find_first_not_of('0');
  if (fraction_zeros == std::string_view::npos) {
    digits.zero = true;
    return digits;
  }
  digits.first = number.fraction.substr(fraction_zeros);
  digits.magnitude = number.exponent - static_cast<std::int64_t>(fraction_zeros);
  return digits;
}

// Compares the sizes of two numbers of the same sign that are not zero.
int compare_magnitudes(const significant_digits& a,
                       const significant_digits& b) {
  if (a.magnitude != b.magnitude)
    return a.magnitude < b.magnitude ? -1 : 1;
  const std::size_t count = std::max(a.size(), b.size());
  for (std::size_t k = 0; k < count; ++k) {
    const char da = a.at(k);
    const char db = b.at(k);
    if (da != db)
      return da < db ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::optional<decimal_number> read_decimal(std::string_view text) {
  decimal_number number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  const std::size_t whole = digit_run(text, at);
  number.whole = text.substr(at, whole);
  at += whole;
  if (at < text.size() && text[at] == '.') {
    ++at;
    const std::size_t fraction = digit_run(text, at);
    number.fraction = text.substr(at, fraction);
    at += fraction;
  }
  if (number.whole.empty() && number.fraction.empty())
    return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negative = text[at] == '-';
      ++at;
    }
    const std::size_t digits = digit_run(text, at);
    if (digits == 0)
      return std::nullopt;
    std::int64_t exponent = 0;
    for (std::size_t k = at; k < at + digits; ++k) {
      exponent = exponent >= exponent_bound / 10
                     ? exponent_bound
                     : exponent * 10 + (text[k] - '0');
    }
    number.exponent = negative ? -exponent : exponent;
    at += digits;
  }
  if (at != text.size())
    return std::nullopt;
  return number;
}

int compare_decimals(const decimal_number& a, const decimal_number& b) {
  const significant_digits da = significant(a);
  const significant_digits db = significant(b);
  if (da.zero || db.zero) {
    if (da.zero && db.zero)
      return 0;
    if (da.zero)
      return b.negative ? 1 : -1;
    return a.negative ? -1 : 1;
  }
  if (a.negative != b.negative)
    return a.negative ? -1 : 1;
  const int order = compare_magnitudes(da, db);
  return a.negative ? -order : order;
}

}  // namespace table2attr
