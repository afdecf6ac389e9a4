// Loading a whole input file into one NUL-terminated text buffer.
//
// The text converters cut the buffer in place with NUL bytes and print slices
// of it, so the buffer is writable and must outlive every slice taken from it.
#ifndef COMMON_WHOLE_FILE_H_
#define COMMON_WHOLE_FILE_H_

#include <cstddef>
#include <cstdio>
#include <memory>

#include "common/large_buffer.h"

namespace kit {

enum class load_status {
  ok,
  cannot_open,  // missing, unreadable, or a directory
  cannot_seek,  // a pipe, FIFO, socket or terminal: no end to seek to
  empty,        // a length of zero (or one that cannot be told)
  no_memory,
  read_error,  // the system reported an error while the bytes were read
};

struct whole_file {
  load_status status = load_status::cannot_open;
  // The bytes read, then one NUL at text[size]. Null unless status is ok.
  large_buffer text;
  // Bytes actually read; a file that shrank since its length was told leaves
  // the text shorter than that length. A read error is never taken for this.
  std::size_t size = 0;
};

// Reads the file at path (UTF-8) in binary mode. Writes no message; the caller
// decides what each failure means. Never blocks on a FIFO without a writer.
whole_file read_whole_file(const char* path);

// What read_whole_file does once the file is open: seek to its end, allocate,
// and read from the start. The caller keeps the file and closes it.
// Requires: file open for binary reading.
whole_file read_open_file(std::FILE* file);

// Writes the one line that reports a failed load to err: "Error: could not
// open input file <path>", "Error: could not seek to end of file", "Error:
// Input file is empty.", "Error: could not allocate space for input" or
// "Error: could not read input file <path>"; the path escaped when err is a
// terminal (common/terminal_text.h).
// Requires: status is not ok.
void write_load_failure(std::FILE* err, load_status status, const char* path);

}  // namespace kit

#endif  // COMMON_WHOLE_FILE_H_
