/*
 * Reads decimal spellings and orders them by value, digit by digit where needed. read_decimal
 * splits a text into sign, digits and exponent; key_of drops the leading zeros and turns the place
 * of the point into a magnitude; compare_keys looks at zero and sign first, then at the magnitude,
 * then at the digits. Numbers and keys hold views, so the text must outlive them. compare_decimals
 * builds both keys on each call, so a number compared often is better kept as its key.
 */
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

// Reads first and second as one run with zeros behind it, so that 1.5 and 1.50 both give 1, 5, 0.
char digit_at(const decimal_key& key, std::size_t k) {
  if (k < key.first.size())
    return key.first[k];
  k -= key.first.size();
  return k < key.second.size() ? key.second[k] : '0';
}

// Compares the sizes of two numbers of the same sign that are not zero.
int compare_magnitudes(const decimal_key& a, const decimal_key& b) {
  // The first digit of a key is not zero, so the greater magnitude decides whatever the digits: 10
  // has 2 and is more than 9.99, which has 1.
  if (a.magnitude != b.magnitude)
    return a.magnitude < b.magnitude ? -1 : 1;
  // Most spellings differ within their first part.
  const std::size_t common = std::min(a.first.size(), b.first.size());
  const int order =
      a.first.substr(0, common).compare(b.first.substr(0, common));
  if (order != 0)
    return order;
  const std::size_t count = std::max(a.first.size() + a.second.size(),
                                     b.first.size() + b.second.size());
  // The parts may split at different places: 12.5 is 12 and 5, 1.25e1 is 1 and 25. Both have
  // magnitude 2, and from the second digit on they are compared one by one and found equal.
  for (std::size_t k = common; k < count; ++k) {
    const char da = digit_at(a, k);
    const char db = digit_at(b, k);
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
  // Lets 5. and .5 through, and refuses a lone sign or point.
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
      // Once at the bound, the exponent stays there however many digits follow; below a tenth of
      // it, the next step cannot pass it.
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

decimal_key key_of(const decimal_number& number) {
  decimal_key key;
  key.negative = number.negative;
  const std::size_t whole_zeros = number.whole.find_first_not_of('0');
  if (whole_zeros != std::string_view::npos) {
    // 0012.5 gives first 12, second 5 and magnitude 2.
    key.first = number.whole.substr(whole_zeros);
    key.second = number.fraction;
    key.magnitude =
        static_cast<std::int64_t>(key.first.size()) + number.exponent;
    return key;
  }
  const std::size_t fraction_zeros = number.fraction.find_first_not_of('0');
  if (fraction_zeros == std::string_view::npos) {
    key.zero = true;
    return key;
  }
  key.first = number.fraction.substr(fraction_zeros);
  // 0.005 has two zeros behind the point and gives first 5 and magnitude -2, the same key as 5e-3,
  // whose magnitude is 1 - 3.
  key.magnitude = number.exponent - static_cast<std::int64_t>(fraction_zeros);
  return key;
}

int compare_keys(const decimal_key& a, const decimal_key& b) {
  // Zero is settled first, because its key has no digits and a magnitude of 0: by magnitude alone
  // it would rank above 0.05, which has -1.
  if (a.zero || b.zero) {
    if (a.zero && b.zero)
      return 0;
    if (a.zero)
      return b.negative ? 1 : -1;
    return a.negative ? -1 : 1;
  }
  if (a.negative != b.negative)
    return a.negative ? -1 : 1;
  const int order = compare_magnitudes(a, b);
  // Of two negative numbers the one of greater size is the lesser: -20 comes before -3.
  return a.negative ? -order : order;
}

int compare_decimals(const decimal_number& a, const decimal_number& b) {
  return compare_keys(key_of(a), key_of(b));
}

}  // namespace table2attr
