// Heap buffers for a whole input file.
#ifndef COMMON_LARGE_BUFFER_H_
#define COMMON_LARGE_BUFFER_H_

#include <cstddef>
#include <memory>

namespace kit {

// The large page the buffers of large files ask for; they start on a
// boundary of one.
constexpr std::size_t large_page_size = std::size_t{1} << 21;

// The smallest buffer that is given large pages; a smaller one is an
// ordinary allocation.
constexpr std::size_t large_buffer_minimum = 2 * large_page_size;

// Returns a buffer of allocate_large_buffer to the heap the way it was taken.
struct large_buffer_release {
  bool aligned = false;
  void operator()(char* buffer) const;
};

using large_buffer = std::unique_ptr<char[], large_buffer_release>;

// A buffer of size bytes, not initialised, or null when memory is short.
// Never throws.
large_buffer allocate_large_buffer(std::size_t size);

}  // namespace kit

#endif  // COMMON_LARGE_BUFFER_H_
