// Converts every reference of arbitrary bytes both ways, as a text block and
// as a <srcinfo> element, and stops when the element is not well-formed XML
// in the kit's layout, or when its values are not the text block's fields
// after the mapping to what the schema accepts, or when the year warnings of
// the two forms differ. The first byte picks the mode (low bit).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cite2source/citation.h"
#include "cite2source/reference_reader.h"
#include "cite2source/source_xml.h"
#include "common/block_writer.h"
#include "common/xml_text.h"

namespace {

using leaf = std::pair<std::string, std::string>;  // path, value

// Aborting ends the process, which is how libFuzzer learns that the current input failed and keeps
// it.
[[noreturn]] void fail() { std::abort(); }

// Unlike assert, this still tests its condition when NDEBUG is defined.
void check(bool condition) {
  if (!condition)
    fail();
}

// The next character of text at i, checked to be well-formed UTF-8 and a
// character XML 1.0 allows; i moves past it.
char32_t next_xml_char(std::string_view text, std::size_t& i) {
  // The cast keeps bytes from 0x80 up positive where plain char is signed; the range tests below
  // depend on it.
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = 1;
  char32_t c = lead;
  if (lead >= 0x80) {
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // leads above 0xF4 would pass U+10FFFF.
    check(lead >= 0xC2 && lead <= 0xF4);
    n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte. For C3 A9, n is 2 and c starts as 3; the loop then
    // makes it 3 << 6 | 0x29, which is 0xE9.
    c = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    check(i + n <= text.size());
    for (std::size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      check((next & 0xC0) == 0x80);
      c = (c << 6) | (next & 0x3F);
    }
    // Indexed by sequence length, this rejects overlong forms: E0 80 80 decodes to 0, below the
    // 0x800 that three bytes must reach.
    constexpr std::array<char32_t, 5> lowest = {0, 0, 0x80, 0x800, 0x10000};
    check(c >= lowest[n]);
  }
  // The gaps between the ranges shut out most control characters, the surrogates, U+FFFE and
  // U+FFFF.
  check(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
        (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF));
  i += n;
  return c;
}

// The character data of one element, its references resolved.
std::string unescape(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      // Any other reference fails, even one that XML itself allows, such as &quot;. The
      // replacement is not scanned again, so &amp;lt; yields the four characters &lt; and not a
      // bare <.
      constexpr std::array<std::pair<std::string_view, char>, 4> references = {
          {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#13;", '\r'}}};
      bool known = false;
      for (const auto& [reference, c] : references) {
        if (text.substr(i, reference.size()) == reference) {
          value += c;
          i += reference.size();
          known = true;
          break;
        }
      }
      check(known);
      continue;
    }
    check(text[i] != '<' && text[i] != '>');
    // next_xml_char moves i, so the start is kept in order to copy the character's bytes
    // unchanged.
    const std::size_t start = i;
    next_xml_char(text, i);
    value.append(text.substr(start, i - start));
  }
  return value;
}

// Checks that xml is one element in the kit's layout, one tag or one
// element with its text per line, indented by two blanks per level, every
// line ended by a line feed, and returns its leaves in order.
std::vector<leaf> read_element(std::string_view xml) {
  std::vector<leaf> leaves;
  std::vector<std::string> open;
  bool closed_root = false;
  while (!xml.empty()) {
    // Anything after the root's closing tag fails here, so one reference cannot yield two
    // elements.
    check(!closed_root);
    const std::size_t end = xml.find('\n');
    check(end != std::string_view::npos);
    std::string_view line = xml.substr(0, end);
    xml.remove_prefix(end + 1);

    const std::size_t indent = line.find_first_not_of(' ');
    check(indent != std::string_view::npos);
    line.remove_prefix(indent);
    const bool closing = line.starts_with("</");
    // A closing tag stands one level further out than the content: with two elements open, a child
    // has four blanks and the closing tag two. With none open, the subtraction wraps to a value no
    // indent can equal, so a stray closing tag fails before open.back() is reached.
    check(indent == 2 * (open.size() - (closing ? 1 : 0)));
    check(line.size() > 2 && line[0] == '<' && line.back() == '>');

    const std::size_t name_end = line.find('>');
    if (closing) {
      check(name_end == line.size() - 1);
      check(line.substr(2, name_end - 2) == open.back());
      open.pop_back();
      closed_root = open.empty();
      continue;
    }
    const std::string name(line.substr(1, name_end - 1));
    // Lowercase letters only, which also rules out attributes, self-closing tags, comments and
    // declarations.
    check(!name.empty() &&
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") ==
              std::string::npos);
    // A tag alone on its line opens a container; anything after the tag makes the line a leaf,
    // even with empty text.
    if (name_end == line.size() - 1) {
      open.push_back(name);
      continue;
    }
    const std::string close = "</" + name + ">";
    // The name holds no slash, so the closing tag cannot overlap the opening one and the length
    // computed below cannot wrap.
    check(line.ends_with(close));
    std::string path;
    for (const std::string& element : open)
      path += element + '/';
    check(!open.empty());
    leaves.emplace_back(
        path + name,
        unescape(line.substr(name_end + 1,
                             line.size() - close.size() - name_end - 1)));
  }
  // Empty text or an unclosed root ends up here and fails, so callers pass only non-empty output.
  check(closed_root);
  return leaves;
}

// The fields of one text block, by element name, in order.
std::vector<std::pair<std::string, std::string>> read_block(
    std::string_view block) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    check(end != std::string_view::npos);
    const std::string_view line = block.substr(0, end);
    block.remove_prefix(end + 1);
    const std::size_t name = line.find_first_not_of(' ');
    if (name == std::string_view::npos)
      continue;
    // Only the first colon and blank split the line: "Title: Maps: north" gives Title and "Maps:
    // north". Lines without the pair are passed over.
    const std::size_t colon = line.find(": ", name);
    if (colon == std::string_view::npos)
      continue;
    fields.emplace_back(std::string(line.substr(name, colon - name)),
                        std::string(line.substr(colon + 2)));
  }
  return fields;
}

// The first field of that name wins, and a missing field reads the same as an empty one.
std::string field(
    const std::vector<std::pair<std::string, std::string>>& fields,
    std::string_view name) {
  for (const auto& [found, value] : fields) {
    if (found == name)
      return value;
  }
  return {};
}

std::string fit(std::string_view raw, std::string_view if_blank) {
  return kit::make_xml_value(raw, if_blank).text;
}

// True for empty text as well, so callers test the length or emptiness themselves.
bool digits_only(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The leaves the text block's fields map to.
std::vector<leaf> expected_leaves(std::string_view block) {
  // The result is compared as a whole vector, so the order of the leaves below is part of what is
  // checked.
  const auto fields = read_block(block);
  const std::string citeinfo = "srcinfo/srccite/citeinfo/";
  std::vector<leaf> leaves;
  for (const auto& [name, value] : fields) {
    if (name == "Originator")
      leaves.emplace_back(citeinfo + "origin", fit(value, "Unknown"));
  }
  if (leaves.empty())
    leaves.emplace_back(citeinfo + "origin", "Unknown");

  const std::string publication_date = field(fields, "Publication_Date");
  check(field(fields, "Calendar_Date") == publication_date);
  const std::string_view date = kit::trim_space(publication_date);
  // Only length and digits count: 1987, 198706 and 19870615 qualify, 19876 does not, and months or
  // days are not range-checked.
  const bool digit_date =
      (date.size() == 4 || date.size() == 6 || date.size() == 8) &&
      digits_only(date);
  const bool date_word =
      std::find(cite2source::date_words.begin(), cite2source::date_words.end(),
                date) != cite2source::date_words.end();
  leaves.emplace_back(citeinfo + "pubdate", digit_date  ? std::string(date)
                                            : date_word ? "Unpublished material"
                                                        : "Unknown");
  leaves.emplace_back(citeinfo + "title",
                      fit(field(fields, "Title"), "Unknown"));

  const std::string series = field(fields, "Series_Name");
  const std::string issue = field(fields, "Issue_Identification");
  const cite2source::issue_and_link cut = cite2source::cut_online_link(issue);
  // When both fields hold the same text, the series name must lose the link too.
  std::string sername = fit(series == issue ? cut.issue : series, "");
  std::string issue_value = fit(cut.issue, "");
  if (!sername.empty() || !issue_value.empty()) {
    leaves.emplace_back(citeinfo + "serinfo/sername",
                        sername.empty() ? "Unknown" : sername);
    leaves.emplace_back(citeinfo + "serinfo/issue",
                        issue_value.empty() ? "Unknown" : issue_value);
  }

  // A digit date is already held by pubdate; other wording would be lost there, so it is kept in
  // othercit.
  std::string other = digit_date ? "" : fit(date, "");
  const std::string scale = field(fields, "Source_Scale_Denominator");
  // Leading zeros go, so 024000 becomes 24000. For 000 the search finds nothing, min limits the
  // count to the whole length, and the empty result is no whole scale.
  std::string whole = scale;
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  const bool whole_scale = digits_only(scale) && !whole.empty() && whole != "1";
  if (!scale.empty() && !whole_scale)
    other += (other.empty() ? "" : "; ") + ("scale 1:" + scale);
  if (!other.empty())
    leaves.emplace_back(citeinfo + "othercit", other);
  if (!cut.link.empty())
    leaves.emplace_back(citeinfo + "onlink", fit(cut.link, ""));

  if (whole_scale)
    leaves.emplace_back("srcinfo/srcscale", whole);
  leaves.emplace_back("srcinfo/typesrc", "paper");
  leaves.emplace_back("srcinfo/srctime/timeinfo/sngdate/caldate",
                      digit_date ? std::string(date) : "Unknown");
  leaves.emplace_back("srcinfo/srctime/srccurr", "publication date");
  leaves.emplace_back(
      "srcinfo/srccitea",
      fit(field(fields, "Source_Citation_Abbreviation"), "Unknown"));
  leaves.emplace_back("srcinfo/srccontr", "Unknown");
  return leaves;
}

// The year warnings among messages.
std::string year_warnings(std::string_view messages) {
  std::string years;
  while (!messages.empty()) {
    const std::size_t end = messages.find('\n');
    const std::string_view line = messages.substr(0, end + 1);
    messages.remove_prefix(line.size());
    if (line.starts_with("Warning: Number "))
      years += line;
  }
  return years;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  const auto layout = (data[0] & 1) != 0
                          ? cite2source::reference_layout::paragraphs
                          : cite2source::reference_layout::lines;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string blocks;
  std::string text_warnings;
  std::string elements;
  std::string xml_warnings;
  kit::block_writer block_out(&blocks);
  kit::block_writer block_err(&text_warnings);
  kit::block_writer xml_out(&elements);
  kit::block_writer xml_err(&xml_warnings);
  cite2source::source_xml_converter to_xml("input", nullptr, xml_out, xml_err);

  auto convert_both = [&](char* reference) {
    // Copied before the first conversion, because convert_reference gets a mutable pointer and may
    // cut the text in place.
    std::string copy = reference;
    // These sizes mark where this reference's output begins, which holds only because both writers
    // were flushed after the previous one.
    const std::size_t block_start = blocks.size();
    const std::size_t element_start = elements.size();
    cite2source::convert_reference(reference, block_out, block_err);
    to_xml(copy.data());
    block_out.flush();
    xml_out.flush();
    // Views are taken after the flushes, since appending can move a string's storage.
    const std::string_view block = std::string_view(blocks).substr(block_start);
    const std::string_view element =
        std::string_view(elements).substr(element_start);
    // Both forms must skip the same references.
    check(block.empty() == element.empty());
    if (!element.empty() && read_element(element) != expected_leaves(block))
      fail();
  };
  const cite2source::reference_handler hand_over(convert_both);
  // The scan reads the text up to its NUL, which std::string keeps.
  cite2source::scan_references(text.data(), layout, hand_over);

  block_err.flush();
  xml_err.flush();
  // The text form's warnings are compared unfiltered, so it may write nothing but year warnings,
  // while the XML form may add others.
  check(year_warnings(xml_warnings) == text_warnings);
  return 0;
}
