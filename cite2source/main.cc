// cite2source: prints a Source_Information block for each reference of a
// file, one reference per line or, with -p, one per paragraph.
#include <cstdio>

#include "cite2source/citation.h"
#include "cite2source/command_line.h"
#include "cite2source/reference_reader.h"
#include "common/block_writer.h"
#include "common/standard_streams.h"
#include "common/utf8_io.h"
#include "common/whole_file.h"

int main(int raw_argc, char** raw_argv) {
  if (!kit::reserve_standard_streams())
    return 1;
  kit::utf8_arguments arguments(raw_argc, raw_argv);
  const int argc = arguments.argc();
  char** argv = arguments.argv();
  const cite2source::command_line args =
      cite2source::read_command_line(argc, argv);
  if (args.input_path == nullptr) {
    cite2source::write_usage(stderr, argc > 0 ? argv[0] : nullptr);
    return 0;
  }

  kit::whole_file input = kit::read_whole_file(args.input_path);
  if (input.status != kit::load_status::ok) {
    // An empty file holds nothing to convert and ends the run quietly.
    if (input.status == kit::load_status::empty)
      return 0;
    kit::write_load_failure(stderr, input.status, args.input_path);
    return 1;
  }

  kit::block_writer out(stdout);
  out.set_interactive(kit::is_terminal(stdout));
  auto convert = [&out](char* reference) {
    cite2source::convert_reference(reference, out, stderr);
  };
  const cite2source::reference_handler hand_over(convert);
  if (args.paragraphs) {
    cite2source::scan_paragraph_references(input.text.get(), hand_over);
  } else {
    cite2source::scan_line_references(input.text.get(), hand_over);
  }

  if (!out.flush()) {
    std::fwrite(kit::write_failure_message.data(), 1,
                kit::write_failure_message.size(), stderr);
    return 1;
  }
  return 0;
}
