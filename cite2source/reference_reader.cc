#include "cite2source/reference_reader.h"

#include <cstring>

#include "common/char_class.h"

namespace cite2source {
namespace {

// The first line feed at or after p, or end.
char* line_end(char* p, char* end) {
  auto* lf = static_cast<char*>(
      std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  return lf != nullptr ? lf : end;
}

}  // namespace

void scan_line_references(char* text, const reference_handler& hand_over) {
  char* const end = text + std::strlen(text);
  char* p = text;
  while (p != end) {
    while (kit::is_space(*p))
      ++p;
    char* e = line_end(p, end);
    // The byte at p is never whitespace here, so the walk stops at p + 1.
    for (char* q = e - 1; q > p && kit::is_space(*q); --q)
      *q = '\0';
    if (*e == '\n') {
      *e = '\0';
      ++e;
    }
    hand_over(p);
    p = e;
  }
}

bool reference_accumulator::append(const char* bytes, std::size_t size) {
  if (capacity_ - size_ <= size) {
    std::size_t capacity = capacity_ == 0 ? initial_capacity : capacity_;
    while (capacity - size_ <= size)
      capacity *= 2;
    auto* grown = static_cast<char*>(std::realloc(storage_.get(), capacity));
    if (grown == nullptr)
      return false;
    static_cast<void>(storage_.release());
    storage_.reset(grown);
    capacity_ = capacity;
  }
  std::memcpy(storage_.get() + size_, bytes, size);
  size_ += size;
  storage_.get()[size_] = '\0';
  return true;
}

void reference_accumulator::clear() {
  size_ = 0;
  if (storage_)
    storage_.get()[0] = '\0';
}

bool scan_paragraph_references(char* text, const reference_handler& hand_over) {
  char* const end = text + std::strlen(text);
  reference_accumulator accumulator;
  char* p = text;
  while (p != end) {
    while (*p == ' ' || *p == '\t')
      ++p;
    char* e = line_end(p, end);
    char* last = e;
    while (last != p && kit::is_space(last[-1])) {
      --last;
      *last = '\0';
    }
    if (*e == '\n') {
      *e = '\0';
      ++e;
    }
    if (last == p) {
      hand_over(accumulator.text());
      accumulator.clear();
    } else if ((!accumulator.empty() && !accumulator.append(" ", 1)) ||
               !accumulator.append(p, static_cast<std::size_t>(last - p))) {
      return false;
    }
    p = e;
  }
  if (!accumulator.empty())
    hand_over(accumulator.text());
  return true;
}

}  // namespace cite2source
