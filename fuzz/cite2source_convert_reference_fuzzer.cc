// Drives both reference scans and the converter over arbitrary bytes, once on
// one thread and once in small pieces on two, and stops when the two differ
// in any byte of blocks or warnings. The first byte picks the mode (low bit),
// the piece size and the room a piece may hold back, so one corpus covers
// both modes and every way a piece can be written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cite2source/conversion.h"
#include "cite2source/reference_reader.h"
#include "common/block_writer.h"

namespace {

struct converted {
  std::string blocks;
  std::string warnings;
};

converted convert(const std::uint8_t* bytes, std::size_t size,
                  cite2source::reference_layout layout,
                  const cite2source::conversion_plan& plan) {
  // An exact-size buffer, so any read past the final NUL is caught.
  std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), bytes, size);
  text[size] = '\0';
  converted result;
  kit::block_writer out(&result.blocks);
  kit::block_writer warnings(&result.warnings);
  cite2source::convert_text(text.get(), size, layout, plan, out, warnings);
  out.flush();
  warnings.flush();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  const auto layout = (data[0] & 1) != 0
                          ? cite2source::reference_layout::paragraphs
                          : cite2source::reference_layout::lines;
  const cite2source::conversion_plan pieces{
      1 + 5 * static_cast<std::size_t>((data[0] >> 1) & 15),
      std::size_t{64} << ((data[0] >> 5) & 7)};

  const converted in_order = convert(data + 1, size - 1, layout, {});
  const converted piecewise = convert(data + 1, size - 1, layout, pieces);
  if (piecewise.blocks != in_order.blocks ||
      piecewise.warnings != in_order.warnings) {
    std::abort();
  }
  return 0;
}
