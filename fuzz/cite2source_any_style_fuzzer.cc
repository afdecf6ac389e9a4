// Drives the any-style reader over arbitrary bytes, through both writers:
// the low bit of the first byte picks the text or the XML form, the next the
// layout, so one corpus covers all four.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cite2source/any_style.h"
#include "cite2source/citation.h"
#include "cite2source/reference_reader.h"
#include "cite2source/source_xml.h"
#include "common/block_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static std::string output;
  static std::string warning_lines;
  if (size == 0)
    return 0;
  const bool xml = (data[0] & 1) != 0;
  const auto layout = (data[0] & 2) != 0
                          ? cite2source::reference_layout::paragraphs
                          : cite2source::reference_layout::lines;

  // An exact-size buffer, so any read past the final NUL is caught.
  std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data + 1, size - 1);
  text[size - 1] = '\0';

  output.clear();
  warning_lines.clear();
  kit::block_writer out(&output);
  kit::block_writer warnings(&warning_lines);
  cite2source::any_style_reader reader;
  if (xml) {
    cite2source::source_xml_converter converter("refs.txt", nullptr, out,
                                                warnings, &reader);
    cite2source::scan_references(text.get(), layout,
                                 cite2source::reference_handler(converter));
  } else {
    auto convert = [&out, &warnings, &reader](char* reference) {
      if (*reference != '\0') {
        cite2source::write_source_information(reader.read(reference, warnings),
                                              out);
      }
    };
    cite2source::scan_references(text.get(), layout,
                                 cite2source::reference_handler(convert));
  }
  out.flush();
  warnings.flush();
  return 0;
}
