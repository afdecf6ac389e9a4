#include "common/large_buffer.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace {

// Fresh memory is mapped a small page at a time, and under virtualisation each
// of those faults, and each address translation later, costs more than the
// bytes it brings: on one thread a 40 MiB list still converts about a fifth
// faster in large pages.
//
// The buffer starts on a large-page boundary: one that merely held large
// pages somewhere inside it took three times as long to load. Its tail, short
// of a whole large page, keeps small pages, so that the peak memory stays
// that of the bytes loaded.
constexpr std::align_val_t alignment{large_page_size};

// A hint only; where it is refused nothing changes.
void prefer_large_pages(char* buffer, std::size_t size) {
#if defined(__linux__)
  const std::size_t whole_pages = size / large_page_size * large_page_size;
  static_cast<void>(madvise(buffer, whole_pages, MADV_HUGEPAGE));
#else
  static_cast<void>(buffer);
  static_cast<void>(size);
#endif
}

}  // namespace

void large_buffer_release::operator()(char* buffer) const {
  if (aligned) {
    ::operator delete[](buffer, alignment);
  } else {
    delete[] buffer;
  }
}

large_buffer allocate_large_buffer(std::size_t size) {
  if (size < large_buffer_minimum)
    return large_buffer(new (std::nothrow) char[size]);
  large_buffer buffer(
      static_cast<char*>(::operator new[](size, alignment, std::nothrow)),
      large_buffer_release{true});
  if (buffer)
    prefer_large_pages(buffer.get(), size);
  return buffer;
}

}  // namespace kit
