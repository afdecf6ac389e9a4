/*
 * Checks the value, length and overflow flag that read_auto_base_number returns, first against a
 * table of expected results and then, where long has 64 bits, against strtol with base 0. A second
 * test reads from a view that ends in the middle of a longer digit string.
 */
#include "common/auto_base_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace kit {
namespace {

TEST(AutoBaseNumber, ReadsLikeClassicStrtol) {
  struct {
    const char* text;
    long value;
    // Skipped blanks and the sign count towards the length: "\t\n -0" gives 5.
    std::size_t length;
    // On overflow the value stops at LONG_MAX or LONG_MIN, yet the length still covers every
    // digit.
    bool overflow;
  } cases[] = {
      {"2", 2, 1, false},
      {" 2", 2, 2, false},
      {"+2", 2, 2, false},
      {"02", 2, 2, false},
      {"2abc", 2, 1, false},
      {"010", 8, 3, false},
      {"0x0A", 10, 4, false},
      {"0XfF", 255, 4, false},
      {"08", 0, 1, false},  // 8 is no octal digit
      {"0x", 0, 1, false},  // no hex digit: the number is the 0
      {"0xg", 0, 1, false},
      {"0b1", 0, 1, false},  // no binary prefix
      {"-7", -7, 2, false},
      {"\t\n -0", 0, 5, false},
      {"", 0, 0, false},
      {"   ", 0, 0, false},
      {"-", 0, 0, false},
      {"+ 1", 0, 0, false},
      {"q", 0, 0, false},
      {"1990a", 1990, 4, false},
      {"9223372036854775807", LONG_MAX, 19, false},
      {"9223372036854775808", LONG_MAX, 19, true},
      {"-9223372036854775808", LONG_MIN, 20, false},
      {"-9223372036854775809", LONG_MIN, 20, true},
      {"99999999999999999999999", LONG_MAX, 23, true},
      {"0x7fffffffffffffff", LONG_MAX, 18, false},
      {"0x8000000000000000", LONG_MAX, 18, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = read_auto_base_number(c.text);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.length, c.length);
    EXPECT_EQ(n.overflow, c.overflow);
    // The search for 'b' leaves out "0b1", which newer C libraries read as binary, and with it
    // "2abc".
    if (sizeof(long) == 8 &&
        std::string(c.text).find('b') == std::string::npos) {
      // Agrees with the C library wherever the library has no say of its own.
      char* end = nullptr;
      const long expected = std::strtol(c.text, &end, 0);
      EXPECT_EQ(n.value, expected);
      // strtol leaves end at the start of the text when it finds no number, so "+ 1" must give
      // length 0.
      EXPECT_EQ(n.length, static_cast<std::size_t>(end - c.text));
    }
  }
}

TEST(AutoBaseNumber, StopsAtTheEndOfTheView) {
  const std::string_view digits("123456", 3);
  const auto n = read_auto_base_number(digits);
  EXPECT_EQ(n.value, 123);
  EXPECT_EQ(n.length, 3u);
}

}  // namespace
}  // namespace kit
