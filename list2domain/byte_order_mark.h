// The UTF-8 byte-order mark some editors and spreadsheets put at the start
// of a saved file. It is no part of the first value, so every reader of
// list2domain passes over it.
#ifndef LIST2DOMAIN_BYTE_ORDER_MARK_H_
#define LIST2DOMAIN_BYTE_ORDER_MARK_H_

#include <string_view>

namespace list2domain {

inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// text past a byte-order mark at its start; text itself when there is none.
// Requires: text NUL-terminated.
template <class Char>
Char* skip_byte_order_mark(Char* text) {
  return std::string_view(text).starts_with(byte_order_mark)
             ? text + byte_order_mark.size()
             : text;
}

}  // namespace list2domain

#endif  // LIST2DOMAIN_BYTE_ORDER_MARK_H_
