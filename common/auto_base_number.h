// Reading an integer with automatic base, as the classic strtol with base 0:
// optional leading whitespace, an optional sign, then "0x"/"0X" and hex
// digits, a leading "0" and octal digits, or decimal digits.
//
// Our own rather than strtol because newer C libraries, in C23 mode, also
// accept a "0b" binary prefix; these programs must read "0b1" as 0.
#ifndef COMMON_AUTO_BASE_NUMBER_H_
#define COMMON_AUTO_BASE_NUMBER_H_

#include <cstddef>
#include <string_view>

namespace kit {

struct auto_base_number {
  long value = 0;          // saturated at LONG_MIN/LONG_MAX on overflow
  std::size_t length = 0;  // bytes consumed; 0 when the text holds no number
  bool overflow = false;
};

// Reads the number at the start of text. A "0x" with no hex digit behind it
// reads as the number 0 that ends before the "x", as strtol does.
auto_base_number read_auto_base_number(std::string_view text);

}  // namespace kit

#endif  // COMMON_AUTO_BASE_NUMBER_H_
