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
    p = comma_or_end(p, end);
    if (*p == ',') {
      char* const after = skip_spaces(p + 1);
      if (kit::starts_with(after, "Jr.") || kit::starts_with(after, "III")) {
        p = after + 3;
      }
    }
    if (*p == ',') {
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
