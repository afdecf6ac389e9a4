// fieldmend: lists the fields of a DBF table, lets the user rename them in a
// console dialog, and on request writes the new names into the table in
// place; with options it lists tables, or renames fields in each of them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/standard_streams.h"
#include "common/utf8_io.h"
#include "fieldmend/command_line.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/field_rename.h"
#include "fieldmend/rename_dialog.h"

namespace {

using namespace fieldmend;

// Standard output, and standard error for the messages of the options,
// which come in order with the output.
struct streams {
  kit::block_writer out{stdout};
  kit::block_writer err{stderr};
};

int finish(kit::block_writer& out, int status) {
  if (!out.flush()) {
    std::fputs(kit::write_failure_message.data(), stderr);
    return 1;
  }
  return status;
}

// Writes one failure on standard error, after the output so far.
void report(streams& io, const auto& write) {
  io.out.flush();
  write(io.err);
  io.err.flush();
}

bool allocation_failed(const table_result& result) {
  return result.status == table_status::pointer_table_failure ||
         result.status == table_status::area_failure;
}

int run_dialog(streams& io, const char* path) {
  std::fstream file;
  field_table table;
  const table_result loaded =
      open_field_table(path, table_access::read_write, file, table);
  if (loaded.status != table_status::ok && !allocation_failed(loaded)) {
    write_table_failure(io.out, path, loaded);
    return finish(io.out, 1);
  }
  write_banner(io.out);
  write_field_count(io.out, table.field_count);
  if (allocation_failed(loaded)) {
    report(io, [&](auto& err) { write_table_failure(err, path, loaded); });
    return finish(io.out, 1);
  }
  write_field_listing(table, io.out);
  const dialog_outcome outcome = run_rename_dialog(table, std::cin, io.out);
  if (outcome == dialog_outcome::output_failed)
    return finish(io.out, 1);
  if (outcome == dialog_outcome::save_requested) {
    const bool saved = save_header_region(file, table);
    file.close();
    if (!saved || file.fail()) {
      write_save_failure(io.out, path);
      return finish(io.out, 1);
    }
  }
  return finish(io.out, 0);
}

// Lists one table; false when it could not be listed.
bool list_table(streams& io, const char* path) {
  std::fstream file;
  field_table table;
  const table_result loaded =
      open_field_table(path, table_access::read_only, file, table);
  if (loaded.status != table_status::ok) {
    report(io, [&](auto& err) { write_table_failure(err, path, loaded); });
    return false;
  }
  io.out.write(path);
  io.out.write(":\n");
  write_field_count(io.out, table.field_count);
  write_field_listing(table, io.out);
  return true;
}

int run_listing(streams& io, std::span<char*> tables) {
  write_banner(io.out);
  int status = 0;
  for (const char* path : tables) {
    if (!list_table(io, path))
      status = 1;
  }
  return finish(io.out, status);
}

// Applies every rename to one table, or none; false when any was refused
// or the table could not be read or saved.
bool rename_in_table(streams& io, const command_line& command,
                     const char* path) {
  std::fstream file;
  field_table table;
  const table_result loaded =
      open_field_table(path, table_access::read_write, file, table);
  if (loaded.status != table_status::ok) {
    report(io, [&](auto& err) { write_table_failure(err, path, loaded); });
    return false;
  }
  std::vector<rename_outcome> outcomes;
  if (!apply_renames(table, command.renames, outcomes)) {
    report(io, [&](auto& err) {
      write_rename_refusal(err, path, table,
                           command.renames[outcomes.size() - 1],
                           outcomes.back());
    });
    return false;
  }
  if (!command.dry_run) {
    const bool saved = save_header_region(file, table);
    file.close();
    if (!saved || file.fail()) {
      report(io, [&](auto& err) { write_save_failure(err, path); });
      return false;
    }
  }
  for (const rename_outcome& outcome : outcomes)
    write_rename_line(io.out, path, outcome);
  return true;
}

int run_renames(streams& io, const command_line& command,
                std::span<char*> tables) {
  int status = 0;
  for (const char* path : tables) {
    if (!rename_in_table(io, command, path))
      status = 1;
  }
  return finish(io.out, status);
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
  if (!kit::reserve_standard_streams())
    return 1;
  kit::utf8_arguments arguments(raw_argc, raw_argv);
  const int argc = arguments.argc();
  char** argv = arguments.argv();
  const std::string_view name =
      argc > 0 && argv[0] != nullptr ? argv[0] : "fieldmend";
  const command_line command = scan_command_line(argc, argv);
  const std::span<char*> tables(argv + command.first_table, argv + argc);
  streams io;
  switch (command.mode) {
    case run_mode::usage:
      write_usage(io.out, name);
      return finish(io.out, 0);
    case run_mode::help:
      write_help(io.out, name);
      return finish(io.out, 0);
    case run_mode::malformed:
      report(io, [&](auto& err) { write_command_error(err, command, name); });
      return finish(io.out, 1);
    case run_mode::dialog:
      return run_dialog(io, tables.front());
    case run_mode::list:
      return run_listing(io, tables);
    case run_mode::rename:
      return run_renames(io, command, tables);
  }
  return 1;
}
