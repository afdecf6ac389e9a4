// Running the built programs in scratch directories, for end-to-end tests.
//
// Each case gets an empty directory in which the program under test is
// reachable as ./name, so the name that usage texts echo is the same on every
// machine. The directory is removed when the test passes and kept when it
// fails, so the files of a failing case can be looked at.
#ifndef TESTS_SUPPORT_CLI_RUNNER_H_
#define TESTS_SUPPORT_CLI_RUNNER_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

// The directory that holds the built programs (set by CTest).
std::filesystem::path program_dir();
// tests/fixtures of the source tree (set by CTest).
std::filesystem::path fixture_dir();

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
// Replaces the file's content with bytes.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// What a program writes to a text-mode standard stream when it writes text:
// the same bytes on POSIX systems, every LF as CR LF on Windows.
std::string text_stream(std::string_view text);

// True when the programs under test are Windows builds run through an
// emulator; cases that need POSIX special files (FIFOs, /dev/full, a pseudo
// terminal) do not apply there.
bool windows_programs();

// A null-terminated argument vector pointing into words, for exec.
// Requires: words outlives the result and is not changed while it is used.
std::vector<char*> argv_of(std::vector<std::string>& words);

struct run_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the program did not exit
};

class scratch_dir {
 public:
  // label names the case; it becomes part of the directory name.
  explicit scratch_dir(std::string_view label);
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  // The working directory of the programs run here.
  const std::filesystem::path& path() const { return work_; }
  std::filesystem::path file(std::string_view name) const {
    return work_ / name;
  }
  void write(std::string_view name, std::string_view bytes) const;
  std::optional<std::string> read(std::string_view name) const;

  // The program name that program sees as its argument 0 when run here:
  // "./name" natively; under the Windows emulator the full Windows path of
  // the ".exe", which is what usage texts then show.
  std::string invoked_name(std::string_view program) const;

  // text_stream(text), with the program's native name "./program " (as
  // usage texts show it) replaced by the invoked name.
  std::string expected_stream(std::string_view text,
                              std::string_view program) const;

  // Makes program reachable here as ./program and returns the words that
  // start it with args: the emulator first when there is one. For tests that
  // start the program themselves.
  std::vector<std::string> command(std::string_view program,
                                   const std::vector<std::string>& args) const;

  // Runs ./program with args in this directory, input on its standard input,
  // and waits for it.
  run_result run(std::string_view program, const std::vector<std::string>& args,
                 std::string_view input = {}) const;

  // As run, with the words of prefix in front of the command: a tracer that
  // injects faults into the program, for example.
  run_result run_under(const std::vector<std::string>& prefix,
                       std::string_view program,
                       const std::vector<std::string>& args) const;

  // As run, with the program's standard descriptor fd (0, 1 or 2) closed;
  // what it would have received or written there is empty.
  run_result run_with_closed(int fd, std::string_view program,
                             const std::vector<std::string>& args,
                             std::string_view input = {}) const;

  // Every entry of the working directory by name, except the links to the
  // programs: "file:" and the bytes of a regular file, "symlink:" and the
  // target of a symbolic link, "directory", "fifo" or "other". Two snapshots
  // compare every file byte for byte.
  std::map<std::string, std::string> entries() const;

 private:
  run_result start(const std::vector<std::string>& prefix, int closed_fd,
                   std::string_view program,
                   const std::vector<std::string>& args,
                   std::string_view input) const;

  std::filesystem::path root_;
  std::filesystem::path work_;
};

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_CLI_RUNNER_H_
