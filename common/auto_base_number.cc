/*
 * Scans the text once with a single index, past blanks, sign and prefix and then over the digits,
 * so the index at the end is the length consumed. The sign is applied last.
 */
#include "common/auto_base_number.h"

#include <climits>

#include "common/char_class.h"

namespace kit {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  // Larger than any base used here, so it ends the digit loop.
  return 99;
}

}  // namespace

auto_base_number read_auto_base_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  int base = 10;
  if (i < text.size() && text[i] == '0') {
    const bool hex_prefix = i + 2 < text.size() &&
                            (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                            digit_value(text[i + 2]) < 16;
    if (hex_prefix) {
      base = 16;
      i += 2;
    } else {
      // The 0 is left unread and counts as a digit: "09" gives 0 with length 1.
      base = 8;
    }
  }

  auto_base_number result;
  const std::size_t first_digit = i;
  // Accumulate as a negative number so that LONG_MIN itself fits.
  long value = 0;
  for (; i < text.size() && digit_value(text[i]) < base; ++i) {
    const int d = digit_value(text[i]);
    // Tested before multiplying, since signed overflow is undefined.
    if (!result.overflow && value < (LONG_MIN + d) / base) {
      result.overflow = true;
    }
    // After an overflow the loop still consumes digits, so length covers the whole number.
    if (!result.overflow)
      value = value * base - d;
  }
  if (i == first_digit)
    return {};  // nothing but whitespace or a sign

  if (result.overflow) {
    result.value = negative ? LONG_MIN : LONG_MAX;
  } else if (negative) {
    result.value = value;
  } else if (value == LONG_MIN) {
    // LONG_MIN has no positive counterpart to negate to.
    result.value = LONG_MAX;
    result.overflow = true;
  } else {
    result.value = -value;
  }
  result.length = i;
  return result;
}

}  // namespace kit
