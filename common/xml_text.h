// Text made fit for XML elements, and the elements written one per line.
//
// The converters take their values from files that may mix UTF-8 with the
// single-byte encoding older word processors and spreadsheets save, and that
// may hold control characters no XML document can carry. A value is trimmed
// of its surrounding whitespace, every byte that is not part of a valid UTF-8
// sequence is read as Windows-1252, and every character XML 1.0 cannot hold
// becomes U+FFFD; what was changed comes back so that the caller can tell the
// user. Everything here copies: nothing points into the caller's bytes.
#ifndef COMMON_XML_TEXT_H_
#define COMMON_XML_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/block_writer.h"

namespace kit {

// What making a text fit for XML changed in it.
struct xml_text_changes {
  // Bytes that are not part of valid UTF-8 were read as Windows-1252.
  bool windows_1252 = false;
  // Characters XML 1.0 cannot hold (C0 controls other than tab, line feed
  // and carriage return; U+FFFE and U+FFFF) became U+FFFD.
  bool unfit_characters = false;

  xml_text_changes& operator|=(const xml_text_changes& other) {
    windows_1252 = windows_1252 || other.windows_1252;
    unfit_characters = unfit_characters || other.unfit_characters;
    return *this;
  }
};

// value without its leading and trailing whitespace: blank, tab, line feed,
// vertical tab, form feed and carriage return.
std::string_view trim_space(std::string_view value);

// Appends bytes to out as UTF-8 of characters XML 1.0 can hold: well-formed
// UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF) as it is;
// each other byte read as Windows-1252, its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) as U+FFFD; each character XML cannot hold as
// U+FFFD. Nothing is escaped.
xml_text_changes append_xml_chars(std::string_view bytes, std::string& out);

// Appends text, which holds only characters XML can hold, with the markup
// characters escaped (&amp; &lt; &gt;) and each carriage return as &#13;,
// which a reader would otherwise turn into a line feed.
void append_escaped(std::string_view text, std::string& out);

// The text of one element: the value trimmed and made fit for XML, not yet
// escaped.
struct xml_value {
  std::string text;
  xml_text_changes changes;
};

// value trimmed (trim_space) and converted (append_xml_chars); if_blank when
// nothing is left of it after the trim.
xml_value make_xml_value(std::string_view value, std::string_view if_blank);

// Writes elements to a string, one per line, each line indented by two
// blanks per level of nesting and ended by a line feed. Closing tags are
// written by the writer itself, in order, so what it writes is well-formed
// once every element opened is closed. The names are kept as views: they
// must outlive the writer (literals, as a rule).
class xml_writer {
 public:
  // Appends to *out, which must outlive the writer.
  explicit xml_writer(std::string* out) : out_(out) {}

  // Writes the opening tag of name on a line of its own.
  void open(std::string_view name);
  // Writes the closing tag of the innermost element still open.
  // Requires: an element is open.
  void close();
  // Writes <name>text</name> on one line, text escaped (append_escaped).
  // Requires: text holds only characters XML can hold.
  void element(std::string_view name, std::string_view text);

  // The number of elements open.
  std::size_t depth() const { return open_.size(); }

 private:
  void indent();

  std::string* out_;
  std::vector<std::string_view> open_;
};

// Writes the one note a program gives for a file in which bytes were read as
// Windows-1252.
void write_windows_1252_note(block_writer& err, std::string_view path);

// Writes the warning for a reference or line (where, such as "reference 3"
// or "line 12") in which characters XML cannot hold became U+FFFD.
void write_unfit_characters_warning(block_writer& err, std::string_view where);

}  // namespace kit

#endif  // COMMON_XML_TEXT_H_
