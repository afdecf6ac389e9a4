// Converting a whole text of references, on one thread or, for a large text,
// on two.
//
// Two threads share the text out in pieces cut between references. Each
// piece's blocks and warnings are held back until every piece before it has
// been written, so the output is the same, byte for byte and in the same
// order on each stream, as one thread writes. A piece whose held-back output
// would outgrow its room waits for its turn and writes the rest directly, so
// the room a run takes on top of the text stays small and fixed.
#ifndef CITE2SOURCE_CONVERSION_H_
#define CITE2SOURCE_CONVERSION_H_

#include <cstddef>
#include <cstdio>

#include "cite2source/reference_reader.h"
#include "common/block_writer.h"

namespace cite2source {

// How a text is converted: piece_size 0 converts it on the calling thread
// alone; otherwise pieces of at least piece_size bytes are converted on two
// threads, each piece held back in room of at most held_back bytes.
struct conversion_plan {
  std::size_t piece_size = 0;
  std::size_t held_back = 0;
};

// The plan for a text of size bytes whose blocks go to out_stream and
// warnings to err_stream. One thread where two would not pay, or where they
// would change what the user sees: a terminal sees each block as it is done,
// and where both streams lead to the same file the warnings keep their
// places among the blocks.
conversion_plan plan_conversion(std::size_t size, std::FILE* out_stream,
                                std::FILE* err_stream);

// Converts every reference of text in layout, writing the blocks to out and
// the warnings to warnings in the order of the references. The text is cut
// in place, as the scans and the parser do, and ends at its first NUL.
// Requires: text writable, text[size] the NUL that ends it.
void convert_text(char* text, std::size_t size, reference_layout layout,
                  const conversion_plan& plan, kit::block_writer& out,
                  kit::block_writer& warnings);

}  // namespace cite2source

#endif  // CITE2SOURCE_CONVERSION_H_
