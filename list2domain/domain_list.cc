#include "list2domain/domain_list.h"

#include <cstring>
#include <string_view>

#include "common/char_class.h"

namespace list2domain {
namespace {

// The rest of the text, [pos, end), with the first line feed at or after pos
// remembered, so that the three fields of a line search the line only once.
class domain_scan {
 public:
  domain_scan(char* text, char delimiter)
      : pos_(text),
        end_(text + std::strlen(text)),
        line_end_(find_line_end(text)),
        delimiter_(delimiter) {}

  bool at_end() const { return pos_ == end_; }

  // Passes whitespace, line feeds included; the NUL at end_ stops it.
  void skip_space() {
    while (kit::is_space(*pos_))
      ++pos_;
  }

  // The field at pos_, up to the end of text, the line feed or (when
  // stop_at_delimiter) the delimiter. A line feed or delimiter that ends it
  // is cut with a NUL and passed; *ended_by receives the byte that ended it,
  // NUL for the end of text.
  std::string_view take_field(bool stop_at_delimiter, char* ended_by) {
    char* const start = pos_;
    char* stop = line_end();
    if (stop_at_delimiter) {
      void* found = std::memchr(start, delimiter_, span(start, stop));
      if (found != nullptr)
        stop = static_cast<char*>(found);
    }
    const std::string_view field(start, span(start, stop));
    *ended_by = *stop;
    if (stop != end_) {
      *stop = '\0';
      pos_ = stop + 1;
    } else {
      pos_ = stop;
    }
    return field;
  }

  // Takes the delimiter when it is the byte at pos_, cutting it.
  bool take_delimiter() {
    if (*pos_ != delimiter_)
      return false;
    *pos_++ = '\0';
    return true;
  }

 private:
  static std::size_t span(const char* from, const char* to) {
    return static_cast<std::size_t>(to - from);
  }

  char* find_line_end(char* from) const {
    void* found = std::memchr(from, '\n', span(from, end_));
    return found != nullptr ? static_cast<char*>(found) : end_;
  }

  // Only a skip or a cut line feed moves pos_ past the remembered line feed.
  char* line_end() {
    if (line_end_ < pos_)
      line_end_ = find_line_end(pos_);
    return line_end_;
  }

  char* pos_;
  char* const end_;
  char* line_end_;
  const char delimiter_;
};

struct domain_entry {
  std::string_view value;
  std::string_view definition;
  std::string_view source;
};

void write_enumerated_domain(const domain_entry& entry,
                             kit::block_writer& out) {
  out.write("Enumerated_Domain:\n  Enumerated_Domain_Value: ");
  out.write(entry.value);
  out.write('\n');
  if (!entry.definition.empty()) {
    out.write("  Enumerated_Domain_Value_Definition: ");
    out.write(entry.definition);
    out.write('\n');
  }
  if (!entry.source.empty()) {
    out.write("  Enumerated_Domain_Value_Definition_Source: ");
    out.write(entry.source);
    out.write('\n');
  }
  out.end_unit();
}

// Reads one entry from scan. Requires: scan is at the value's first byte.
domain_entry take_entry(domain_scan& scan, char delimiter) {
  domain_entry entry;
  char ended_by = '\0';
  entry.value = scan.take_field(true, &ended_by);
  if (ended_by != delimiter)
    return entry;

  scan.skip_space();
  entry.definition = scan.take_field(true, &ended_by);
  // A definition that ends its line lends the entry the next line when that
  // line begins with the delimiter.
  const bool source_follows =
      ended_by == delimiter || (ended_by == '\n' && scan.take_delimiter());
  if (!source_follows)
    return entry;

  scan.skip_space();
  entry.source = scan.take_field(false, &ended_by);
  return entry;
}

}  // namespace

void write_enumerated_domains(char* text, char delimiter,
                              kit::block_writer& out) {
  domain_scan scan(text, delimiter);
  while (!scan.at_end()) {
    scan.skip_space();
    if (scan.at_end())
      break;
    write_enumerated_domain(take_entry(scan, delimiter), out);
  }
}

}  // namespace list2domain
