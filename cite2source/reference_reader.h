// Cutting the loaded text into references.
//
// A reference is one line of the text (line mode) or one paragraph, a run of
// non-blank lines joined with single blanks (paragraph mode). Both scans cut
// the caller's text in place with NUL bytes and stop at its first NUL. Line
// mode hands over slices of the text; paragraph mode hands over its own
// accumulator, which is reused for the next paragraph after each hand-over.
#ifndef CITE2SOURCE_REFERENCE_READER_H_
#define CITE2SOURCE_REFERENCE_READER_H_

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace cite2source {

// A call with one reference, which the callee may cut in place; a view of
// any callable that must outlive this handler.
class reference_handler {
 public:
  template <class Callable>
  explicit reference_handler(Callable& callable)
      : object_(&callable), call_([](void* object, char* reference) {
          (*static_cast<Callable*>(object))(reference);
        }) {}

  void operator()(char* reference) const { call_(object_, reference); }

 private:
  void* object_;
  void (*call_)(void*, char*);
};

// Hands each non-blank line of text over, indentation and trailing
// whitespace removed.
// Requires: text writable and NUL-terminated.
void scan_line_references(char* text, const reference_handler& hand_over);

// A text that grows by appending, never cut short: its storage doubles when
// full, so appending costs constant time per byte over a run. The storage is
// resized in place where the system can, so a huge paragraph is not held
// twice while it grows.
class reference_accumulator {
 public:
  static constexpr std::size_t initial_capacity = 16384;

  // False when no memory could be had; the text is then unchanged.
  bool append(const char* bytes, std::size_t size);
  // The NUL-terminated text, writable by whoever it is handed to.
  char* text() { return storage_ ? storage_.get() : empty_; }
  bool empty() const { return size_ == 0; }
  void clear();

 private:
  struct storage_free {
    void operator()(char* storage) const { std::free(storage); }
  };
  std::unique_ptr<char, storage_free> storage_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  char empty_[1] = {'\0'};
};

// Hands each paragraph of text over, its lines joined with single blanks.
// Returns false when a paragraph could not be held for lack of memory; the
// paragraphs before it have been handed over.
// Requires: text writable and NUL-terminated.
bool scan_paragraph_references(char* text, const reference_handler& hand_over);

}  // namespace cite2source

#endif  // CITE2SOURCE_REFERENCE_READER_H_
