#include "list2domain/domain_list.h"

#include <cstring>
#include <string_view>

#include "common/char_class.h"
#include "list2domain/byte_order_mark.h"
#include "list2domain/domain_blocks.h"

namespace list2domain {
namespace {

// The rest of the text from pos_, with the end of the line at or after pos_
// remembered, so that the fields of a line search it only once. A line ends
// at its line feed or at the end of text, the first NUL byte.
class domain_scan {
 public:
  domain_scan(char* text, char delimiter)
      : pos_(text), line_end_(find_line_end(text)), delimiter_(delimiter) {}

  // The line of pos_, counted from 1.
  std::size_t line() const { return line_; }

  // Nothing but the end of text stops pos_ on a NUL: every cut lies behind it.
  bool at_end() const { return *pos_ == '\0'; }

  // Passes whitespace, line feeds included; a NUL stops it.
  void skip_space() {
    while (kit::is_space(*pos_)) {
      line_ += *pos_ == '\n' ? 1 : 0;
      ++pos_;
    }
  }

  // The field at pos_, up to the delimiter, the line feed or the end of
  // text. A delimiter or line feed that ends it is cut with a NUL and passed;
  // *ended_by receives the byte that ended it, NUL for the end of text.
  std::string_view take_field(char* ended_by) {
    char* const stop = line_end();
    void* found = std::memchr(pos_, delimiter_, span(pos_, stop));
    return take_until(found != nullptr ? static_cast<char*>(found) : stop,
                      ended_by);
  }

  // The rest of the line at pos_, delimiters and all, up to the line feed or
  // the end of text; a line feed that ends it is cut with a NUL and passed.
  std::string_view take_rest_of_line() {
    char ended_by = '\0';
    return take_until(line_end(), &ended_by);
  }

  // Takes the delimiter when it is the byte at pos_, cutting it.
  bool take_delimiter() {
    if (*pos_ != delimiter_) {
      return false;
    }
    *pos_++ = '\0';
    return true;
  }

 private:
  // The bytes from pos_ to stop, which is cut with a NUL and passed unless it
  // is the end of text; *ended_by receives the byte that was there.
  std::string_view take_until(char* stop, char* ended_by) {
    char* const start = pos_;
    *ended_by = *stop;
    if (*stop != '\0') {
      line_ += *stop == '\n' ? 1 : 0;
      *stop = '\0';
      pos_ = stop + 1;
    } else {
      pos_ = stop;
    }
    return {start, span(start, stop)};
  }

  static std::size_t span(const char* from, const char* to) {
    return static_cast<std::size_t>(to - from);
  }

  // One search finds the line feed or, before it, the NUL that ends the
  // text, so no byte of a line is searched twice for the two.
  static char* find_line_end(char* from) {
    char* feed = std::strchr(from, '\n');
    return feed != nullptr ? feed : from + std::strlen(from);
  }

  // Only a skip or a cut line feed moves pos_ past the remembered line end.
  char* line_end() {
    if (line_end_ < pos_) {
      line_end_ = find_line_end(pos_);
    }
    return line_end_;
  }

  char* pos_;
  char* line_end_;
  std::size_t line_ = 1;
  const char delimiter_;
};

// Reads one entry from scan. Requires: scan is at the value's first byte.
domain_entry take_entry(domain_scan& scan, char delimiter) {
  domain_entry entry;
  entry.line = scan.line();
  char ended_by = '\0';
  entry.value = scan.take_field(&ended_by);
  if (ended_by != delimiter) {
    return entry;
  }

  scan.skip_space();
  entry.definition = scan.take_field(&ended_by);
  // A definition that ends its line lends the entry the next line when that
  // line begins with the delimiter.
  const bool source_follows =
      ended_by == delimiter || (ended_by == '\n' && scan.take_delimiter());
  if (!source_follows) {
    return entry;
  }

  scan.skip_space();
  entry.source = scan.take_rest_of_line();
  return entry;
}

}  // namespace

void read_domain_list(char* text, char delimiter, entry_sink& sink) {
  domain_scan scan(skip_byte_order_mark(text), delimiter);
  while (!scan.at_end()) {
    scan.skip_space();
    if (scan.at_end()) {
      break;
    }
    sink.take(take_entry(scan, delimiter));
  }
}

void write_enumerated_domains(char* text, char delimiter,
                              kit::block_writer& out) {
  text_block_writer blocks(out);
  read_domain_list(text, delimiter, blocks);
}

}  // namespace list2domain
