#include "common/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "gtest/gtest.h"

namespace kit {
namespace {

bool is_null_device(int fd) {
  struct stat of_fd {};
  struct stat of_null {};
  return fstat(fd, &of_fd) == 0 && stat("/dev/null", &of_null) == 0 &&
         S_ISCHR(of_fd.st_mode) && of_fd.st_rdev == of_null.st_rdev;
}

// Runs the guard in a child with the given descriptors closed and reports,
// through the exit status, whether each one then holds the null device and a
// fresh open lands above 2.
int closed_then_reserved(std::array<bool, 3> closed) {
  const pid_t child = fork();
  if (child == 0) {
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[static_cast<std::size_t>(fd)])
        close(fd);
    }
    if (!reserve_standard_streams())
      _exit(10);
    for (int fd = 0; fd <= 2; ++fd) {
      if (closed[static_cast<std::size_t>(fd)] && !is_null_device(fd))
        _exit(20 + fd);
    }
    const int next = open("/dev/null", O_RDONLY);
    _exit(next > 2 ? 0 : 30);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReserveStandardStreams, FillsEveryClosedDescriptorWithTheNullDevice) {
  const struct {
    const char* label;
    std::array<bool, 3> closed;
  } cases[] = {
      {"none closed", {false, false, false}},
      {"input closed", {true, false, false}},
      {"output closed", {false, true, false}},
      {"error closed", {false, false, true}},
      {"output and error closed", {false, true, true}},
      {"all closed", {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(closed_then_reserved(c.closed), 0);
  }
}

}  // namespace
}  // namespace kit

#endif
