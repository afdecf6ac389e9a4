#include "cite2source/author_split.h"

#include <cstring>
#include <string_view>

#include "common/case_compare.h"
#include "common/char_class.h"

namespace cite2source {
namespace {

char* skip_spaces(char* p) {
  while (kit::is_space(*p))
    ++p;
  return p;
}

// The first comma at or after p, or end.
char* comma_or_end(char* p, char* end) {
  auto* comma = static_cast<char*>(
      std::memchr(p, ',', static_cast<std::size_t>(end - p)));
  return comma != nullptr ? comma : end;
}

// True when p is a whitespace byte that joins two persons: whitespace,
// «and», whitespace. Lists often join the last two persons so, without the
// comma that counting commas needs.
bool is_joining_and(const char* p) {
  return kit::is_space(p[0]) && p[1] == 'a' && p[2] == 'n' && p[3] == 'd' &&
         kit::is_space(p[4]);
}

// The first comma or joining «and» at or after p, or end.
char* entry_end_or_end(char* p, char* end) {
  char* const comma = comma_or_end(p, end);
  // The whitespace before «and» lies at p or after it; the byte behind
  // «and» is at most the comma or the NUL at end, neither of them
  // whitespace, so the test never reads past them.
  const std::string_view span(p, static_cast<std::size_t>(comma - p));
  for (std::size_t at = span.find("and", 1); at != std::string_view::npos;
       at = span.find("and", at + 1)) {
    if (is_joining_and(p + at - 1))
      return p + at - 1;
  }
  return comma;
}

bool is_dropped_entry(const char* entry) {
  if (entry[0] != 'e' && entry[0] != '.')
    return false;
  return std::strcmp(entry, "ed.") == 0 || std::strcmp(entry, "eds.") == 0 ||
         std::strcmp(entry, ".") == 0;
}

}  // namespace

std::optional<author_table> split_authors(char* author_part) {
  if (author_part == nullptr || *author_part == '\0')
    return std::nullopt;
  std::optional<author_table> result(std::in_place);
  split_authors(author_part, *result);
  return result;
}

void split_authors(char* author_part, author_table& table) {
  table.count = 0;
  // Nothing but the commas behind p is ever cut, so no NUL lies between p
  // and the end found here.
  char* const end = author_part + std::strlen(author_part);
  char* p = author_part;
  for (;;) {
    p = skip_spaces(p);
    if (kit::starts_with(p, "and "))
      p += 4;
    char* const entry = p;

    p = comma_or_end(p, end);
    if (*p == ',')
      ++p;
    p = entry_end_or_end(p, end);
    if (*p == ',') {
      char* const after = skip_spaces(p + 1);
      if (kit::starts_with(after, "Jr.") || kit::starts_with(after, "III")) {
        p = after + 3;
      }
    }
    // The whitespace before a joining «and» is cut like a comma, so the next
    // entry starts at «and», which the skip above passes.
    if (*p == ',' || is_joining_and(p)) {
      *p = '\0';
      ++p;
    }

    if (!is_dropped_entry(entry))
      table.entries[table.count++] = entry;
    if (table.count == author_table::max_entries || *p == '\0')
      break;
  }
  table.entries[table.count] = nullptr;
}

}  // namespace cite2source
