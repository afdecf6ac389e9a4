// dlextract: cuts the definition lists out of an HTML file, drops their tags,
// marks each term with "@@" and writes the text to the input path + ".out".
#include <cstdio>
#include <memory>

#include "common/standard_streams.h"
#include "common/utf8_io.h"
#include "common/whole_file.h"
#include "dlextract/definition_list.h"
#include "dlextract/output_file.h"

int main(int raw_argc, char** raw_argv) {
  if (!kit::reserve_standard_streams())
    return 1;
  kit::utf8_arguments arguments(raw_argc, raw_argv);
  const int argc = arguments.argc();
  char** argv = arguments.argv();
  if (argc < 2) {
    (void)std::fprintf(stderr, "Usage: %s input_file\n",
                       argc > 0 ? argv[0] : "dlextract");
    return 0;
  }
  const char* input_path = argv[1];

  kit::whole_file input = kit::read_whole_file(input_path);
  if (input.status != kit::load_status::ok) {
    kit::write_load_failure(stderr, input.status, input_path);
    return 1;
  }
  const dlextract::list_window window =
      dlextract::find_list_window(input.text.get(), input.size);
  const std::string_view extracted =
      dlextract::strip_markup(input.text.get(), window);

  const std::string output_name = dlextract::output_name(input_path);
  switch (dlextract::save_output(output_name.c_str(), extracted)) {
    case dlextract::save_status::ok:
      return 0;
    case dlextract::save_status::refused:
      (void)std::fprintf(stderr, "Error: could not open output file %s\n",
                         output_name.c_str());
      return 1;
    case dlextract::save_status::cannot_create:
      (void)std::fprintf(stderr, "Error: could not create output file %s\n",
                         output_name.c_str());
      return 1;
    case dlextract::save_status::cannot_write:
      (void)std::fprintf(stderr, "Error: could not write output file %s\n",
                         output_name.c_str());
      return 1;
  }
  return 1;
}
