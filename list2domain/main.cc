// list2domain: prints one CSDGM Enumerated_Domain block per line of a domain
// list whose value, definition and source are separated by a delimiter, or
// per record of a CSV file.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "common/program.h"
#include "common/terminal_text.h"
#include "common/whole_file.h"
#include "list2domain/byte_order_mark.h"
#include "list2domain/command_line.h"
#include "list2domain/conversion.h"

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "list2domain",
                             list2domain::file_arguments);
  if (!program.streams_held())
    return 1;
  const list2domain::command_line args =
      list2domain::read_command_line(program.argc(), program.argv());
  if (args.info != kit::info_request::none) {
    return kit::answer_info_request(
        args.info, "list2domain", [&](kit::block_writer& out) {
          list2domain::write_help(
              out, kit::shown_text(program.name(), kit::display_for(stdout)));
        });
  }
  if (args.usage) {
    kit::block_writer err(stderr);
    list2domain::write_usage(
        err, kit::shown_text(program.name(), kit::display_for(stderr)));
    return kit::finish_usage(err);
  }
  list2domain::conversion_settings settings;
  const list2domain::settings_status settled =
      list2domain::settle_settings(args, &settings);
  if (settled != list2domain::settings_status::ok) {
    list2domain::write_settings_error(stderr, settled, args);
    return 1;
  }

  const kit::whole_file input = kit::read_whole_file(args.input_path);
  // An empty file holds nothing to convert and ends the run quietly.
  if (input.status == kit::load_status::empty)
    return 0;
  if (input.status != kit::load_status::ok) {
    kit::write_load_failure(stderr, input.status, args.input_path);
    return 1;
  }
  // So does a file that holds nothing but a byte-order mark.
  if (std::string_view(input.text.get(), input.size) ==
      list2domain::byte_order_mark)
    return 0;

  kit::block_writer out(stdout);
  out.set_interactive(kit::is_terminal(stdout));
  // Each warning is passed on as soon as it is made, so that where both
  // streams lead to one file it stands before the blocks still held.
  kit::block_writer warnings(stderr);
  warnings.set_interactive(true);
  const std::string shown_path =
      kit::shown_text(args.input_path, kit::display_for(stderr));
  settings.input_path = shown_path;
  const std::size_t open_line = list2domain::convert_domain_list(
      input.text.get(), settings, out, warnings);
  if (open_line != 0) {
    const std::string message = "Error: quoted field opened on line " +
                                std::to_string(open_line) + " is not closed\n";
    std::fputs(message.c_str(), stderr);
    return 1;
  }
  return kit::finish_output(out, stderr, 0);
}
