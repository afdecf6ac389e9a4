/*
 * Chooses a reader by the table's extension, gathers one field_values per field, and turns them
 * into a description written as text or XML. describe_table hands one gathering to read_dbf or
 * read_csv, which has it load the code lists and match them to fields by name. The lists are
 * loaded before any values are read, since each field is given its list when its field_values is
 * made. The heads a reader returns and the values it fills run in the same field order and are
 * joined by index. A reader that fails reports the reason itself and returns nullopt.
 */
#include "table2attr/table_run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/case_compare.h"
#include "common/whole_file.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/table_file.h"
#include "table2attr/code_list.h"
#include "table2attr/csv_table.h"
#include "table2attr/dbf_records.h"
#include "table2attr/description.h"

namespace table2attr {
namespace {

enum class table_format { dbf, csv, neither };

// What the description needs of a field besides its values.
struct field_head {
  std::string name;
  std::string resolution;  // of a number range; empty for none
};

// Compares the last four characters, so roads.DBF is a DBF table. The length test comes first
// because size() - 4 would wrap around on a shorter path and make substr throw.
table_format format_of(std::string_view path) {
  if (path.size() >= 4) {
    const std::string_view ending = path.substr(path.size() - 4);
    if (kit::equal_ignore_case(ending, ".dbf"))
      return table_format::dbf;
    if (kit::equal_ignore_case(ending, ".csv"))
      return table_format::csv;
  }
  return table_format::neither;
}

// Writes before, the path as the stream shows it, and after.
void report(run_streams io, std::string_view before, std::string_view path,
            std::string_view after) {
  io.err.write(before);
  io.err.write(shown(path, io.err_display));
  io.err.write(after);
}

// What a run has gathered: the code lists, and for each field its name,
// its values and the list they are laid against.
class gathering {
 public:
  // Keeps a reference to command, which must outlive this object. The lists are made here in the
  // order of command.domains but stay unread until load_lists.
  explicit gathering(const command_line& command) : command_(command) {
    lists_.reserve(command.domains.size());
    for (const domain_option& option : command.domains) {
      code_list list;
      list.field = option.field;
      list.path = option.list;
      lists_.push_back(std::move(list));
    }
  }

  // Loads every code list; false after reporting the first that fails.
  bool load_lists(run_streams io) {
    // read_csv passes the same choice for the table, so a value that spans lines is treated alike
    // in the list and in the table.
    const char line_break = command_.xml ? '\n' : ' ';
    for (code_list& list : lists_) {
      const code_list_result loaded = load_code_list(line_break, list);
      if (loaded.status != kit::load_status::ok) {
        if (loaded.status == kit::load_status::cannot_open) {
          report(io, "Error: could not open input file ", list.path, "\n");
        } else {
          report(io, "Error: could not read input file ", list.path, "\n");
        }
        return false;
      }
      // A list can load with status ok and still end inside a quoted field; open_line is then the
      // line where the quote began, and 0 otherwise.
      if (loaded.open_line != 0) {
        report(io,
               "Error: quoted field opened on line " +
                   std::to_string(loaded.open_line) + " of ",
               list.path, " is not closed\n");
        return false;
      }
    }
    return true;
  }

  // The values of a field named name: laid against the last code list
  // given for that name, its case ignored.
  field_values values_for(const std::string& name, field_kind kind) {
    const code_list* list = nullptr;
    for (const code_list& candidate : lists_) {
      // There is no break, so a later match replaces an earlier one: given lists for Road and then
      // ROAD, field road gets the second.
      if (kit::equal_ignore_case(candidate.field, name))
        list = &candidate;
    }
    return field_values(kind, command_.max_values, list);
  }

  // The list of a field by its name, as values_for chose it.
  const code_list* list_for(const std::string& name) const {
    // Must choose as values_for does, or a warning would name a different list from the one the
    // values were laid against.
    const code_list* list = nullptr;
    for (const code_list& candidate : lists_) {
      if (kit::equal_ignore_case(candidate.field, name))
        list = &candidate;
    }
    return list;
  }

  // Reports a --domains field that the table lacks; false when one does.
  bool every_field_found(const std::vector<std::string>& names,
                         run_streams io) const {
    // Lists that a later one overrides are checked too. With no lists the answer is true.
    for (const code_list& list : lists_) {
      bool found = false;
      for (const std::string& name : names)
        found = found || kit::equal_ignore_case(list.field, name);
      if (!found) {
        report(io, "Error: ", command_.table, " has no field ");
        io.err.write(shown(list.field, io.err_display));
        io.err.write('\n');
        return false;
      }
    }
    return true;
  }

 private:
  const command_line& command_;
  // Filled in the constructor and not resized afterwards, so the pointers that values_for and
  // list_for give out stay valid as long as this object lives.
  std::vector<code_list> lists_;
};

// Two decimals give 0.01. An integer field gets nothing here, because its range supplies the
// resolution 1 by itself.
std::string resolution_of(const dbf_field& field) {
  if (field.kind == field_kind::number)
    return decimal_resolution(field.decimals);
  return {};
}

std::optional<std::vector<field_head>> read_dbf(
    const command_line& command, gathering& gathered,
    std::vector<field_values>& values, run_streams io) {
  fieldmend::table_file file;
  fieldmend::field_table table;
  const fieldmend::table_result opened = fieldmend::open_field_table(
      command.table, fieldmend::table_access::read_only, file, table);
  if (opened.status != fieldmend::table_status::ok) {
    fieldmend::write_table_failure(io.err, shown(command.table, io.err_display),
                                   opened);
    return std::nullopt;
  }
  const std::optional<dbf_layout> layout = read_layout(table);
  if (!layout) {
    report(io, "Error: input file ", command.table, " is not a DBF table\n");
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const dbf_field& field : layout->fields)
    names.push_back(field.name);
  // Both checks come before the records are read, so a mistaken --domains option fails early.
  // Loading also has to precede values_for below.
  if (!gathered.load_lists(io) || !gathered.every_field_found(names, io))
    return std::nullopt;
  // One entry per field in layout order, complete before the sink takes the vector.
  for (const dbf_field& field : layout->fields)
    values.push_back(gathered.values_for(field.name, field.kind));
  record_values sink(*layout, values);
  // On a failure values may be partly filled; the caller drops them when it gets nullopt.
  switch (read_records(file, *layout, sink)) {
    case records_status::ok:
      break;
    case records_status::read_failed:
      report(io, "Error: could not read input file ", command.table, "\n");
      return std::nullopt;
    case records_status::no_memory:
      io.err.write("Error: could not allocate space for input\n");
      return std::nullopt;
  }
  std::vector<field_head> heads;
  for (const dbf_field& field : layout->fields)
    heads.push_back({field.name, resolution_of(field)});
  return heads;
}

std::optional<std::vector<field_head>> read_csv(
    const command_line& command, gathering& gathered,
    std::vector<field_values>& values, run_streams io) {
  fieldmend::table_file file;
  if (file.open(command.table, fieldmend::table_access::read_only) !=
      fieldmend::open_status::ok) {
    report(io, "Error: could not open input file ", command.table, "\n");
    return std::nullopt;
  }
  if (!gathered.load_lists(io))
    return std::nullopt;
  // Both names and values start empty here. The sink fills them from the header record, calling
  // back for the values of each column, so the lists must already be loaded.
  std::vector<std::string> names;
  column_values sink(names, values, [&](const std::string& name) {
    return gathered.values_for(name, field_kind::column);
  });
  const csv_table_result read =
      read_csv_table(file, command.xml ? '\n' : ' ', sink);
  switch (read.status) {
    case csv_status::ok:
      break;
    case csv_status::no_header:
      report(io, "Error: ", command.table, " has no header record\n");
      return std::nullopt;
    case csv_status::unclosed_quote:
      io.err.write("Error: quoted field opened on line " +
                   std::to_string(read.open_line) + " is not closed\n");
      return std::nullopt;
    case csv_status::read_failed:
      report(io, "Error: could not read input file ", command.table, "\n");
      return std::nullopt;
    case csv_status::no_memory:
      io.err.write("Error: could not allocate space for input\n");
      return std::nullopt;
  }
  // The names are known only once the header is read, so this check follows the reading, and a
  // read error is reported ahead of a missing field.
  if (!gathered.every_field_found(names, io))
    return std::nullopt;
  // CSV declares no decimals, so the resolution stays empty.
  std::vector<field_head> heads;
  heads.reserve(names.size());
  for (const std::string& name : names)
    heads.push_back({name, {}});
  return heads;
}

}  // namespace

std::string_view entity_label(std::string_view path) {
#if defined(_WIN32)
  // The colon cuts a drive with no slash: C:roads.dbf gives roads.
  constexpr std::string_view separators = "/\\:";
#else
  constexpr std::string_view separators = "/";
#endif
  // The folder goes first, so that a dot in its name is not taken for the extension.
  // data.v1/roads.old.dbf becomes roads.old.dbf, then roads.old. The result is a view into path
  // and lasts no longer than its characters.
  const std::size_t folder = path.find_last_of(separators);
  if (folder != std::string_view::npos)
    path.remove_prefix(folder + 1);
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

bool describe_table(const command_line& command, run_streams io) {
  const table_format format = format_of(command.table);
  if (format == table_format::neither) {
    report(io, "Error: ", command.table,
           " is neither a .dbf nor a .csv table\n");
    return false;
  }
  // Declared out here because the attributes below point to its lists until the description is
  // written.
  gathering gathered(command);
  std::vector<field_values> values;
  const std::optional<std::vector<field_head>> heads =
      format == table_format::dbf ? read_dbf(command, gathered, values, io)
                                  : read_csv(command, gathered, values, io);
  if (!heads)
    return false;

  table_description description;
  description.label = entity_label(command.table);
  description.definition = command.entity_definition;
  description.definition_source = command.definition_source;
  for (std::size_t i = 0; i < heads->size(); ++i) {
    const field_head& head = (*heads)[i];
    const code_list* list = gathered.list_for(head.name);
    if (list != nullptr) {
      // A value missing from its list draws a warning but does not fail the run; domains still
      // lists it after the codes.
      for (const std::string& value : values[i].unlisted()) {
        io.err.write("Warning: ");
        io.err.write(shown(list->field, io.err_display));
        io.err.write(" value \"");
        io.err.write(shown(value, io.err_display));
        io.err.write("\" is not in ");
        io.err.write(shown(list->path, io.err_display));
        io.err.write('\n');
      }
    }
    // list is null for a field without a code list.
    description.attributes.push_back(
        {head.name, values[i].domains(head.resolution), list});
  }
  // The warnings stand before the description where both streams meet.
  io.err.flush();
  if (command.xml) {
    write_xml_description(description, command.table, io.out, io.err,
                          io.out_display, io.err_display);
  } else {
    write_text_description(description, io.out, io.out_display);
  }
  return true;
}

}  // namespace table2attr
