// How names and paths taken from files and command lines reach the user.
// Into a file or a pipe a text is written as it is, byte for byte. On a
// terminal the bytes that could steer it are written as escapes ("\x1b")
// instead: control characters, and bytes that do not form UTF-8 (a stray
// byte can begin a sequence that swallows what follows).
#ifndef COMMON_TERMINAL_TEXT_H_
#define COMMON_TERMINAL_TEXT_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/block_writer.h"

namespace kit {

enum class text_display {
  as_stored,
  escaped,  // for a terminal
};

// How texts are shown on stream: escaped when it is a terminal.
text_display display_for(std::FILE* stream);

// Writes text as display says.
void write_shown(block_writer& out, std::string_view text,
                 text_display display);

// The number of bytes write_shown writes for text.
std::size_t shown_length(std::string_view text, text_display display);

// What write_shown writes for text, for messages put together elsewhere.
std::string shown_text(std::string_view text, text_display display);

}  // namespace kit

#endif  // COMMON_TERMINAL_TEXT_H_
