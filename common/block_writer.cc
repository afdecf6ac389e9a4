/*
 * Empties the buffer of a block_writer and passes its bytes on: drain hands them to emit, which
 * appends to the string sink or leads to put_on_stream. A short write there sets failed_, which
 * stays set, so every later flush returns false.
 */
#include "common/block_writer.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kit {

void block_writer::write_slow(std::string_view bytes) {
  // Earlier bytes must leave first to keep the order. A piece of at least room_ bytes then skips
  // the buffer, which also covers room_ being 0.
  drain();
  if (bytes.size() >= room_) {
    emit(bytes);
  } else {
    bytes.copy(buffer_.get(), bytes.size());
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
#if defined(_WIN32)
  // Every stream the kit writes through a block_writer is a standard
  // stream, in text mode.
  put_text_mode_lines(bytes, held_cr_,
                      [this](std::string_view run) { put_on_stream(run); });
#else
  put_on_stream(bytes);
#endif
}

void block_writer::put_on_stream(std::string_view bytes) {
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    failed_ = true;
  }
}

void block_writer::drain() {
  emit(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

bool block_writer::flush() {
  drain();
  // No line feed can join the held carriage return now, so it goes out before fflush.
  if (held_cr_) {
    held_cr_ = false;
    put_on_stream(std::string_view("\r", 1));
  }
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

}  // namespace kit
