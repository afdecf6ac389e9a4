/*
 * Forks, arranges the child's descriptors, user and folder, and execs the command; the parent then
 * reaps it and turns the wait status into an exit code or a signal number. Failures after the fork
 * reach the parent only as exit status 126 (setup) or 127 (exec).
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

#include "tests/support/arguments.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

constexpr uid_t nobody = 65534;

bool drop_privileges() {
  if (geteuid() != 0)
    return true;
  // Groups and group id go first, because once setuid gives up root the process may no longer
  // change them.
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 &&
         setuid(nobody) == 0;
}

// Puts the given descriptors on 0, 1 and 2 in the child. Each is first
// copied above 2, so that placing one cannot close another still to be
// placed; the copies close themselves at exec.
bool place_streams(const std::array<int, 3>& streams) {
  std::array<int, 3> copies{};
  for (std::size_t fd = 0; fd < 3; ++fd) {
    copies[fd] = streams[fd] == closed_stream
                     ? closed_stream
                     : fcntl(streams[fd], F_DUPFD_CLOEXEC, 3);
    if (streams[fd] != closed_stream && copies[fd] < 0)
      return false;
  }
  for (std::size_t fd = 0; fd < 3; ++fd) {
    // Closing waits until all copies exist, since one descriptor may serve two streams, as in
    // strace_usable.
    if (streams[fd] > 2)
      close(streams[fd]);
  }
  for (std::size_t fd = 0; fd < 3; ++fd) {
    const int target = static_cast<int>(fd);
    if (copies[fd] == closed_stream) {
      close(target);
    } else if (dup2(copies[fd], target) != target) {
      return false;
    }
  }
  return true;
}

}  // namespace

pid_t start_child(const child_setup& setup) {
  argument_vector arguments(setup.words);
  const std::string dir = setup.dir.string();

  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  if (!place_streams(setup.streams) ||
      (setup.unprivileged && !drop_privileges()) ||
      (!dir.empty() && chdir(dir.c_str()) != 0)) {
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise be run or flushed twice.
    _exit(126);
  }
  execvp(arguments.argv()[0], arguments.argv());
  _exit(127);
}

int wait_for(pid_t pid, int* signal) {
  int status = 0;
  if (signal != nullptr)
    *signal = 0;
  // A pid of -1 would make waitpid reap any child that ends, so a failed fork stops here.
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  if (signal != nullptr && WIFSIGNALED(status))
    *signal = WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_child(const child_setup& setup, int* signal) {
  return wait_for(start_child(setup), signal);
}

bool strace_usable() {
  static const bool usable = [] {
    if (windows_programs())
      return false;
    const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_device < 0)
      return false;
    const int status =
        run_child({.words = {"strace", "-qq", "-o", "/dev/null", "true"},
                   .streams = {0, null_device, null_device}});
    close(null_device);
    return status == 0;
  }();
  return usable;
}

}  // namespace kit::testing
