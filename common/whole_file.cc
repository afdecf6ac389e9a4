#include "common/whole_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/large_buffer.h"
#include "common/terminal_text.h"
#include "common/utf8_io.h"

namespace kit {
namespace {

struct file_closer {
  // A file opened for reading has nothing to lose at its close.
  void operator()(std::FILE* f) const { static_cast<void>(std::fclose(f)); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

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
  std::rewind(file);
  result.size = std::fread(result.text.get(), 1, capacity, file);
  // A failing disk ends the read early just as a file that shrank does; only
  // the error reported tells them apart, and a part of the input must not
  // pass for all of it.
  if (std::ferror(file) != 0) {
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
  const std::string shown = shown_text(path, display_for(err));
  switch (status) {
    case load_status::cannot_open:
      std::fprintf(err, "Error: could not open input file %s\n", shown.c_str());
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
      std::fprintf(err, "Error: could not read input file %s\n", shown.c_str());
      return;
    case load_status::ok:
      return;
  }
}

}  // namespace kit
