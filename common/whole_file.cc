#include "common/whole_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>

#include <cerrno>
#include <thread>
#endif

#include "common/large_buffer.h"
#include "common/utf8_io.h"

namespace kit {
namespace {

struct file_closer {
  // A file opened for reading has nothing to lose at its close.
  void operator()(std::FILE* f) const { static_cast<void>(std::fclose(f)); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// The bytes a read brought, and whether the system reported an error.
struct read_outcome {
  std::size_t bytes = 0;
  bool failed = false;
};

// Reads the file from its start, as one stream would.
read_outcome read_sequentially(std::FILE* file, char* buffer,
                               std::size_t length) {
  std::rewind(file);
  read_outcome outcome;
  outcome.bytes = std::fread(buffer, 1, length, file);
  outcome.failed = std::ferror(file) != 0;
  return outcome;
}

#if !defined(_WIN32)

// Reads up to length bytes at offset; stops early only at the end of file or
// at an error.
read_outcome read_range(int fd, char* buffer, std::size_t length,
                        std::size_t offset) {
  // One read of the system returns at most a little under 2 GiB.
  constexpr std::size_t most_per_read = std::size_t{1} << 30;
  read_outcome outcome;
  while (outcome.bytes < length) {
    const ssize_t n = pread(fd, buffer + outcome.bytes,
                            std::min(length - outcome.bytes, most_per_read),
                            static_cast<off_t>(offset + outcome.bytes));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      outcome.failed = true;
      return outcome;
    }
    if (n == 0)
      return outcome;
    outcome.bytes += static_cast<std::size_t>(n);
  }
  return outcome;
}

// Most of a load's time is the system clearing each fresh page and copying
// the file into it, one page after the other; a second thread doing the same
// for the second half brought loading down to about the time of reading the
// file into a small buffer. The halves meet on a large-page boundary, so no
// page is faulted in by both.
read_outcome read_in_halves(int fd, char* buffer, std::size_t length) {
  const std::size_t half = length / 2 / large_page_size * large_page_size;
  read_outcome second;
  try {
    std::thread helper(
        [&] { second = read_range(fd, buffer + half, length - half, half); });
    const read_outcome first = read_range(fd, buffer, half, 0);
    helper.join();
    read_outcome outcome;
    outcome.failed = first.failed || second.failed;
    // A file that ends in the first half ends the text there, as it would in
    // one read from the start.
    outcome.bytes = first.bytes < half ? first.bytes : half + second.bytes;
    return outcome;
  } catch (const std::system_error&) {
    // No thread to be had: one thread reads it all.
    return read_range(fd, buffer, length, 0);
  }
}

#endif

// Reads length bytes from the start of file into buffer: in two halves at
// once where the file is large and has a descriptor, else as one stream.
read_outcome read_all(std::FILE* file, char* buffer, std::size_t length) {
#if !defined(_WIN32)
  const int fd = fileno(file);
  if (fd >= 0 && length >= 2 * large_page_size)
    return read_in_halves(fd, buffer, length);
#endif
  return read_sequentially(file, buffer, length);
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

  const file_handle file(open_file(path, "rb"));
  if (!file) {
    result.status = load_status::cannot_open;
    return result;
  }
  return read_open_file(file.get());
}

whole_file read_open_file(std::FILE* file) {
  whole_file result;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    result.status = load_status::cannot_seek;
    return result;
  }
  const long length = std::ftell(file);
  if (length <= 0) {
    result.status = load_status::empty;
    return result;
  }
  const auto capacity = static_cast<std::size_t>(length);
  result.text = allocate_large_buffer(capacity + 1);
  if (!result.text) {
    result.status = load_status::no_memory;
    return result;
  }
  const read_outcome read = read_all(file, result.text.get(), capacity);
  result.size = read.bytes;
  // A failing disk ends the read early just as a file that shrank does; only
  // the error reported tells them apart, and a part of the input must not
  // pass for all of it.
  if (read.failed) {
    result.text.reset();
    result.size = 0;
    result.status = load_status::read_error;
    return result;
  }
  result.text[result.size] = '\0';
  result.status = load_status::ok;
  return result;
}

void write_load_failure(std::FILE* err, load_status status, const char* path) {
  switch (status) {
    case load_status::cannot_open:
      std::fprintf(err, "Error: could not open input file %s\n", path);
      return;
    case load_status::cannot_seek:
      std::fputs("Error: could not seek to end of file\n", err);
      return;
    case load_status::empty:
      std::fputs("Error: Input file is empty.\n", err);
      return;
    case load_status::no_memory:
      std::fputs("Error: could not allocate space for input\n", err);
      return;
    case load_status::read_error:
      std::fprintf(err, "Error: could not read input file %s\n", path);
      return;
    case load_status::ok:
      return;
  }
}

}  // namespace kit
