// Starting a program in a child process with the standard streams a test
// chooses, and waiting for it: the one place where tests fork and exec.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H_
#define TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kit::testing {

// Stands for a standard descriptor the child starts without.
constexpr int closed_stream = -1;

struct child_setup {
  // The command; its first word is looked up in PATH.
  std::vector<std::string> words{};
  // The child's working directory; empty keeps the parent's.
  std::filesystem::path dir{};
  // The parent's descriptors that become the child's 0, 1 and 2, or
  // closed_stream. The parent keeps its own copies.
  std::array<int, 3> streams = {0, 1, 2};
  // Run as the unprivileged user "nobody" when the tests run as root, who
  // may write any file.
  bool unprivileged = false;
};

// Starts the command and returns its process id, or -1. The descriptors of
// streams are closed in the child once placed; any other descriptor of the
// caller stays open in the program unless it is close-on-exec, so a pipe end
// that the caller keeps for itself must be close-on-exec.
pid_t start_child(const child_setup& setup);

// Waits for the child: its exit status, or -1 when it did not exit. With
// signal, the number of the signal that ended the child goes there (0 when
// it exited).
int wait_for(pid_t pid, int* signal = nullptr);

// start_child, then wait_for; -1 when the command could not be started.
int run_child(const child_setup& setup, int* signal = nullptr);

// Whether strace can trace the programs under test: they are native ones
// (an emulator makes their system calls for them) and ptrace is allowed.
// Asks once and remembers the answer.
bool strace_usable();

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H_
