// Character classes of the "C" locale, applied to single bytes.
//
// Our own functions rather than <cctype>: they take the byte's unsigned value,
// so a plain char above 0x7F can never index outside a table, and bytes 0x80
// to 0xFF belong to no class whatever locale the process runs in.
#ifndef COMMON_CHAR_CLASS_H_
#define COMMON_CHAR_CLASS_H_

namespace kit {

// True for blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_space(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// True for the decimal digits 0 to 9.
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// True for A to Z and a to z.
constexpr bool is_alpha(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True for the 32 printable ASCII characters that are neither letters,
// digits nor the blank.
constexpr bool is_punct(unsigned char c) {
  return c > ' ' && c < 0x7F && !is_alpha(c) && !is_digit(c);
}

// The upper-case form of an ASCII letter; every other byte unchanged.
constexpr unsigned char to_upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A'))
                                : c;
}

// Overloads for plain char, so call sites never convert by hand.
constexpr bool is_space(char c) {
  return is_space(static_cast<unsigned char>(c));
}
constexpr bool is_digit(char c) {
  return is_digit(static_cast<unsigned char>(c));
}
constexpr bool is_alpha(char c) {
  return is_alpha(static_cast<unsigned char>(c));
}
constexpr bool is_punct(char c) {
  return is_punct(static_cast<unsigned char>(c));
}
constexpr char to_upper(char c) {
  return static_cast<char>(to_upper(static_cast<unsigned char>(c)));
}

}  // namespace kit

#endif  // COMMON_CHAR_CLASS_H_
