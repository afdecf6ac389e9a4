// cite2source: prints a Source_Information block for each reference of a
// file, one reference per line or, with -p, one per paragraph; with --xml,
// a <srcinfo> element; with --any-style, each reference read in whichever
// of the common author-year styles it is written.
#include <cstdio>
#include <string>
#include <string_view>

#include "cite2source/any_style.h"
#include "cite2source/citation.h"
#include "cite2source/command_line.h"
#include "cite2source/reference_reader.h"
#include "cite2source/source_xml.h"
#include "common/block_writer.h"
#include "common/program.h"
#include "common/terminal_text.h"
#include "common/whole_file.h"

int main(int argc, char** argv) {
  kit::program_start program(argc, argv, "cite2source",
                             cite2source::file_arguments);
  if (!program.streams_held())
    return 1;
  const cite2source::command_line args =
      cite2source::read_command_line(program.argc(), program.argv());
  if (args.info != kit::info_request::none) {
    return kit::answer_info_request(
        args.info, "cite2source", [&](kit::block_writer& out) {
          cite2source::write_help(
              out, kit::shown_text(program.name(), kit::display_for(stdout)));
        });
  }
  // --contribution without its text is a command line to correct, as one
  // without a file is.
  if (args.input_path == nullptr || args.contribution_missing) {
    kit::block_writer err(stderr);
    cite2source::write_usage(
        err, kit::shown_text(program.name(), kit::display_for(stderr)));
    return kit::finish_usage(err);
  }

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
  // Each warning is passed on as soon as it is made, after the blocks before
  // it, so that where both streams lead to one file it stands whole before
  // its own block.
  kit::block_writer warnings(stderr);
  warnings.set_interactive(true);
  warnings.follow(&out);
  // A file of nothing but the mark is as empty as one without it: the scan
  // finds no reference in it.
  char* const text = cite2source::skip_byte_order_mark(input.text.get());
  const cite2source::reference_layout layout =
      args.paragraphs ? cite2source::reference_layout::paragraphs
                      : cite2source::reference_layout::lines;
  cite2source::any_style_reader any_style;
  if (args.xml) {
    const std::string shown_path =
        kit::shown_text(args.input_path, kit::display_for(stderr));
    cite2source::source_xml_converter xml(
        shown_path, args.contribution, out, warnings,
        args.any_style ? &any_style : nullptr);
    cite2source::scan_references(text, layout,
                                 cite2source::reference_handler(xml));
  } else if (args.any_style) {
    const std::string_view contribution =
        args.contribution != nullptr ? args.contribution : "";
    auto convert = [&out, &warnings, &any_style,
                    contribution](char* reference) {
      if (*reference != '\0') {
        cite2source::write_source_information(
            any_style.read(reference, warnings), out, contribution);
      }
    };
    cite2source::scan_references(text, layout,
                                 cite2source::reference_handler(convert));
  } else {
    const std::string_view contribution =
        args.contribution != nullptr ? args.contribution : "";
    auto convert = [&out, &warnings, contribution](char* reference) {
      cite2source::convert_reference(reference, out, warnings, contribution);
    };
    cite2source::scan_references(text, layout,
                                 cite2source::reference_handler(convert));
  }

  return kit::finish_output(out, stderr, 0);
}
