#include "common/terminal_text.h"

namespace kit {
namespace {

constexpr std::size_t escape_length = 4;  // \xHH

bool in_range(std::string_view text, std::size_t at, unsigned low,
              unsigned high) {
  if (at >= text.size())
    return false;
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= low && byte <= high;
}

// The length of the UTF-8 sequence of two to four bytes that starts at
// text[at]; 0 when none does there (overlong forms, surrogates and values
// beyond U+10FFFF included).
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  unsigned low = 0x80;
  unsigned high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (!in_range(text, at + 1, low, high))
    return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!in_range(text, at + k, 0x80, 0xBF))
      return 0;
  }
  return length;
}

// How many bytes from text[at] on are shown as they are: 0 when text[at]
// is to be escaped. The controls U+0080 to U+009F steer some terminals as
// their one-byte forms do, so both of their bytes are escaped.
std::size_t plain_run(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7F)
    return 0;
  if (byte < 0x80)
    return 1;
  if (byte == 0xC2 && in_range(text, at + 1, 0x80, 0x9F))
    return 0;
  return sequence_length(text, at);
}

// Calls plain(run) for each run of bytes shown as they are and escape(byte)
// for each escaped byte, in order.
template <class Plain, class Escape>
void walk(std::string_view text, text_display display, const Plain& plain,
          const Escape& escape) {
  if (display == text_display::as_stored) {
    plain(text);
    return;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run = plain_run(text, at);
    if (run == 0) {
      // A C1 control's lead byte takes its second byte along.
      const bool pair = static_cast<unsigned char>(text[at]) == 0xC2 &&
                        in_range(text, at + 1, 0x80, 0x9F);
      escape(text[at]);
      if (pair)
        escape(text[at + 1]);
      at += pair ? 2 : 1;
      continue;
    }
    std::size_t end = at + run;
    while (end < text.size() && (run = plain_run(text, end)) != 0)
      end += run;
    plain(text.substr(at, end - at));
    at = end;
  }
}

}  // namespace

text_display display_for(std::FILE* stream) {
  return is_terminal(stream) ? text_display::escaped : text_display::as_stored;
}

void write_shown(block_writer& out, std::string_view text,
                 text_display display) {
  constexpr std::string_view digits = "0123456789abcdef";
  walk(
      text, display, [&](std::string_view run) { out.write(run); },
      [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        out.write("\\x");
        out.write(digits[byte >> 4U]);
        out.write(digits[byte & 0x0FU]);
      });
}

std::size_t shown_length(std::string_view text, text_display display) {
  std::size_t length = 0;
  walk(
      text, display, [&](std::string_view run) { length += run.size(); },
      [&](char) { length += escape_length; });
  return length;
}

std::string shown_text(std::string_view text, text_display display) {
  std::string shown;
  block_writer out(&shown);
  write_shown(out, text, display);
  out.flush();
  return shown;
}

}  // namespace kit
