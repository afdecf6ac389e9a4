#include "common/standard_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kit {

#ifdef _WIN32

bool reserve_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // The C runtime gives -2 to a descriptor without a console and -1 only
    // to one that is not open at all.
    if (_get_osfhandle(fd) != -1)
      continue;
    const int null_device = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null_device < 0)
      return false;
    if (null_device != fd) {
      const bool moved = _dup2(null_device, fd) == 0;
      _close(null_device);
      if (!moved)
        return false;
    }
  }
  return true;
}

#else

bool reserve_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // Descriptors are handed out lowest first and the lower ones are taken
    // by now, so the open lands on fd itself.
    const int null_device = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_device != fd) {
      if (null_device >= 0)
        close(null_device);
      return false;
    }
  }
  return true;
}

#endif

}  // namespace kit
