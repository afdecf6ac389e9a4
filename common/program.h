// The two ends every program of the kit shares. At the start the standard
// descriptors are held and the arguments taken as UTF-8, together with the
// name the usage text gives the program; at the end one checked flush of the
// output decides whether the run may end with the status main chose.
//
// A program_start points into the argument vector main received, which
// outlives it.
#ifndef COMMON_PROGRAM_H_
#define COMMON_PROGRAM_H_

#include <cstdio>
#include <string_view>

#include "common/block_writer.h"
#include "common/kit_version.h"
#include "common/utf8_io.h"

namespace kit {

class program_start {
 public:
  // Holds the three standard descriptors, then takes the arguments;
  // is_file tells which of them name files (see utf8_arguments).
  // Requires: the first thing main does, with main's own argc and argv;
  // own_name is the program's name, a literal.
  program_start(int argc, char** argv, std::string_view own_name,
                file_argument_rule is_file);
  program_start(const program_start&) = delete;
  program_start& operator=(const program_start&) = delete;

  // False when a closed standard descriptor could not be filled; main must
  // then open no file and end with status 1.
  bool streams_held() const { return streams_held_; }
  int argc() const { return arguments_.argc(); }
  char** argv() { return arguments_.argv(); }
  // The name the usage text gives the program: see program_name.
  std::string_view name() const { return name_; }

 private:
  bool streams_held_;
  utf8_arguments arguments_;
  std::string_view name_;
};

// argv[0] as the program was started, or own_name when the process was
// started without argument 0.
std::string_view program_name(int argc, char* const* argv,
                              std::string_view own_name);

// The two requests that end a run before anything is read: --help and
// --version.
enum class info_request { none, help, version };

// What argument, taken whole, asks for: help for "--help", version for
// "--version", none for anything else.
info_request info_request_of(std::string_view argument);

// Flushes out, the writer on standard output, and returns status; when
// anything written to out was lost, writes write_failure_message to err and
// returns 1 instead.
int finish_output(block_writer& out, std::FILE* err, int status);

// Flushes usage, the writer that holds the usage text on standard error: 0
// when the text arrived, 1 when it did not. Nothing is reported, as the
// stream that would carry the report is the one that failed.
int finish_usage(block_writer& usage);

// Answers request (help or version) on standard output: write_help(out), or
// the version line of own_name; returns the status as finish_output does.
template <class WriteHelp>
int answer_info_request(info_request request, std::string_view own_name,
                        const WriteHelp& write_help) {
  block_writer out(stdout);
  if (request == info_request::help) {
    write_help(out);
  } else {
    write_version(out, own_name);
  }
  return finish_output(out, stderr, 0);
}

}  // namespace kit

#endif  // COMMON_PROGRAM_H_
