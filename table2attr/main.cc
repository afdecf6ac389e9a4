// table2attr: drafts the CSDGM Detailed_Description of a DBF or CSV table,
// one attribute per field with its domain drafted from the values, for the
// writer to fill in the definitions.
#include <cstdio>

#include "common/block_writer.h"
#include "common/kit_version.h"
#include "common/program.h"
#include "common/terminal_text.h"
#include "table2attr/command_line.h"
#include "table2attr/description.h"
#include "table2attr/table_run.h"

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "table2attr",
                             table2attr::file_arguments);
  if (!program.streams_held())
    return 1;
  const table2attr::command_line command =
      table2attr::read_command_line(program.argc(), program.argv());
  kit::block_writer out(stdout);
  kit::block_writer err(stderr);
  // Each warning is passed on as soon as it is made, so that where both
  // streams lead to one file it stands before the output still held.
  err.set_interactive(true);
  const kit::text_display err_display = kit::display_for(stderr);
  const std::string name = table2attr::shown(program.name(), err_display);
  switch (command.action) {
    case table2attr::command_action::help:
      table2attr::write_help(out, program.name());
      return kit::finish_output(out, stderr, 0);
    case table2attr::command_action::version:
      kit::write_version(out, "table2attr");
      return kit::finish_output(out, stderr, 0);
    case table2attr::command_action::usage:
      table2attr::write_usage(err, name);
      err.flush();
      return 1;
    case table2attr::command_action::malformed:
      table2attr::write_command_error(err, command, name);
      err.flush();
      return 1;
    case table2attr::command_action::run:
      break;
  }
  out.set_interactive(kit::is_terminal(stdout));
  const bool done = table2attr::describe_table(
      command, {out, err, kit::display_for(stdout), err_display});
  err.flush();
  return kit::finish_output(out, stderr, done ? 0 : 1);
}
