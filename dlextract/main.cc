// dlextract: cuts the definition lists out of an HTML file, drops their tags,
// marks each term with "@@" and writes the text to the input path + ".out".
#include <cstdio>
#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "common/program.h"
#include "common/terminal_text.h"
#include "common/whole_file.h"
#include "dlextract/command_line.h"
#include "dlextract/definition_list.h"
#include "dlextract/output_file.h"

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "dlextract",
                             dlextract::file_arguments);
  if (!program.streams_held())
    return 1;
  const dlextract::command_line args =
      dlextract::read_command_line(program.argc(), program.argv());
  if (args.info != kit::info_request::none) {
    return kit::answer_info_request(
        args.info, "dlextract", [&](kit::block_writer& out) {
          dlextract::write_help(
              out, kit::shown_text(program.name(), kit::display_for(stdout)));
        });
  }
  if (args.input_path == nullptr) {
    kit::block_writer err(stderr);
    dlextract::write_usage(
        err, kit::shown_text(program.name(), kit::display_for(stderr)));
    return kit::finish_usage(err);
  }

  const kit::whole_file input = kit::read_whole_file(args.input_path);
  if (input.status != kit::load_status::ok) {
    kit::write_load_failure(stderr, input.status, args.input_path);
    return 1;
  }
  // A file that shrank to nothing after its length was told is as empty as
  // one that never held a byte: an empty result must not replace an output.
  if (input.size == 0) {
    kit::write_load_failure(stderr, kit::load_status::empty, args.input_path);
    return 1;
  }
  const dlextract::list_window window =
      dlextract::find_list_window(input.text.get(), input.size);
  const std::string_view extracted =
      dlextract::strip_markup(input.text.get(), window);

  const std::string output_name = dlextract::output_name(args.input_path);
  const dlextract::save_result saved =
      dlextract::save_output(output_name.c_str(), extracted);
  const std::string shown_name =
      kit::shown_text(output_name, kit::display_for(stderr));
  switch (saved.status) {
    case dlextract::save_status::ok:
      return 0;
    case dlextract::save_status::cannot_create:
      std::fprintf(stderr, "Error: could not create output file %s\n",
                   shown_name.c_str());
      break;
    case dlextract::save_status::cannot_write:
      std::fprintf(stderr, "Error: could not write output file %s\n",
                   shown_name.c_str());
      break;
  }
  // The reason goes on a line of its own, so the line before it stays the
  // one that scripts already look for.
  std::fprintf(stderr, "Reason: %s\n", saved.reason.c_str());
  return 1;
}
