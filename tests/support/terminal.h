// Running a program with its standard output and error on a pseudo
// terminal, or on a pipe, and collecting what arrives there: for the cases
// where a program writes otherwise to a terminal than to a file.
#ifndef TESTS_SUPPORT_TERMINAL_H_
#define TESTS_SUPPORT_TERMINAL_H_

#include <string>

#include "tests/support/child_process.h"

namespace kit::testing {

enum class output_kind { terminal, pipe };

struct collected_run {
  std::string output;  // standard output and error, as they arrived
  int status = -1;     // exit status, or -1 when the program did not exit
};

// Starts setup with its standard output and error on a new pseudo terminal
// in raw mode (so line feeds arrive as written) or on a pipe, reads all
// that arrives until the program ends, and waits for it. setup.streams[0]
// stays the caller's. status is -1 when no terminal could be had.
collected_run run_collected(child_setup setup, output_kind kind);

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_TERMINAL_H_
