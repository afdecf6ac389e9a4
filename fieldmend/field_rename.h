// Renames given on the command line as OLD=NEW, applied to one table in
// memory. OLD is a field number as the listing shows it, or a current field
// name; NEW is cleaned and checked as the dialog checks a typed name,
// against the names as the earlier renames of the same command left them.
//
// Requests and outcomes hold views into the command line, which must outlive
// them. The caller saves a table only when every request passed, so a table
// receives all of its renames or none.
#ifndef FIELDMEND_FIELD_RENAME_H_
#define FIELDMEND_FIELD_RENAME_H_

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/rename_dialog.h"

namespace fieldmend {

struct rename_request {
  std::string_view text;      // OLD=NEW as given
  std::string_view old_name;  // a field number or a current name
  std::string_view new_name;  // as given, before cleaning
};

// Splits text at its first "=" into request. False when there is no "=" or
// either side is empty.
bool parse_rename_request(std::string_view text, rename_request& request);

enum class lookup_status { found, no_such_number, no_such_name, ambiguous };

struct field_lookup {
  lookup_status status = lookup_status::found;
  int field = -1;  // found: the field; ambiguous: the first of its fields
};

// The field old_name selects: decimal digits only are a field number, 0 to
// N - 1; anything else is compared with the current name of every slot,
// ignoring the case of ASCII letters, and must match exactly one.
field_lookup find_field(const field_table& table, std::string_view old_name);

// The first slot at or after from whose current name equals name, ignoring
// the case of ASCII letters; N when there is none.
int next_field_named(const field_table& table, std::string_view name, int from);

enum class rename_status {
  renamed,
  not_found,      // lookup says why
  not_renamable,  // access says why
  name_refused,   // verdict says why
};

struct rename_outcome {
  rename_status status = rename_status::renamed;
  field_lookup lookup;
  field_access access = field_access::renamable;
  name_verdict verdict;
  int field = -1;
  std::array<char, name_field_size> old_name{};  // the name before the rename
  std::size_t old_length = 0;
  std::string_view new_name;  // cleaned; points into the request's text

  std::string_view before() const { return {old_name.data(), old_length}; }
};

// Looks up the field of request, checks it may be renamed, cleans and
// checks the new name, and on success sets it in table.
rename_outcome apply_rename(field_table& table, const rename_request& request);

// Applies requests in order and stops at the first that is refused.
// outcomes receives one entry per request tried. True when all passed.
bool apply_renames(field_table& table, std::span<const rename_request> requests,
                   std::vector<rename_outcome>& outcomes);

// Writes "TABLE: field N OLD -> NEW" and a line feed, the names shown as
// display says.
// Requires: outcome.status is renamed.
void write_rename_line(kit::block_writer& out, std::string_view table_path,
                       const rename_outcome& outcome,
                       name_display display = name_display::as_stored);

// Writes "TABLE: OLD=NEW: " and the reason in the dialog's words, and a
// line feed; an ambiguous name is answered with the numbers of its fields.
// OLD=NEW is shown as display says.
// Requires: outcome came from apply_rename(table, request) and was refused.
void write_rename_refusal(kit::block_writer& out, std::string_view table_path,
                          const field_table& table,
                          const rename_request& request,
                          const rename_outcome& outcome,
                          name_display display = name_display::as_stored);

}  // namespace fieldmend

#endif  // FIELDMEND_FIELD_RENAME_H_
