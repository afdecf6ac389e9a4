#include "common/whole_file.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/utf8_io.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace kit {
namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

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
  const auto address = reinterpret_cast<std::uintptr_t>(buffer);
  const std::uintptr_t page = 4096;
  const std::uintptr_t start = (address + page - 1) & ~(page - 1);
  const std::uintptr_t end = (address + size) & ~(page - 1);
  static_cast<void>(
      madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE));
#else
  static_cast<void>(buffer);
  static_cast<void>(size);
#endif
}

}  // namespace

whole_file read_whole_file(const char* path) {
  whole_file result;

  // A directory opens for reading on some systems and then fails at the
  // first read; it is no input file. A FIFO would block the open until a
  // writer appears, and has no end to seek to anyway.
  std::error_code ec;
  const auto type = std::filesystem::status(path_from_utf8(path), ec).type();
  if (type == std::filesystem::file_type::directory) {
    result.status = load_status::cannot_open;
    return result;
  }
  if (type == std::filesystem::file_type::fifo ||
      type == std::filesystem::file_type::socket) {
    result.status = load_status::cannot_seek;
    return result;
  }

  file_handle file(open_file(path, "rb"));
  if (!file) {
    result.status = load_status::cannot_open;
    return result;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    result.status = load_status::cannot_seek;
    return result;
  }
  const long length = std::ftell(file.get());
  if (length <= 0) {
    result.status = load_status::empty;
    return result;
  }
  const auto capacity = static_cast<std::size_t>(length);
  result.text.reset(new (std::nothrow) char[capacity + 1]);
  if (!result.text) {
    result.status = load_status::no_memory;
    return result;
  }
  prefer_large_pages(result.text.get(), capacity + 1);
  std::rewind(file.get());
  result.size = std::fread(result.text.get(), 1, capacity, file.get());
  result.text[result.size] = '\0';
  result.status = load_status::ok;
  return result;
}

}  // namespace kit
