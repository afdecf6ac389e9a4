// Cutting the definition lists out of an HTML text and reducing them to
// marked plain text.
//
// Both operations work by position over the caller's whole-file text buffer
// of n bytes followed by a NUL; NUL bytes inside those n bytes are ordinary
// bytes. find_list_window cuts the buffer in place (it writes a NUL over the
// last closing tag), so the buffer is writable and owned by the caller, and
// strip_markup copies into a result area the caller owns.
#ifndef DLEXTRACT_DEFINITION_LIST_H_
#define DLEXTRACT_DEFINITION_LIST_H_

#include <cstddef>

namespace dlextract {

// The part of the text that is extracted: [start, end).
struct list_window {
  std::size_t start = 0;
  std::size_t end = 0;
};

// Returns the window from the first "<DL>" (or 0) to the last "</DL>" that
// begins at or after start (or n), and overwrites that closing tag's "<" with
// NUL, so the byte at end is NUL either way.
// Requires: text[n] == '\0'.
list_window find_list_window(char* text, std::size_t n);

// Writes the window's text without its tags, with "@@" for each "<dt><em>",
// followed by a NUL, into result, and returns the number of bytes before the
// NUL.
// Requires: window.start <= window.end, text[window.end] == '\0', and result
// holds window.end - window.start + 1 bytes.
std::size_t strip_markup(const char* text, list_window window, char* result);

}  // namespace dlextract

#endif  // DLEXTRACT_DEFINITION_LIST_H_
