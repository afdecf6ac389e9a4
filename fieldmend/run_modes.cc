#include "fieldmend/run_modes.h"

#include <string>
#include <vector>

#include "fieldmend/dbf_header.h"
#include "fieldmend/field_rename.h"
#include "fieldmend/rename_dialog.h"

namespace fieldmend {
namespace {

// A table's path as a message shows it: escaped for a terminal, as field
// names are, since a hostile name could steer the terminal as well.
std::string shown_path(const char* path, name_display display) {
  return kit::shown_text(path, display);
}

bool allocation_failed(const table_result& result) {
  return result.status == table_status::pointer_table_failure ||
         result.status == table_status::area_failure;
}

// Writes the new name fields of table to file and closes it. Once the
// names are flushed to the disk, a failed close cannot take them back.
save_status save_and_close(table_file& file, const field_table& table) {
  const save_status saved = save_header_region(file, table);
  file.close();
  return saved;
}

// Opens, locks as lock says, and loads the table at path; false, after
// reporting why on io.err, when it cannot.
bool load_table(const char* path, table_access access, table_lock lock,
                table_file& file, field_table& table, run_streams io) {
  const table_result loaded = open_field_table(path, access, file, table, lock);
  if (loaded.status == table_status::ok)
    return true;
  report(io, [&](auto& err) {
    write_table_failure(err, shown_path(path, io.err_names), loaded);
  });
  return false;
}

// Lists one table; false when it could not be listed.
bool list_table(const char* path, run_streams io) {
  table_file file;
  field_table table;
  if (!load_table(path, table_access::read_only, table_lock::none, file, table,
                  io)) {
    return false;
  }
  write_name(io.out, path, io.out_names);
  io.out.write(":\n");
  write_field_count(io.out, table.field_count);
  write_field_listing(table, io.out, io.out_names);
  return true;
}

// Applies every rename to one table, or none; false when any was refused
// or the table could not be read or saved. The table is locked from before
// its header is read until it is closed, so that two runs renaming fields
// of the same table take turns, and the second renames the names the first
// saved. A dry run locks it too, to read no half-saved names and to foretell
// the real run.
bool rename_in_table(const command_line& command, const char* path,
                     run_streams io) {
  table_file file;
  field_table table;
  if (!load_table(path, table_access::read_write, table_lock::until_closed,
                  file, table, io)) {
    return false;
  }
  std::vector<rename_outcome> outcomes;
  if (!apply_renames(table, command.renames, outcomes)) {
    report(io, [&](auto& err) {
      write_rename_refusal(err, shown_path(path, io.err_names), table,
                           command.renames[outcomes.size() - 1],
                           outcomes.back(), io.err_names);
    });
    return false;
  }
  if (!command.dry_run) {
    const save_status saved = save_and_close(file, table);
    if (saved != save_status::saved) {
      report(io, [&](auto& err) {
        write_save_failure(err, shown_path(path, io.err_names), saved);
      });
      return false;
    }
  }
  for (const rename_outcome& outcome : outcomes)
    write_rename_line(io.out, shown_path(path, io.out_names), outcome,
                      io.out_names);
  return true;
}

}  // namespace

bool run_dialog(const char* path, std::istream& in, run_streams io) {
  table_file file;
  field_table table;
  const table_result loaded =
      open_field_table(path, table_access::read_write, file, table);
  if (loaded.status != table_status::ok && !allocation_failed(loaded)) {
    write_table_failure(io.out, shown_path(path, io.out_names), loaded);
    return false;
  }
  write_banner(io.out);
  write_field_count(io.out, table.field_count);
  if (allocation_failed(loaded)) {
    report(io, [&](auto& err) {
      write_table_failure(err, shown_path(path, io.err_names), loaded);
    });
    return false;
  }
  write_field_listing(table, io.out, io.out_names);
  switch (run_rename_dialog(table, in, io.out, io.out_names)) {
    case dialog_outcome::output_failed:
      return false;
    case dialog_outcome::save_requested: {
      // The dialog may wait for its answers as long as the user likes, so
      // the table is locked for the save alone, which finds out whether
      // another program changed it meanwhile.
      if (!file.lock()) {
        write_locked(io.out, shown_path(path, io.out_names));
        return false;
      }
      const save_status saved = save_and_close(file, table);
      if (saved == save_status::saved)
        return true;
      write_save_failure(io.out, shown_path(path, io.out_names), saved);
      return false;
    }
    case dialog_outcome::unchanged:
    case dialog_outcome::not_saved:
      return true;
  }
  return false;
}

bool run_listing(std::span<char* const> tables, run_streams io) {
  write_banner(io.out);
  bool listed = true;
  for (const char* path : tables) {
    if (!list_table(path, io))
      listed = false;
  }
  return listed;
}

bool run_renames(const command_line& command, std::span<char* const> tables,
                 run_streams io) {
  bool renamed = true;
  for (const char* path : tables) {
    if (!rename_in_table(command, path, io))
      renamed = false;
  }
  return renamed;
}

}  // namespace fieldmend
