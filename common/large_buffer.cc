#include "common/large_buffer.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace kit {
namespace {

// Fresh memory is mapped a small page at a time, and under virtualisation each
// of those faults, and each address translation later, costs more than the
// bytes it brings: loading a large file took several times as long as reading
// it. Large pages for the buffer bring the load back near the read. A hint
// only; where it is refused nothing changes.
void prefer_large_pages(char* buffer, std::size_t size) {
#if defined(__linux__)
  constexpr std::uintptr_t large_page = std::uintptr_t{1} << 21;
  if (size < 2 * large_page) {
    return;
  }
  // madvise wants whole pages: the ones that lie entirely inside the buffer.
  constexpr std::uintptr_t page = 4096;
  const auto address = reinterpret_cast<std::uintptr_t>(buffer);
  char* const start = buffer + (page - address % page) % page;
  char* const end = buffer + size - (address + size) % page;
  static_cast<void>(
      madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE));
#else
  static_cast<void>(buffer);
  static_cast<void>(size);
#endif
}

}  // namespace

std::unique_ptr<char[]> allocate_large_buffer(std::size_t size) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (buffer)
    prefer_large_pages(buffer.get(), size);
  return buffer;
}

}  // namespace kit
