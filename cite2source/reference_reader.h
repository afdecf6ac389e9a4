// Cutting the loaded text into references.
//
// A reference is one line of the text (line mode) or one paragraph, a run of
// non-blank lines joined with single blanks (paragraph mode). Both scans cut
// the caller's text in place with NUL bytes and stop at its first NUL, and
// both hand over slices of that text: paragraph mode joins a paragraph's
// lines where they lie, moving each line back over the line end before it.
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

// How the references of a text are laid out.
enum class reference_layout { lines, paragraphs };

// Hands each non-blank line of text over, indentation and trailing
// whitespace removed.
// Requires: text writable and NUL-terminated.
void scan_line_references(char* text, const reference_handler& hand_over);

// Hands each paragraph of text over, its lines joined with single blanks.
// The joined paragraph begins where its first line does and is never longer
// than its lines, so it is written over them; the text after the paragraph is
// untouched when it is handed over.
// Requires: text writable and NUL-terminated.
void scan_paragraph_references(char* text, const reference_handler& hand_over);

// text past the UTF-8 byte-order mark that some editors put at the start of
// a file, which is no part of the first reference; text itself when it
// does not begin with one.
// Requires: text NUL-terminated.
char* skip_byte_order_mark(char* text);

// The scan of layout.
void scan_references(char* text, reference_layout layout,
                     const reference_handler& hand_over);

}  // namespace cite2source

#endif  // CITE2SOURCE_REFERENCE_READER_H_
