// Command-line arguments and file names as UTF-8 on every platform.
//
// On POSIX systems the bytes of argv are the file names, and nothing changes.
// On Windows the narrow argv and fopen go through the ANSI code page, which
// cannot name most non-ASCII files; there the arguments are taken from the
// wide command line and converted to UTF-8, wildcard patterns in file
// arguments are expanded as the C runtime would have done, and files are
// opened through their wide names.
#ifndef COMMON_UTF8_IO_H_
#define COMMON_UTF8_IO_H_

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/windows_arguments.h"

namespace kit {

class utf8_arguments {
 public:
  // is_file tells the arguments that name files, the only ones whose
  // wildcards are expanded (on Windows).
  // Requires: argc and argv as main received them; they must outlive this.
  utf8_arguments(int argc, char** argv, file_argument_rule is_file);
  utf8_arguments(const utf8_arguments&) = delete;
  utf8_arguments& operator=(const utf8_arguments&) = delete;

  int argc() const { return argc_; }
  // A null-terminated vector of argc arguments, argument 0 the program name
  // as invoked.
  char** argv() { return argv_; }

 private:
  int argc_;
  char** argv_;
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// std::fopen with a UTF-8 path.
std::FILE* open_file(const char* path, const char* mode);

// A filesystem path from a UTF-8 path.
std::filesystem::path path_from_utf8(const char* path);

}  // namespace kit

#endif  // COMMON_UTF8_IO_H_
