// list2domain: prints one CSDGM Enumerated_Domain block per line of a domain
// list whose value, definition and source are separated by a delimiter.
#include <cstdio>

#include "common/block_writer.h"
#include "common/program.h"
#include "common/whole_file.h"
#include "list2domain/command_line.h"
#include "list2domain/domain_list.h"

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "list2domain",
                             list2domain::file_arguments);
  if (!program.streams_held())
    return 1;
  const list2domain::command_line args =
      list2domain::read_command_line(program.argc(), program.argv());
  if (args.usage) {
    kit::block_writer err(stderr);
    list2domain::write_usage(err, program.name());
    return kit::finish_usage(err);
  }
  const char delimiter = list2domain::delimiter_for_name(args.delimiter_name);

  const kit::whole_file input = kit::read_whole_file(args.input_path);
  // An empty file holds nothing to convert and ends the run quietly.
  if (input.status == kit::load_status::empty)
    return 0;
  if (input.status != kit::load_status::ok) {
    kit::write_load_failure(stderr, input.status, args.input_path);
    return 1;
  }

  kit::block_writer out(stdout);
  out.set_interactive(kit::is_terminal(stdout));
  list2domain::write_enumerated_domains(input.text.get(), delimiter, out);
  return kit::finish_output(out, stderr, 0);
}
