#include "list2domain/csv_list.h"

#include <cstring>
#include <string_view>

#include "list2domain/byte_order_mark.h"

namespace list2domain {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// True when the quote at quote begins a field: only blanks stand between it
// and the start of the text, a comma or a line end.
bool opens_field(const char* start, const char* quote) {
  const char* p = quote;
  while (p > start && is_blank(p[-1])) {
    --p;
  }
  return p == start || p[-1] == ',' || p[-1] == '\r' || p[-1] == '\n';
}

// The line of at, counted from 1, with LF, CR LF and a lone CR each ending
// one.
std::size_t line_of(const char* text, const char* at) {
  std::size_t line = 1;
  for (const char* p = text; p < at; ++p) {
    line += (*p == '\n' || (*p == '\r' && p[1] != '\n')) ? 1 : 0;
  }
  return line;
}

// A field as it lies in the text. For a quoted field, [start, end) is what
// stands between the quotes and [tail, tail_end) what follows the closing
// quote before the separator; an unquoted field has no tail.
struct raw_field {
  const char* start = nullptr;
  const char* end = nullptr;
  const char* tail = nullptr;
  const char* tail_end = nullptr;
  // True when the bytes between the quotes hold no doubled quote and no line
  // break, so that they can be handed on as they lie.
  bool plain = true;

  bool empty() const { return start == end && tail == tail_end; }
};

const char* trim_end(const char* from, const char* to) {
  while (to > from && is_blank(to[-1])) {
    --to;
  }
  return to;
}

// The text from pos_, read one field at a time. Lines are counted as a
// spreadsheet shows them: LF, CR LF and a lone CR each end one.
class csv_scan {
 public:
  explicit csv_scan(const char* text) : pos_(skip_byte_order_mark(text)) {}
  // A later piece of a text: no mark, and the lines counted on from line.
  csv_scan(const char* piece, std::size_t line) : pos_(piece), line_(line) {}

  bool at_end() const { return *pos_ == '\0'; }
  const char* pos() const { return pos_; }
  std::size_t line() const { return line_; }
  // True when the last field read ended at a line end that nothing after
  // it can change: a line feed, or a carriage return with a byte behind it.
  bool ended_at_line_end() const { return ended_at_line_end_; }
  // The line of the first quoted field left open at the end; 0 for none.
  std::size_t unclosed_line() const { return unclosed_line_; }

  // Reads the field at pos_ and the separator after it. Returns true when a
  // comma ended it, so that the record goes on.
  bool take_field(raw_field* field) {
    const char* p = pos_;
    while (is_blank(*p)) {
      ++p;
    }
    if (*p != '"') {
      const char* const stop = p + std::strcspn(p, ",\r\n");
      field->start = p;
      field->end = trim_end(p, stop);
      field->tail = field->tail_end = field->end;
      return take_separator(stop);
    }
    const char* const close = find_closing_quote(p + 1, field);
    field->start = p + 1;
    field->end = close;
    if (*close == '\0') {
      field->tail = field->tail_end = close;
      return take_separator(close);
    }
    const char* const stop = close + 1 + std::strcspn(close + 1, ",\r\n");
    field->tail = close + 1;
    field->tail_end = trim_end(field->tail, stop);
    return take_separator(stop);
  }

 private:
  // The closing quote of a field whose content starts at from, or the end
  // of the text when there is none; counts the line breaks on the way.
  const char* find_closing_quote(const char* from, raw_field* field) {
    const std::size_t open_line = line_;
    field->plain = true;
    const char* q = from;
    for (;;) {
      q = std::strpbrk(q, "\"\r\n");
      if (q == nullptr) {
        if (unclosed_line_ == 0) {
          unclosed_line_ = open_line;
        }
        return from + std::strlen(from);
      }
      if (*q == '"' && q[1] != '"') {
        return q;
      }
      field->plain = false;
      if (*q == '"') {
        q += 2;
        continue;
      }
      q += (q[0] == '\r' && q[1] == '\n') ? 2 : 1;
      ++line_;
    }
  }

  bool take_separator(const char* stop) {
    ended_at_line_end_ = *stop == '\n' || (*stop == '\r' && stop[1] != '\0');
    switch (*stop) {
      case ',':
        pos_ = stop + 1;
        return true;
      case '\r':
        pos_ = stop + (stop[1] == '\n' ? 2 : 1);
        ++line_;
        return false;
      case '\n':
        pos_ = stop + 1;
        ++line_;
        return false;
      default:
        pos_ = stop;
        return false;
    }
  }

  const char* pos_;
  std::size_t line_ = 1;
  std::size_t unclosed_line_ = 0;
  bool ended_at_line_end_ = false;
};

// The text of field, which lies in text: doubled quotes made single, each
// line break made line_break, the tail joined on. Rewrites the field's own
// bytes when it has to.
std::string_view field_text(char* text, const raw_field& field,
                            char line_break) {
  if (field.plain && field.tail == field.tail_end) {
    return {field.start, static_cast<std::size_t>(field.end - field.start)};
  }
  char* const start = text + (field.start - text);
  char* out = start;
  const char* in = field.start;
  while (in < field.end) {
    // The closing quote, or the end of the text, stops the search at the
    // field's end at the latest.
    const char* stop = std::strpbrk(in, "\"\r\n");
    stop = stop == nullptr || stop > field.end ? field.end : stop;
    const auto run = static_cast<std::size_t>(stop - in);
    std::memmove(out, in, run);
    out += run;
    in = stop;
    if (in == field.end) {
      break;
    }
    // A quote inside the field is the first of a doubled pair. The step is
    // taken before the write, which may land on the byte read.
    const bool quote = *in == '"';
    const bool pair = quote || (in[0] == '\r' && in[1] == '\n');
    in += pair ? 2 : 1;
    *out++ = quote ? '"' : line_break;
  }
  const auto tail_size = static_cast<std::size_t>(field.tail_end - field.tail);
  std::memmove(out, field.tail, tail_size);
  out += tail_size;
  return {start, static_cast<std::size_t>(out - start)};
}

}  // namespace

std::size_t find_unclosed_quote(const char* text) {
  const char* const start = skip_byte_order_mark(text);
  const char* p = start;
  // Outside quotes only a quote that opens a field matters, and quotes are
  // rare, so the search jumps from quote to quote; the scan that reads the
  // fields agrees with it on every text.
  while ((p = std::strchr(p, '"')) != nullptr) {
    if (!opens_field(start, p)) {
      ++p;
      continue;
    }
    const char* const open = p;
    for (p = std::strchr(open + 1, '"'); p != nullptr && p[1] == '"';) {
      p = std::strchr(p + 2, '"');
    }
    if (p == nullptr) {
      return line_of(text, open);
    }
    ++p;
  }
  return 0;
}

std::size_t read_csv_list(char* text, const csv_settings& settings,
                          entry_sink& sink) {
  const csv_columns& columns = settings.columns;
  csv_scan scan(text);
  while (!scan.at_end()) {
    domain_entry entry;
    entry.line = scan.line();
    bool blank = true;
    bool more = true;
    for (std::size_t column = 1; more; ++column) {
      raw_field field;
      more = scan.take_field(&field);
      blank = blank && field.empty();
      if (column != columns.value && column != columns.definition &&
          column != columns.source) {
        continue;
      }
      const std::string_view text_of_field =
          field_text(text, field, settings.line_break);
      if (column == columns.value) {
        entry.value = text_of_field;
      }
      if (column == columns.definition) {
        entry.definition = text_of_field;
      }
      if (column == columns.source) {
        entry.source = text_of_field;
      }
    }
    if (!blank) {
      sink.take(entry);
    }
  }
  return scan.unclosed_line();
}

std::size_t csv_record_reader::read(char* text, std::size_t size, bool last,
                                    csv_record_sink& sink) {
  const std::size_t length = std::strlen(text);
  if (length < size) {
    last = true;
  }
  ended_ = last;
  // A piece too short to tell whether the table begins with a mark.
  if (!started_ && !last && length < byte_order_mark.size() &&
      byte_order_mark.starts_with(std::string_view(text, length))) {
    return 0;
  }
  csv_scan scan = started_ ? csv_scan(text, line_) : csv_scan(text);
  started_ = true;
  std::vector<raw_field> raw;
  while (!scan.at_end()) {
    const char* const start = scan.pos();
    const std::size_t start_line = scan.line();
    raw.clear();
    bool more = true;
    while (more) {
      more = scan.take_field(&raw.emplace_back());
    }
    // A record that reaches the end of a piece may go on in the next: a
    // quote there may be the first of a doubled pair, a carriage return the
    // first of CR LF.
    if (!last && !scan.ended_at_line_end()) {
      line_ = start_line;
      return static_cast<std::size_t>(start - text);
    }
    bool blank = true;
    fields_.clear();
    for (const raw_field& field : raw) {
      blank = blank && field.empty();
      fields_.push_back(field_text(text, field, line_break_));
    }
    if (!blank) {
      sink.take_record(fields_);
    }
  }
  line_ = scan.line();
  if (last) {
    unclosed_line_ = scan.unclosed_line();
  }
  return length;
}

}  // namespace list2domain
