#include "tests/support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace kit::testing {
namespace {

// Opens a pseudo terminal in raw mode: the reading end, kept here, and the
// program's end. False when there is none.
bool open_terminal(int& reader, int& writer) {
  reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (reader < 0)
    return false;
  const char* name = nullptr;
  if (grantpt(reader) == 0 && unlockpt(reader) == 0)
    name = ptsname(reader);
  writer = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (writer < 0 || tcgetattr(writer, &mode) != 0) {
    close(reader);
    if (writer >= 0)
      close(writer);
    return false;
  }
  cfmakeraw(&mode);
  tcsetattr(writer, TCSANOW, &mode);
  return true;
}

bool open_pipe(int& reader, int& writer) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return false;
  reader = ends[0];
  writer = ends[1];
  return true;
}

// Reads until every writer has closed its end: end of file on a pipe, EIO
// on a terminal.
std::string read_all(int reader) {
  std::string seen;
  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t n = read(reader, buffer.data(), buffer.size());
    if (n > 0) {
      seen.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return seen;
    }
  }
}

}  // namespace

collected_run run_collected(child_setup setup, output_kind kind) {
  int reader = -1;
  int writer = -1;
  const bool opened = kind == output_kind::terminal
                          ? open_terminal(reader, writer)
                          : open_pipe(reader, writer);
  if (!opened)
    return {};
  setup.streams[1] = writer;
  setup.streams[2] = writer;
  const pid_t pid = start_child(setup);
  close(writer);
  collected_run run;
  run.output = read_all(reader);
  close(reader);
  run.status = wait_for(pid);
  return run;
}

}  // namespace kit::testing
