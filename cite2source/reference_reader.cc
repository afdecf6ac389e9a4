#include "cite2source/reference_reader.h"

#include <cstring>

#include "common/char_class.h"

namespace cite2source {
namespace {

// The first line feed at or after p, or the NUL that ends the text. One
// search stops at either, so the text's end need not be looked for first.
char* line_end(char* p) {
  char* lf = std::strchr(p, '\n');
  return lf != nullptr ? lf : p + std::strlen(p);
}

}  // namespace

void scan_line_references(char* text, const reference_handler& hand_over) {
  char* p = text;
  while (*p != '\0') {
    while (kit::is_space(*p))
      ++p;
    char* e = line_end(p);
    // The byte at p is never whitespace here, so the walk stops at p + 1.
    for (char* q = e - 1; q > p && kit::is_space(*q); --q)
      *q = '\0';
    if (*e == '\n') {
      *e = '\0';
      ++e;
    }
    hand_over(p);
    p = e;
  }
}

void scan_paragraph_references(char* text, const reference_handler& hand_over) {
  // The paragraph being joined runs from joined to out; null when none is.
  // A line's end is at least one byte, the line feed, so the joiner always
  // fits in front of the next line and out never passes the reading position.
  char* joined = nullptr;
  char* out = nullptr;
  char* p = text;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t')
      ++p;
    char* const e = line_end(p);
    char* last = e;
    while (last != p && kit::is_space(last[-1]))
      --last;
    const auto size = static_cast<std::size_t>(last - p);
    if (size == 0) {
      if (joined != nullptr) {
        *out = '\0';
        hand_over(joined);
        joined = nullptr;
      }
    } else if (joined == nullptr) {
      joined = p;
      out = last;
    } else {
      *out++ = ' ';
      if (out != p)
        std::memmove(out, p, size);
      out += size;
    }
    p = *e == '\n' ? e + 1 : e;
  }
  if (joined != nullptr) {
    *out = '\0';
    hand_over(joined);
  }
}

char* skip_byte_order_mark(char* text) {
  // Each byte is tested before the next is read, so a shorter text stops
  // at its NUL.
  if (text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF')
    return text + 3;
  return text;
}

void scan_references(char* text, reference_layout layout,
                     const reference_handler& hand_over) {
  if (layout == reference_layout::paragraphs) {
    scan_paragraph_references(text, hand_over);
  } else {
    scan_line_references(text, hand_over);
  }
}

}  // namespace cite2source
