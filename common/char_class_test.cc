#include "common/char_class.h"

#include <gtest/gtest.h>

#include <cctype>

namespace kit {
namespace {

// The classes must agree with the "C" locale for ASCII and reject every byte
// above it, which <cctype> in another locale would not guarantee.
TEST(CharClass, AgreesWithCLocaleForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto c = static_cast<unsigned char>(b);
    const bool ascii = b < 0x80;
    EXPECT_EQ(is_space(c), ascii && std::isspace(b) != 0);
    EXPECT_EQ(is_digit(c), ascii && std::isdigit(b) != 0);
    EXPECT_EQ(is_alpha(c), ascii && std::isalpha(b) != 0);
    EXPECT_EQ(is_punct(c), ascii && std::ispunct(b) != 0);
    EXPECT_EQ(to_upper(c), ascii ? std::toupper(b) : b);
  }
}

TEST(CharClass, PlainCharAboveSevenBitsIsInNoClass) {
  const char nbsp = static_cast<char>(0xA0);
  EXPECT_FALSE(is_space(nbsp));
  EXPECT_FALSE(is_alpha(nbsp));
  EXPECT_FALSE(is_punct(nbsp));
  EXPECT_EQ(to_upper(static_cast<char>(0xE9)), static_cast<char>(0xE9));
}

}  // namespace
}  // namespace kit
