#include "dlextract/definition_list.h"

#include <cstring>
#include <string_view>

#include "common/case_compare.h"

namespace dlextract {
namespace {

constexpr std::string_view list_opening = "<DL>";
constexpr std::string_view list_closing = "</DL>";
constexpr std::string_view term_opening = "<dt><em>";
constexpr std::string_view term_marker = "@@";

// True when the tag at p is the term opening. Most tags are not, and their
// second byte, "d" or "D" in either case, tells them apart without a call.
bool is_term_opening(const char* p) {
  constexpr unsigned lower_case_bit = 0x20;
  return (static_cast<unsigned char>(p[1]) | lower_case_bit) == 'd' &&
         kit::starts_with_ignore_case(p, term_opening);
}

}  // namespace

list_window find_list_window(char* text, std::size_t n) {
  list_window window;
  // The NUL at text[n] ends every comparison, so a tag is never matched
  // across the end of the bytes read.
  const char* next = text;
  const char* const stop = text + n;
  while (next < stop) {
    next = static_cast<const char*>(
        std::memchr(next, '<', static_cast<std::size_t>(stop - next)));
    if (next == nullptr) {
      break;
    }
    if (kit::starts_with_ignore_case(next, list_opening)) {
      window.start = static_cast<std::size_t>(next - text);
      break;
    }
    ++next;
  }

  window.end = n;
  if (n < list_closing.size() || n - list_closing.size() < window.start) {
    return window;
  }
  for (std::size_t q = n - list_closing.size() + 1; q-- > window.start;) {
    if (text[q] == '<' &&
        kit::starts_with_ignore_case(text + q, list_closing)) {
      text[q] = '\0';
      window.end = q;
      break;
    }
  }
  return window;
}

std::string_view strip_markup(char* text, list_window window) {
  char* const result = text + window.start;
  char* const end = text + window.end;
  char* p = result;
  // Every byte written has consumed at least one byte read (the marker eight),
  // so out never passes p: the text is rewritten behind the reading position
  // and the bytes still to be read are the input's.
  char* out = result;
  while (p < end) {
    if (*p != '<') {
      auto* tag = static_cast<char*>(
          std::memchr(p, '<', static_cast<std::size_t>(end - p)));
      if (tag == nullptr) {
        tag = end;
      }
      const auto run = static_cast<std::size_t>(tag - p);
      if (out != p) {
        std::memmove(out, p, run);
      }
      out += run;
      p = tag;
      if (p == end) {
        break;
      }
    }
    if (is_term_opening(p)) {
      std::memcpy(out, term_marker.data(), term_marker.size());
      out += term_marker.size();
      p += term_opening.size();
      continue;
    }
    // A NUL ends the skip without being consumed: the NUL at end stops the
    // loop, and one that the file itself holds is kept as text on the next
    // pass, so a stray "<" cannot hide the rest of the window.
    while (*p != '>' && *p != '\0') {
      ++p;
    }
    if (*p == '>') {
      ++p;
    }
  }
  *out = '\0';
  return {result, static_cast<std::size_t>(out - result)};
}

}  // namespace dlextract
