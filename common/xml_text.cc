/*
 * Turns bytes of uncertain encoding into text that XML can hold, and writes elements around such
 * text. make_xml_value trims a value and passes it to append_xml_chars, which copies valid UTF-8
 * and encodes replacements with append_utf8. Escaping comes later, when xml_writer::element calls
 * append_escaped, so a value escaped beforehand would be escaped twice. The writer keeps the names
 * of its open elements on a stack, which gives both the closing tags and the indentation.
 */
#include "common/xml_text.h"

#include <array>
#include <cstddef>

#include "common/char_class.h"

namespace kit {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Windows-1252 for 0x80 to 0x9F; from 0xA0 on it is Latin-1, the byte's own
// value. Its five unassigned bytes are the replacement character.
constexpr std::array<char32_t, 32> windows_1252_high = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The size of c decides the number of bytes; the lead byte takes the top bits and each further
// byte six more. U+20AC takes three: E0 | 2 = E2, 80 | 02 = 82, 80 | 2C = AC. Requires a code
// point of at most U+10FFFF.
void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Both bounds belong to the range. The parameters are unsigned because a plain char may be signed,
// and bytes from 0x80 up would then compare as negative.
bool in(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, which
// begins with a byte of 0x80 or above; 0 when there is none. The second
// byte's range is what excludes overlong forms (after E0 and F0), surrogates
// (after ED) and code points above U+10FFFF (after F4).
std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  // Requires at least one byte; append_xml_chars calls this only while i is inside its input.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are no lead bytes, as they could begin only overlong forms; F5 and above would go
  // beyond U+10FFFF.
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, since byte(1) and the loop below rely on it. E2 82 at the end of a
  // value has two bytes of three and gives 0.
  if (bytes.size() < length || !in(byte(1), low, high))
    return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!in(byte(i), 0x80, 0xBF))
      return 0;
  }
  return length;
}

// The two noncharacters U+FFFE and U+FFFF are valid UTF-8 but no XML
// character.
bool is_xml_nonchar(std::string_view sequence) {
  return sequence.size() == 3 && sequence[0] == '\xEF' &&
         sequence[1] == '\xBF' &&
         (sequence[2] == '\xBE' || sequence[2] == '\xBF');
}

bool is_unfit_control(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

std::string_view trim_space(std::string_view value) {
  std::size_t first = 0;
  while (first < value.size() && is_space(value[first]))
    ++first;
  std::size_t end = value.size();
  // Stops at first, so a value of whitespace only gives an empty view.
  while (end > first && is_space(value[end - 1]))
    --end;
  return value.substr(first, end - first);
}

// Each round copies a run of plain ASCII and then handles the one byte or sequence that stopped
// it, so i moves on every time. With caf, E9, blank, x: caf is copied, E9 lacks a continuation
// byte and becomes U+00E9 (C3 A9), and the rest is the next run.
xml_text_changes append_xml_chars(std::string_view bytes, std::string& out) {
  xml_text_changes changes;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Most text is printable ASCII, which goes over in one piece.
    std::size_t plain = i;
    while (plain < bytes.size() &&
           in(static_cast<unsigned char>(bytes[plain]), 0x20, 0x7F)) {
      ++plain;
    }
    out.append(bytes.substr(i, plain - i));
    if (plain == bytes.size())
      break;
    i = plain;
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      if (is_unfit_control(c)) {
        append_utf8(replacement_character, out);
        changes.unfit_characters = true;
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence_length(bytes.substr(i));
    if (length == 0) {
      // Only this one byte is used up, and the next is tried afresh: C0 80 gives U+00C0 and then
      // U+20AC. c is at least 0x80 here, so the table index is in 0 to 31.
      append_utf8(c < 0xA0 ? windows_1252_high[c - 0x80] : char32_t{c}, out);
      changes.windows_1252 = true;
      ++i;
    } else if (is_xml_nonchar(bytes.substr(i, length))) {
      append_utf8(replacement_character, out);
      changes.unfit_characters = true;
      i += length;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return changes;
}

void append_escaped(std::string_view text, std::string& out) {
  for (;;) {
    const std::size_t special = text.find_first_of("&<>\r");
    // With no special character left, special is npos and substr takes the whole rest, so the tail
    // is copied before the return.
    out.append(text.substr(0, special));
    if (special == std::string_view::npos)
      return;
    switch (text[special]) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      // Only the carriage return is left of the four characters searched for.
      default:
        out.append("&#13;");
        break;
    }
    text.remove_prefix(special + 1);
  }
}

xml_value make_xml_value(std::string_view value, std::string_view if_blank) {
  xml_value result;
  // Trimmed before converting: a vertical tab or form feed at an end would otherwise become U+FFFD
  // and be reported.
  const std::string_view trimmed = trim_space(value);
  if (trimmed.empty()) {
    // if_blank is taken as it is, neither trimmed nor converted, and no change is reported.
    result.text = if_blank;
  } else {
    result.changes = append_xml_chars(trimmed, result.text);
  }
  return result;
}

// The width follows the stack at the time of the call: open() indents before its push and close()
// after its pop, which puts both tags in the same column.
void xml_writer::indent() { out_->append(2 * open_.size(), ' '); }

void xml_writer::open(std::string_view name) {
  indent();
  *out_ += '<';
  out_->append(name);
  out_->append(">\n");
  open_.push_back(name);
}

void xml_writer::close() {
  // Copied before the pop, which removes the entry. On an empty stack back() is undefined.
  const std::string_view name = open_.back();
  open_.pop_back();
  indent();
  out_->append("</");
  out_->append(name);
  out_->append(">\n");
}

void xml_writer::element(std::string_view name, std::string_view text) {
  indent();
  *out_ += '<';
  out_->append(name);
  *out_ += '>';
  // Only the text is escaped; names go out as given.
  append_escaped(text, *out_);
  out_->append("</");
  out_->append(name);
  out_->append(">\n");
}

void write_windows_1252_note(block_writer& err, std::string_view path) {
  err.write("Note: ");
  err.write(path);
  err.write(" is not all UTF-8; its other bytes were read as Windows-1252\n");
  err.end_unit();
}

void write_unfit_characters_warning(block_writer& err, std::string_view where) {
  err.write("Warning: ");
  err.write(where);
  err.write(" holds characters that XML cannot hold; each became U+FFFD\n");
  err.end_unit();
}

}  // namespace kit
