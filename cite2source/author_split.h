// Cutting the author part of one reference into single author entries.
//
// An entry runs from its start to its second comma («Hill, A.B.»), or to a
// joining «and» met before it («Hill, A.B. and Vale, C.»), with «Jr.» or
// «III» kept on, and «and » skipped before it. The splitter writes NUL bytes
// over the commas and blanks that end entries, so the entries point into the
// caller's author part, which must outlive the table.
#ifndef CITE2SOURCE_AUTHOR_SPLIT_H_
#define CITE2SOURCE_AUTHOR_SPLIT_H_

#include <array>
#include <cstddef>
#include <optional>

namespace cite2source {

// The entries of one author part, in order, ended by a null slot.
struct author_table {
  static constexpr std::size_t slots = 64;
  static constexpr std::size_t max_entries = slots - 1;

  // Leaves the slots unset: only the first count + 1 are ever read.
  author_table() {}

  std::array<const char*, slots> entries;
  std::size_t count = 0;
};

// Splits author_part in place; nullopt when it is null or empty. The table
// may hold no entry at all (an author part of «ed.»). Entries after the 63rd
// are ignored.
// Requires: author_part writable and NUL-terminated.
std::optional<author_table> split_authors(char* author_part);

// Splits author_part in place into table, filled again from its first slot;
// the form for a caller that keeps its table and so copies none.
// Requires: author_part writable, NUL-terminated and not empty.
void split_authors(char* author_part, author_table& table);

}  // namespace cite2source

#endif  // CITE2SOURCE_AUTHOR_SPLIT_H_
