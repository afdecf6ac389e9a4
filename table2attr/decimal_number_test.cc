/*
 * Pins down which texts read_decimal takes as numbers and how compare_decimals orders them by
 * value, with tables of texts and one small helper.
 */
#include "table2attr/decimal_number.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace table2attr {
namespace {

TEST(ReadDecimal, WhatIsANumber) {
  for (const std::string_view number :
       {"0", "-12", "+3", "12.50", ".5", "5.", "-0.0", "1e3", "1E-3", "2.5e+10",
        "007"}) {
    EXPECT_TRUE(read_decimal(number).has_value()) << number;
  }
  // A number needs a digit before any exponent, and an exponent needs one after its e; blanks at
  // either end are refused, not skipped.
  for (const std::string_view other :
       {"", "-", ".", "e3", "1e", "1e+", "1.2.3", " 1", "1 ", "1,5", "0x10",
        "****", "inf", "nan", "--1", "1e3.5"}) {
    EXPECT_FALSE(read_decimal(other).has_value()) << other;
  }
}

// Reduces the result of compare_decimals to -1, 0 or 1, so that a table row can name it exactly.
// Both texts must read as numbers, since the optionals are dereferenced here.
int compare(std::string_view a, std::string_view b) {
  const int order = compare_decimals(*read_decimal(a), *read_decimal(b));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TEST(CompareDecimals, ByValueNotBySpelling) {
  struct order_case {
    std::string_view a;
    std::string_view b;
    int order;
  };
  const std::vector<order_case> cases = {
      {"1.5", "1.50", 0},
      {"-0", "0.000", 0},
      {"-0", "+0e5", 0},
      {"007", "7", 0},
      {"1e3", "1000", 0},
      {"0.001", "1E-3", 0},
      {".5", "0.5", 0},
      {"9", "10", -1},
      {"-10", "-9", -1},
      {"-1", "0", -1},
      {"0", "0.0001", -1},
      {"-0.0001", "0", -1},
      {"12.25", "12.3", -1},
      {"99999999999999999999", "100000000000000000000", -1},
      // Beyond what a double tells apart.
      {"0.10000000000000000001", "0.1", 1},
      // Exponents beyond any file's digits are held at one bound.
      {"1e999999999999999999999", "1e999999999999999999998", 0},
      {"1e999999999999999999999", "9e99999", 1},
      {"1e-400", "0", 1},
      {"-2e1", "1.5", -1},
      {"2.5e-1", "0.3", -1},
  };
  for (const order_case& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // The swapped pair must give the opposite sign: 9 against 10 gives -1, so 10 against 9 must
    // give 1.
    EXPECT_EQ(compare(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace table2attr
