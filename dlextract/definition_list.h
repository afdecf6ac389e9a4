// Cutting the definition lists out of an HTML text and reducing them to
// marked plain text.
//
// Both operations work by position over the caller's whole-file text buffer
// of n bytes followed by a NUL; NUL bytes inside those n bytes are ordinary
// bytes. Both rewrite that buffer: find_list_window cuts it at the last
// closing tag, and strip_markup writes the extracted text over the window
// itself, so the buffer is writable, owned by the caller, and must outlive
// the text strip_markup returns, which points into it.
#ifndef DLEXTRACT_DEFINITION_LIST_H_
#define DLEXTRACT_DEFINITION_LIST_H_

#include <cstddef>
#include <string_view>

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

// Rewrites the window in place as its text without tags, with "@@" for each
// "<dt><em>", followed by a NUL, and returns that text (without the NUL). It
// begins at text + window.start and is never longer than the window; the
// window's bytes behind it are left over from the input.
// Requires: window.start <= window.end and text[window.end] == '\0'.
std::string_view strip_markup(char* text, list_window window);

}  // namespace dlextract

#endif  // DLEXTRACT_DEFINITION_LIST_H_
