// The whole-file buffer as an ordinary allocation, for bench/large_pages.sh:
// linked in place of common/large_buffer.cc, it gives a program that differs
// only in how its input buffer is allocated.
#include <new>

#include "common/large_buffer.h"

namespace kit {

void large_buffer_release::operator()(char* buffer) const { delete[] buffer; }

large_buffer allocate_large_buffer(std::size_t size) {
  return large_buffer(new (std::nothrow) char[size]);
}

}  // namespace kit
