// list2domain: prints one CSDGM Enumerated_Domain block per line of a domain
// list whose value, definition and source are separated by a delimiter.
#include <cstdio>

#include "common/block_writer.h"
#include "common/standard_streams.h"
#include "common/utf8_io.h"
#include "common/whole_file.h"
#include "list2domain/command_line.h"
#include "list2domain/domain_list.h"

int main(int raw_argc, char** raw_argv) {
  if (!kit::reserve_standard_streams())
    return 1;
  kit::utf8_arguments arguments(raw_argc, raw_argv);
  const int argc = arguments.argc();
  char** argv = arguments.argv();
  const list2domain::command_line line =
      list2domain::scan_arguments(argc, argv);
  if (line.usage) {
    kit::block_writer err(stderr);
    list2domain::write_usage(err,
                             argc > 0 && argv[0] != nullptr ? argv[0] : "");
    err.flush();
    return 0;
  }
  const char delimiter = list2domain::delimiter_for_name(line.delimiter_name);

  const kit::whole_file input = kit::read_whole_file(line.input_path);
  if (input.status != kit::load_status::ok) {
    // An empty file holds nothing to convert and ends the run quietly.
    if (input.status == kit::load_status::empty)
      return 0;
    kit::write_load_failure(stderr, input.status, line.input_path);
    return 1;
  }

  static kit::block_writer out(stdout);
  out.set_interactive(kit::is_terminal(stdout));
  list2domain::write_enumerated_domains(input.text.get(), delimiter, out);
  if (!out.flush()) {
    std::fwrite(kit::write_failure_message.data(), 1,
                kit::write_failure_message.size(), stderr);
    return 1;
  }
  return 0;
}
