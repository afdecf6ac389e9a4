// Drives both reference scans and the converter over arbitrary bytes. The low
// bit of the first byte picks the mode, so one corpus covers both.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cite2source/citation.h"
#include "cite2source/reference_reader.h"
#include "common/block_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static std::FILE* const err = std::fopen("/dev/null", "w");
  static std::string sink;
  if (size == 0 || err == nullptr)
    return 0;
  const bool paragraphs = (data[0] & 1) != 0;

  // An exact-size buffer, so any read past the final NUL is caught.
  std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data + 1, size - 1);
  text[size - 1] = '\0';

  sink.clear();
  kit::block_writer out(&sink);
  auto convert = [&out](char* reference) {
    cite2source::convert_reference(reference, out, err);
  };
  const cite2source::reference_handler hand_over(convert);
  if (paragraphs) {
    cite2source::scan_paragraph_references(text.get(), hand_over);
  } else {
    cite2source::scan_line_references(text.get(), hand_over);
  }
  out.flush();
  return 0;
}
