// An argument vector built from words, as main receives it, for tests that
// call a command-line scan or exec a program.
#ifndef TESTS_SUPPORT_ARGUMENTS_H_
#define TESTS_SUPPORT_ARGUMENTS_H_

#include <string>
#include <utility>
#include <vector>

namespace kit::testing {

class argument_vector {
 public:
  explicit argument_vector(std::vector<std::string> words)
      : words_(std::move(words)) {
    pointers_.reserve(words_.size() + 1);
    for (std::string& word : words_)
      pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  argument_vector(const argument_vector&) = delete;
  argument_vector& operator=(const argument_vector&) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  // Null-terminated; points into this object.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_ARGUMENTS_H_
