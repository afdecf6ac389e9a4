// Heap buffers for a whole input file or for a result as large as one.
#ifndef COMMON_LARGE_BUFFER_H_
#define COMMON_LARGE_BUFFER_H_

#include <cstddef>
#include <memory>

namespace kit {

// A buffer of size bytes, not initialised, or null when memory is short.
// Never throws.
std::unique_ptr<char[]> allocate_large_buffer(std::size_t size);

}  // namespace kit

#endif  // COMMON_LARGE_BUFFER_H_
