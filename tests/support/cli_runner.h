// Running the built programs in scratch directories, for end-to-end tests.
//
// Each case gets an empty directory in which the program under test is
// reachable as ./name, so the name that usage texts echo is the same on every
// machine. The directory is removed when the test passes and kept when it
// fails, so the files of a failing case can be looked at.
#ifndef TESTS_SUPPORT_CLI_RUNNER_H_
#define TESTS_SUPPORT_CLI_RUNNER_H_

#include <array>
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
// the same bytes on POSIX systems; on Windows every LF as CR LF, except
// that a line already ending in CR keeps that one.
std::string text_stream(std::string_view text);

// The lines a program wrote to a text-mode stream, for a test that reads its
// output line by line: on Windows every CR LF back to a line feed (a carriage
// return the program itself kept before a line feed goes with it).
std::string from_text_stream(std::string_view stream);

// True when the programs under test are Windows builds run through an
// emulator; cases that need POSIX special files (FIFOs, /dev/full, a pseudo
// terminal) do not apply there.
bool windows_programs();

struct run_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the program did not exit
  int signal = 0;   // the signal that ended the program, if one did
};

// How a run is started beyond its arguments; the defaults give a plain run.
struct run_options {
  std::string input{};  // standard input
  // Words in front of the command: a tracer that injects faults, say.
  std::vector<std::string> prefix{};
  // Standard descriptors 0, 1 and 2 closed at the start; what the program
  // would have read or written there is empty.
  std::array<bool, 3> closed{};
  // Standard output on the full device, where every write fails.
  bool full_output = false;
  // As the unprivileged user "nobody" when the tests run as root; the
  // scratch directory must then be reachable_by_all.
  bool unprivileged = false;
  // When not empty, the arguments as a user types them after the program's
  // name, in place of the argument list: the platform's command processor
  // splits them and expands their patterns (sh natively; cmd and a batch
  // file under the Windows emulator, which hands the line on unchanged).
  // Only characters that mean the same to both may be used, and ASCII
  // only, as the batch file is read in a legacy code page.
  std::string typed{};
};

// True when /dev/full is there to take standard output and the programs
// run natively, without an emulator in between.
bool full_device_usable();

// Where a scratch directory is made.
enum class scratch_place {
  // Below the build tree, where a failing case's files stay for a look.
  build_tree,
  // Where runs as the unprivileged user can reach it and the programs: when
  // the tests run as root, a fresh folder in the system's temporary
  // directory that every user may enter, with copies of the programs in it;
  // otherwise the runs keep this user and the build tree serves.
  reachable_by_all,
};

class scratch_dir {
 public:
  // label names the case; it becomes part of the directory name.
  explicit scratch_dir(std::string_view label,
                       scratch_place place = scratch_place::build_tree);
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  // False when a place reachable by all was asked for and none could be had
  // (a temporary directory that other users cannot enter); runs as the
  // unprivileged user cannot work here, and the case should be skipped.
  bool reachable() const { return reachable_; }

  // The working directory of the programs run here.
  const std::filesystem::path& path() const { return work_; }
  // The path of name (UTF-8, relative to the working directory).
  std::filesystem::path file(std::string_view name) const;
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
  // start the program themselves, and for cases that close the folder to new
  // entries: called before, it makes the link the runs need.
  std::vector<std::string> command(std::string_view program,
                                   const std::vector<std::string>& args) const;

  // The words that start program with the command line typed (see
  // run_options::typed).
  std::vector<std::string> typed_command(std::string_view program,
                                         const std::string& typed) const;

  // Runs ./program with args in this directory, input on its standard input,
  // and waits for it.
  run_result run(std::string_view program, const std::vector<std::string>& args,
                 std::string_view input = {}) const;

  // As run, started as options say.
  run_result run_with(std::string_view program,
                      const std::vector<std::string>& args,
                      const run_options& options) const;

  // Every entry below the working directory by its path from there (UTF-8,
  // "/" between folders), except the links to the programs: "file:" and the
  // bytes of a regular file, "symlink:" and the target of a symbolic link,
  // "directory", "fifo" or "other". Two snapshots compare every file byte
  // for byte.
  std::map<std::string, std::string> entries() const;

 private:
  // The words that start ./exe with args.
  static std::vector<std::string> launcher_words(
      const std::string& exe, const std::vector<std::string>& args);

  // The folder to remove at the end: root_, or the temporary folder that
  // holds it.
  std::filesystem::path owned_;
  std::filesystem::path root_;
  std::filesystem::path work_;
  // Where ./program points: the build's programs, or copies of them.
  std::filesystem::path programs_;
  bool reachable_ = true;
};

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_CLI_RUNNER_H_
