#include "common/whole_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// A large buffer asks for huge pages where the system offers them: on some
// virtual machines the first touch of each small page costs more than
// reading the bytes into it.
void advise_huge_pages(char* buffer, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::size_t worthwhile = std::size_t{4} << 20;
  constexpr std::uintptr_t page = 4096;
  if (size < worthwhile)
    return;
  const auto first = reinterpret_cast<std::uintptr_t>(buffer);
  const std::uintptr_t start = (first + page - 1) & ~(page - 1);
  const std::uintptr_t stop = (first + size) & ~(page - 1);
  // Only advice: a refusal leaves the small pages.
  static_cast<void>(
      madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE));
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
  const auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::directory) {
    result.status = load_status::cannot_open;
    return result;
  }
  if (type == std::filesystem::file_type::fifo ||
      type == std::filesystem::file_type::socket) {
    result.status = load_status::cannot_seek;
    return result;
  }

  file_handle file(std::fopen(path, "rb"));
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
  advise_huge_pages(result.text.get(), capacity + 1);
  std::rewind(file.get());
  result.size = std::fread(result.text.get(), 1, capacity, file.get());
  result.text[result.size] = '\0';
  result.status = load_status::ok;
  return result;
}

}  // namespace kit
