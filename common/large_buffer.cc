#include "common/large_buffer.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace {

// Fresh memory is mapped a small page at a time, and under virtualisation each
// of those faults, and each address translation later, costs more than the
// bytes it brings: loading a large file took several times as long as reading
// it. Large pages for the buffer bring the load back near the read.
//
// The buffer starts on a large-page boundary and fills whole large pages: a
// buffer merely holding large pages somewhere inside it took three times as
// long to load as an aligned one.
constexpr std::size_t large_page = std::size_t{1} << 21;
constexpr std::align_val_t alignment{large_page};

std::size_t whole_large_pages(std::size_t size) {
  return (size + large_page - 1) / large_page * large_page;
}

// A hint only; where it is refused nothing changes.
void prefer_large_pages(char* buffer, std::size_t size) {
#if defined(__linux__)
  static_cast<void>(madvise(buffer, size, MADV_HUGEPAGE));
#else
  static_cast<void>(buffer);
  static_cast<void>(size);
#endif
}

}  // namespace

void large_buffer_release::operator()(char* buffer) const {
  ::operator delete[](buffer, alignment);
}

large_buffer allocate_large_buffer(std::size_t size) {
  if (size > SIZE_MAX - large_page) {
    return nullptr;
  }
  const std::size_t whole = whole_large_pages(size);
  large_buffer buffer(
      static_cast<char*>(::operator new[](whole, alignment, std::nothrow)));
  if (buffer && whole >= 2 * large_page) {
    prefer_large_pages(buffer.get(), whole);
  }
  return buffer;
}

}  // namespace kit
