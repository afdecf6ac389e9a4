// fieldmend: lists the fields of a DBF table, lets the user rename them in a
// console dialog, and on request writes the new names into the table in
// place; with options it lists tables, or renames fields in each of them.
#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/kit_version.h"
#include "common/program.h"
#include "common/terminal_text.h"
#include "fieldmend/command_line.h"
#include "fieldmend/rename_dialog.h"
#include "fieldmend/run_modes.h"

namespace {

using namespace fieldmend;

// Does what the command line asks for; false when it failed.
bool run(const command_line& command, std::span<char* const> tables,
         std::string_view name, run_streams io) {
  // The program's name and the arguments a message quotes are shown as
  // the paths are.
  const std::string out_name = kit::shown_text(name, io.out_names);
  switch (command.mode) {
    case run_mode::usage:
      write_usage(io.out, out_name);
      return true;
    case run_mode::help:
      write_help(io.out, out_name);
      return true;
    case run_mode::version:
      kit::write_version(io.out, "fieldmend");
      return true;
    case run_mode::malformed: {
      const std::string culprit =
          kit::shown_text(command.culprit, io.err_names);
      command_line shown = command;
      shown.culprit = culprit;
      report(io, [&](auto& err) {
        write_command_error(err, shown, kit::shown_text(name, io.err_names));
      });
      return false;
    }
    case run_mode::dialog:
      return run_dialog(tables.front(), std::cin, io);
    case run_mode::list:
      return run_listing(tables, io);
    case run_mode::rename:
      return run_renames(command, tables, io);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "fieldmend",
                             fieldmend::file_arguments);
  if (!program.streams_held())
    return 1;
  const command_line command =
      read_command_line(program.argc(), program.argv());
  std::vector<char*> tables;
  tables.reserve(command.tables.size());
  for (const int i : command.tables)
    tables.push_back(program.argv()[i]);

  kit::block_writer out(stdout);
  kit::block_writer err(stderr);
  const bool done = run(command, tables, program.name(),
                        {out, err, display_for(stdout), display_for(stderr)});
  return kit::finish_output(out, stderr, done ? 0 : 1);
}
