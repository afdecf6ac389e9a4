#include "cite2source/author_split.h"

#include <cstring>
#include <string_view>

#include "common/char_class.h"

namespace cite2source {
namespace {

// True when word begins at text. A NUL in text differs from every byte of
// word, so the comparison never reads past the end of the text.
bool starts_with(const char* text, std::string_view word) {
  for (const char c : word) {
    if (*text != c)
      return false;
    ++text;
  }
  return true;
}

char* skip_spaces(char* p) {
  while (kit::is_space(*p))
    ++p;
  return p;
}

// The first comma at or after p, or the NUL that ends the text.
char* comma_or_end(char* p) {
  while (*p != '\0' && *p != ',')
    ++p;
  return p;
}

bool is_dropped_entry(const char* entry) {
  return std::strcmp(entry, "ed.") == 0 || std::strcmp(entry, "eds.") == 0 ||
         std::strcmp(entry, ".") == 0;
}

}  // namespace

std::optional<author_table> split_authors(char* author_part) {
  if (author_part == nullptr || *author_part == '\0')
    return std::nullopt;

  author_table table;
  char* p = author_part;
  for (;;) {
    p = skip_spaces(p);
    if (starts_with(p, "and "))
      p += 4;
    char* const entry = p;

    p = comma_or_end(p);
    if (*p == ',')
      ++p;
    p = comma_or_end(p);
    if (*p == ',') {
      char* const after = skip_spaces(p + 1);
      if (starts_with(after, "Jr.") || starts_with(after, "III")) {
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
  return table;
}

}  // namespace cite2source
