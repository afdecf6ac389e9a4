#include "fieldmend/field_rename.h"

#include <charconv>

#include "common/case_compare.h"
#include "common/char_class.h"

namespace fieldmend {
namespace {

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (!kit::is_digit(c))
      return false;
  }
  return !text.empty();
}

field_lookup find_by_number(const field_table& table, std::string_view digits) {
  long number = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || number >= table.field_count)
    return {lookup_status::no_such_number};
  return {lookup_status::found, static_cast<int>(number)};
}

field_lookup find_by_name(const field_table& table, std::string_view name) {
  const int first = next_field_named(table, name, 0);
  if (first == table.field_count)
    return {lookup_status::no_such_name};
  if (next_field_named(table, name, first + 1) != table.field_count)
    return {lookup_status::ambiguous, first};
  return {lookup_status::found, first};
}

// "0 and 30", "0, 4 and 30": the slots whose current name is name.
void write_field_numbers(kit::block_writer& out, const field_table& table,
                         std::string_view name) {
  int field = next_field_named(table, name, 0);
  bool first = true;
  while (field != table.field_count) {
    const int next = next_field_named(table, name, field + 1);
    if (!first)
      out.write(next == table.field_count ? " and " : ", ");
    write_decimal(out, field);
    first = false;
    field = next;
  }
}

void write_lookup_refusal(kit::block_writer& out, const field_table& table,
                          const rename_request& request,
                          const field_lookup& lookup) {
  switch (lookup.status) {
    case lookup_status::no_such_number:
      write_no_such_number(out);
      break;
    case lookup_status::no_such_name:
      out.write("Sorry, there is no field of that name.  Name not changed.\n");
      break;
    case lookup_status::ambiguous:
      out.write("Sorry, that name matches fields ");
      write_field_numbers(out, table, request.old_name);
      out.write("; give a field number.  Name not changed.\n");
      break;
    case lookup_status::found:
      break;
  }
}

}  // namespace

bool parse_rename_request(std::string_view text, rename_request& request) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0 ||
      equals + 1 == text.size()) {
    return false;
  }
  request = {text, text.substr(0, equals), text.substr(equals + 1)};
  return true;
}

field_lookup find_field(const field_table& table, std::string_view old_name) {
  return all_digits(old_name) ? find_by_number(table, old_name)
                              : find_by_name(table, old_name);
}

int next_field_named(const field_table& table, std::string_view name,
                     int from) {
  int i = from;
  while (i < table.field_count &&
         !kit::equal_ignore_case(current_name(table, i), name)) {
    ++i;
  }
  return i;
}

rename_outcome apply_rename(field_table& table, const rename_request& request) {
  rename_outcome outcome;
  outcome.lookup = find_field(table, request.old_name);
  if (outcome.lookup.status != lookup_status::found) {
    outcome.status = rename_status::not_found;
    return outcome;
  }
  outcome.field = outcome.lookup.field;
  outcome.access = rename_access(table, outcome.field);
  if (outcome.access != field_access::renamable) {
    outcome.status = rename_status::not_renamable;
    return outcome;
  }
  outcome.new_name = clean_new_name(request.new_name);
  outcome.verdict = check_new_name(table, outcome.field, outcome.new_name);
  if (outcome.verdict.check != name_check::accepted) {
    outcome.status = rename_status::name_refused;
    return outcome;
  }
  const std::string_view before = current_name(table, outcome.field);
  outcome.old_length = before.copy(outcome.old_name.data(), name_field_size);
  set_field_name(table, outcome.field, outcome.new_name);
  return outcome;
}

bool apply_renames(field_table& table, std::span<const rename_request> requests,
                   std::vector<rename_outcome>& outcomes) {
  for (const rename_request& request : requests) {
    outcomes.push_back(apply_rename(table, request));
    if (outcomes.back().status != rename_status::renamed)
      return false;
  }
  return true;
}

void write_rename_line(kit::block_writer& out, std::string_view table_path,
                       const rename_outcome& outcome, name_display display) {
  out.write(table_path);
  out.write(": field ");
  write_decimal(out, outcome.field);
  out.write(' ');
  write_name(out, outcome.before(), display);
  out.write(" -> ");
  write_name(out, outcome.new_name, display);
  out.write('\n');
}

void write_rename_refusal(kit::block_writer& out, std::string_view table_path,
                          const field_table& table,
                          const rename_request& request,
                          const rename_outcome& outcome, name_display display) {
  out.write(table_path);
  out.write(": ");
  write_name(out, request.text, display);
  out.write(": ");
  switch (outcome.status) {
    case rename_status::not_found:
      write_lookup_refusal(out, table, request, outcome.lookup);
      break;
    case rename_status::not_renamable:
      write_access_refusal(out, outcome.access, outcome.field);
      break;
    case rename_status::name_refused:
      write_name_refusal(out, outcome.verdict);
      break;
    case rename_status::renamed:
      break;
  }
}

}  // namespace fieldmend
