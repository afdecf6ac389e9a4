// Drives both reference scans and the converter over arbitrary bytes. The low
// bit of the first byte picks the mode, so one corpus covers both.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cite2source/citation.h"
#include "cite2source/reference_reader.h"
#include "common/block_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static std::string blocks;
  static std::string warning_lines;
  if (size == 0)
    return 0;
  const auto layout = (data[0] & 1) != 0
                          ? cite2source::reference_layout::paragraphs
                          : cite2source::reference_layout::lines;

  // An exact-size buffer, so any read past the final NUL is caught.
  std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data + 1, size - 1);
  text[size - 1] = '\0';

  blocks.clear();
  warning_lines.clear();
  kit::block_writer out(&blocks);
  kit::block_writer warnings(&warning_lines);
  auto convert = [&out, &warnings](char* reference) {
    cite2source::convert_reference(reference, out, warnings);
  };
  const cite2source::reference_handler hand_over(convert);
  cite2source::scan_references(text.get(), layout, hand_over);
  out.flush();
  warnings.flush();
  return 0;
}
