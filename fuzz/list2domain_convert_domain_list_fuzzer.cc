// Drives the XML form of list2domain over arbitrary bytes and checks what it
// writes against the text form's fields. The first byte chooses the reader:
// CSV when its top bit is set, else the delimiter scan with that byte (a NUL
// or a line feed as the tab). Every output must be well-formed elements of
// the one shape the writer knows, one per entry the text form prints, and
// each value must be that entry's field after the mapping: trimmed, blank as
// its stand-in, and, where the field is plain UTF-8, the same characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "list2domain/conversion.h"
#include "list2domain/csv_list.h"
#include "list2domain/domain_list.h"

namespace {

constexpr std::string_view given_source = "Given source";

[[noreturn]] void fail() { std::abort(); }

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

// The code point of the UTF-8 sequence at the front of s, which it passes;
// -1 when the sequence is not well-formed.
long take_utf8(std::string_view* s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s->data());
  const std::size_t n = b[0] < 0x80   ? 1
                        : b[0] < 0xC2 ? 0
                        : b[0] < 0xE0 ? 2
                        : b[0] < 0xF0 ? 3
                        : b[0] < 0xF5 ? 4
                                      : 0;
  if (n == 0 || n > s->size())
    return -1;
  long c = n == 1 ? b[0] : b[0] & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b[i] & 0xC0) != 0x80)
      return -1;
    c = (c << 6) | (b[i] & 0x3F);
  }
  const long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return -1;
  s->remove_prefix(n);
  return c;
}

bool fits_xml(long c) {
  return c == '\t' || c == '\n' || c == '\r' ||
         (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// True when every character of s is well-formed UTF-8 that XML can hold.
bool plain_utf8(std::string_view s) {
  while (!s.empty()) {
    const long c = take_utf8(&s);
    if (c < 0 || !fits_xml(c))
      return false;
  }
  return true;
}

// The text of an element as it stands in the output, unescaped; fails on
// anything a well-formed element of this writer cannot hold.
std::string unescape(std::string_view raw) {
  std::string text;
  while (!raw.empty()) {
    if (raw.front() == '<' || raw.front() == '>' || raw.front() == '\r')
      fail();
    if (raw.front() != '&') {
      text += raw.front();
      raw.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (auto [escape, c] :
         {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'},
          std::pair{"&gt;", '>'}, std::pair{"&#13;", '\r'}}) {
      if (raw.starts_with(escape)) {
        text += c;
        raw.remove_prefix(std::strlen(escape));
        known = true;
        break;
      }
    }
    if (!known)
      fail();
  }
  if (!plain_utf8(text) || trim(text) != text || text.empty())
    fail();
  return text;
}

// Takes literal from the front of *out, or fails.
void expect(std::string_view* out, std::string_view literal) {
  if (!out->starts_with(literal))
    fail();
  out->remove_prefix(literal.size());
}

// The text of <name>…</name> at the front of *out, then the line feed.
std::string take_element(std::string_view* out, std::string_view indent,
                         std::string_view name) {
  expect(out, indent);
  expect(out, "<" + std::string(name) + ">");
  const std::string close = "</" + std::string(name) + ">\n";
  const std::size_t end = out->find(close);
  if (end == std::string_view::npos)
    fail();
  std::string text = unescape(out->substr(0, end));
  out->remove_prefix(end + close.size());
  return text;
}

// field after the mapping, compared with what the element holds: its line
// breaks, blanks in the text form, are line feeds there.
void check_value(std::string_view field, std::string_view if_blank,
                 std::string text, bool csv) {
  const std::string_view trimmed = trim(field);
  if (trimmed.empty()) {
    if (text != if_blank)
      fail();
    return;
  }
  if (csv) {
    for (char& c : text)
      c = c == '\n' ? ' ' : c;
  }
  if (plain_utf8(trimmed) && text != trimmed)
    fail();
}

struct fields {
  std::string value, definition, source;
};

class collector final : public list2domain::entry_sink {
 public:
  void take(const list2domain::domain_entry& e) override {
    entries.push_back({std::string(e.value), std::string(e.definition),
                       std::string(e.source)});
  }
  std::vector<fields> entries;
};

std::unique_ptr<char[]> copy_of(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so the sanitizer sees any read past the NUL.
  std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = '\0';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  list2domain::conversion_settings settings;
  settings.csv = (data[0] & 0x80) != 0;
  const char delimiter = static_cast<char>(data[0]);
  settings.delimiter =
      delimiter == '\0' || delimiter == '\n' ? '\t' : delimiter;
  settings.xml = true;
  settings.definition_source = given_source;
  settings.input_path = "input";

  // The text form's fields.
  collector text_form;
  const auto for_text = copy_of(data + 1, size - 1);
  if (settings.csv) {
    if (list2domain::find_unclosed_quote(for_text.get()) != 0)
      return 0;
    list2domain::read_csv_list(for_text.get(), {}, text_form);
  } else {
    list2domain::read_domain_list(for_text.get(), settings.delimiter,
                                  text_form);
  }

  static std::string out_text;
  static std::string warning_text;
  out_text.clear();
  warning_text.clear();
  kit::block_writer out(&out_text);
  kit::block_writer warnings(&warning_text);
  const auto for_xml = copy_of(data + 1, size - 1);
  if (list2domain::convert_domain_list(for_xml.get(), settings, out,
                                       warnings) != 0 ||
      !out.flush() || !warnings.flush())
    fail();

  std::string_view rest = out_text;
  for (const fields& entry : text_form.entries) {
    expect(&rest, "<attrdomv>\n  <edom>\n");
    check_value(entry.value, "Unknown", take_element(&rest, "    ", "edomv"),
                settings.csv);
    check_value(entry.definition, "Unknown",
                take_element(&rest, "    ", "edomvd"), settings.csv);
    check_value(entry.source, given_source,
                take_element(&rest, "    ", "edomvds"), settings.csv);
    expect(&rest, "  </edom>\n</attrdomv>\n");
  }
  if (!rest.empty())
    fail();
  return 0;
}
