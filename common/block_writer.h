// Output assembled in large blocks.
//
// The converters write many short pieces per record; handing each piece to
// stdio on its own costs several times the work of the conversion. A
// block_writer gathers the pieces and passes them on in blocks of up to
// `capacity` bytes, either to a stdio stream or, for tests and fuzzers, to a
// string. It remembers the first failed write so that main can report it once.
#ifndef COMMON_BLOCK_WRITER_H_
#define COMMON_BLOCK_WRITER_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace kit {

class block_writer {
 public:
  static constexpr std::size_t capacity = std::size_t{1} << 16;

  // Writes to stream, which must stay open as long as this writer is used.
  explicit block_writer(std::FILE* stream) : stream_(stream) {}
  // Appends to *sink, which must outlive this writer.
  explicit block_writer(std::string* sink) : sink_(sink) {}

  block_writer(const block_writer&) = delete;
  block_writer& operator=(const block_writer&) = delete;

  void write(std::string_view bytes) {
    if (bytes.size() <= room_ - used_) {
      bytes.copy(buffer_.get() + used_, bytes.size());
      used_ += bytes.size();
    } else {
      write_slow(bytes);
    }
  }
  void write(char c) {
    if (used_ == room_) {
      drain();
      if (room_ == 0) {
        emit(std::string_view(&c, 1));
        return;
      }
    }
    buffer_[used_++] = c;
  }

  // The next size bytes of output, which the caller fills completely before
  // any other call on this writer; earlier output is passed on first when
  // they would not fit. Null, and nothing changed, when size exceeds the
  // capacity. Lets a record measured beforehand be copied in without a
  // capacity test per piece.
  char* claim(std::size_t size) {
    if (size > room_)
      return nullptr;
    if (size > room_ - used_)
      drain();
    char* room = buffer_.get() + used_;
    used_ += size;
    return room;
  }

  // When set, every end_unit() passes the output on and flushes the stream,
  // so a person at a terminal sees each record as soon as it is done.
  void set_interactive(bool interactive) { interactive_ = interactive; }

  // When set, an interactive writer passes on everything earlier holds
  // before each of its own records, so that where both streams lead to one
  // file a record of this writer never lands inside earlier's output.
  // Requires: earlier outlives this writer.
  void follow(block_writer* earlier) { earlier_ = earlier; }

  // Marks the end of one record of output.
  void end_unit() {
    if (!interactive_)
      return;
    if (earlier_ != nullptr)
      earlier_->flush();
    flush();
  }

  // Passes everything on and flushes the stream. Returns false when any write
  // so far has failed.
  bool flush();

  bool failed() const { return failed_; }

 private:
  void write_slow(std::string_view bytes);
  void emit(std::string_view bytes);
  void put_on_stream(std::string_view bytes);
  void drain();

  std::FILE* stream_ = nullptr;
  std::string* sink_ = nullptr;
  std::size_t used_ = 0;
  bool interactive_ = false;
  bool failed_ = false;
  bool held_cr_ = false;  // see put_text_mode_lines
  block_writer* earlier_ = nullptr;
  // On the heap, as a few writers would fill a small stack; without it the
  // writer passes each piece on at once.
  std::unique_ptr<char[]> buffer_{new (std::nothrow) char[capacity]};
  std::size_t room_ = buffer_ != nullptr ? capacity : 0;
};

// Counts the bytes of a record instead of writing them. With room_filler it
// lets one description of a record, written against any sink, first measure
// the record and then copy it into the room claimed for it.
struct byte_counter {
  std::size_t size = 0;
  void write(std::string_view bytes) { size += bytes.size(); }
  void write(char) { ++size; }
};

// Copies a record into room claimed for it.
// Requires: the room holds every byte written.
struct room_filler {
  char* next;
  void write(std::string_view bytes) {
    bytes.copy(next, bytes.size());
    next += bytes.size();
  }
  void write(char c) { *next++ = c; }
};

// A stream in Windows text mode writes every line feed as CR LF, so a line
// that already ends in a carriage return (one kept from a CR LF input, say)
// would end in CR CR LF. Passes bytes to put in runs that leave out each
// carriage return right before a line feed, so that the stream writes it
// once. A carriage return that ends bytes is held in held_cr, as the next
// bytes decide whether it is written; put it out when no bytes follow.
template <typename Put>
void put_text_mode_lines(std::string_view bytes, bool& held_cr, Put&& put) {
  if (bytes.empty())
    return;
  if (held_cr && bytes.front() != '\n')
    put(std::string_view("\r", 1));
  held_cr = false;
  std::size_t start = 0;
  for (std::size_t cr = bytes.find('\r'); cr != std::string_view::npos;
       cr = bytes.find('\r', cr + 1)) {
    if (cr + 1 == bytes.size()) {
      held_cr = true;
    } else if (bytes[cr + 1] != '\n') {
      continue;
    }
    put(bytes.substr(start, cr - start));
    start = cr + 1;
  }
  put(bytes.substr(start));
}

// True when stream is connected to a terminal.
bool is_terminal(std::FILE* stream);

// The one line every program writes to standard error when its standard
// output cannot be written.
inline constexpr std::string_view write_failure_message =
    "Error: could not write to standard output\n";

}  // namespace kit

#endif  // COMMON_BLOCK_WRITER_H_
