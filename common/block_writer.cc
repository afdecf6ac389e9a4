#include "common/block_writer.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

void block_writer::write_slow(std::string_view bytes) {
  drain();
  if (bytes.size() >= room_) {
    emit(bytes);
  } else {
    bytes.copy(buffer_, bytes.size());
    used_ = bytes.size();
  }
}

void block_writer::emit(std::string_view bytes) {
  if (bytes.empty())
    return;
  if (sink_ != nullptr) {
    sink_->append(bytes);
    return;
  }
  if (block_sink_ != nullptr) {
    block_sink_->take(bytes);
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    failed_ = true;
  }
}

void block_writer::drain() {
  emit(std::string_view(buffer_, used_));
  used_ = 0;
}

bool block_writer::flush() {
  drain();
  if (stream_ != nullptr &&
      (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
    failed_ = true;
  }
  return !failed_;
}

bool is_terminal(std::FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

bool share_a_file(std::FILE* a, std::FILE* b) {
#if defined(_WIN32)
  // Without a cheap identity to compare, assume the worst.
  (void)a;
  (void)b;
  return true;
#else
  struct stat first {};
  struct stat second {};
  if (fstat(fileno(a), &first) != 0 || fstat(fileno(b), &second) != 0)
    return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
         !S_ISCHR(first.st_mode) && !S_ISBLK(first.st_mode);
#endif
}

}  // namespace kit
