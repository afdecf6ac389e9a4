#include "dlextract/output_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/utf8_io.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h comes first.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dlextract {
namespace {

namespace fs = std::filesystem;

// Marks the name of a new output file before its rename, between the output
// name (or, where that would make the name too long, "dlextract") and a
// random part, so that one a crash leaves behind says what it is.
constexpr std::string_view unfinished_mark = ".unfinished-";
// Names already taken by another run are passed over; a folder that
// refuses this many random names refuses them all.
constexpr int naming_attempts = 64;

save_result failure(save_status status, int error) {
  return {status, std::generic_category().message(error)};
}

#if defined(_WIN32)
int process_id() { return _getpid(); }
bool separator(char c) { return c == '/' || c == '\\' || c == ':'; }
#else
int process_id() { return static_cast<int>(getpid()); }
bool separator(char c) { return c == '/'; }
#endif

// The folder part of name with its final separator: "./" for the working
// folder.
std::string directory_of(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && !separator(name[end - 1]))
    --end;
  return end == 0 ? "./" : name.substr(0, end);
}

// Refuses what may not be replaced at name, without opening it, so that a
// FIFO cannot block the run: anything but a file or a symbolic link, and a
// write-protected file, which opening it for writing would have refused.
save_result check_earlier(const char* name) {
  std::error_code ec;
  const fs::file_type type =
      fs::symlink_status(kit::path_from_utf8(name), ec).type();
  if (type == fs::file_type::not_found || type == fs::file_type::symlink)
    return {};
  if (type == fs::file_type::none)
    return {save_status::cannot_create, ec.message()};
  if (type != fs::file_type::regular) {
    return {save_status::cannot_create,
            type == fs::file_type::directory ? "Is a directory"
            : type == fs::file_type::fifo    ? "Is a FIFO"
            : type == fs::file_type::socket  ? "Is a socket"
                                             : "Is a device"};
  }
#if defined(_WIN32)
  const bool writable = _waccess(kit::path_from_utf8(name).c_str(), 2) == 0;
#else
  const bool writable = faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0;
#endif
  return writable ? save_result{} : failure(save_status::cannot_create, errno);
}

// Calls claim with fresh names beside name until it takes one; claim returns
// 0 or the errno of its failure, and EEXIST passes to the next name.
// Returns 0 with the name in claimed, or the last failure's errno.
template <typename Claim>
int claim_temporary_name(const char* name, std::string& claimed, Claim claim) {
  constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t state =
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(process_id()) << 32U);
  std::string base = name;
  int error = EEXIST;
  for (int attempt = 0; attempt < naming_attempts; ++attempt) {
    std::string candidate = base + std::string(unfinished_mark);
    for (int i = 0; i < 6; ++i) {
      state = state * 6364136223846793005U + 1442695040888963407U;
      candidate += letters[(state >> 33U) % letters.size()];
    }
    error = claim(candidate);
    if (error == 0) {
      claimed = std::move(candidate);
      return 0;
    }
    // An output name near the longest a folder entry may have leaves no
    // room for the mark.
    if (error == ENAMETOOLONG && base == name) {
      base = directory_of(base) + "dlextract";
    } else if (error != EEXIST) {
      return error;
    }
  }
  return error;
}

#if !defined(_WIN32)

// The rename is on the disk only once its folder is. A folder that cannot
// be opened for reading, or a file system that cannot flush folders, is
// left as it is: there is no way to ask more of it.
// Returns 0 or the errno of the failure.
int flush_folder(const char* name) {
  const int fd = open(directory_of(name).c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return 0;
  const bool flushed = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  const int error = flushed ? 0 : errno;
  close(fd);
  return error;
}

// Once hold() is called, SIGTERM, SIGINT and SIGHUP wait until this ends,
// and then end the run as they would have. No handler removes a new file
// that has a name, so they are held from the moment it has one.
struct ending_signals {
  sigset_t previous{};
  bool held = false;
  void hold() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
      sigaddset(&set, signal);
    held = held || sigprocmask(SIG_BLOCK, &set, &previous) == 0;
  }
  ~ending_signals() {
    if (held)
      sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
};

struct new_file {
  int fd = -1;
  std::string name;  // empty while it has none
};

// Removes the new file and reports error.
save_result give_up(const new_file& file, int error) {
  if (!file.name.empty())
    unlink(file.name.c_str());
  close(file.fd);
  return failure(save_status::cannot_write, error);
}

// Opens a new file in the folder of name: one without a name where the file
// system can make it, else one with a fresh name, made once the ending
// signals are held. Returns 0 or the errno of the failure.
int create_new_file(const char* name, new_file& file, ending_signals& held) {
  // 0666 less the umask, as for any file a program creates.
  constexpr mode_t new_file_mode = 0666;
#if defined(O_TMPFILE)
  file.fd = open(directory_of(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                 new_file_mode);
  if (file.fd >= 0)
    return 0;
  // Only these say that the file system cannot do it; any other failure is
  // the folder's answer, which a named file would get as well.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    return errno;
#endif
  held.hold();
  return claim_temporary_name(name, file.name, [&](const std::string& t) {
    file.fd =
        open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
    return file.fd >= 0 ? 0 : errno;
  });
}

#if defined(O_TMPFILE)
// Gives the unnamed file a fresh name beside name. Returns 0 or the errno.
int link_new_file(const char* name, new_file& file) {
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  // Without /proc only a privileged process may link a descriptor.
  const bool proc_mounted = access(self.c_str(), F_OK) == 0;
  return claim_temporary_name(name, file.name, [&](const std::string& t) {
    return (proc_mounted
                ? linkat(AT_FDCWD, self.c_str(), AT_FDCWD, t.c_str(),
                         AT_SYMLINK_FOLLOW)
                : linkat(file.fd, "", AT_FDCWD, t.c_str(), AT_EMPTY_PATH)) == 0
               ? 0
               : errno;
  });
}
#endif

// Gives the new file the earlier one's owner and group where this user may,
// and its permissions, before any byte is written. The group's permissions
// are dropped where its group cannot be kept: they would open the text to
// another group.
bool keep_owner_and_mode(int fd, const struct stat& earlier) {
  const bool owner_kept = fchown(fd, earlier.st_uid, earlier.st_gid) == 0 ||
                          earlier.st_uid == geteuid();
  const bool group_kept =
      fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) == 0;
  mode_t mode = earlier.st_mode & 07777;
  if (!owner_kept)
    mode &= ~mode_t{S_ISUID};
  if (!group_kept)
    mode &= ~mode_t{S_ISGID | S_IRWXG};
  return fchmod(fd, mode) == 0;
}

#endif

}  // namespace

std::string output_name(std::string_view input_path) {
  return std::string(input_path) + ".out";
}

bool write_all(int fd, std::string_view bytes) {
  // One write of the system moves at most a little under 2 GiB.
  constexpr std::size_t most_per_write = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), most_per_write);
#if defined(_WIN32)
    const int n = _write(fd, bytes.data(), static_cast<unsigned>(count));
#else
    const ssize_t n = write(fd, bytes.data(), count);
#endif
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

#if defined(_WIN32)

save_result save_output(const char* name, std::string_view bytes) {
  if (save_result refused = check_earlier(name);
      refused.status != save_status::ok) {
    return refused;
  }
  std::string temporary;
  int fd = -1;
  const int error = claim_temporary_name(name, temporary, [&](const auto& t) {
    fd = _wopen(kit::path_from_utf8(t.c_str()).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    return fd >= 0 ? 0 : errno;
  });
  if (error != 0)
    return failure(save_status::cannot_create, error);
  // _commit is the flush to the disk here, and an open file cannot be
  // renamed.
  const bool written = write_all(fd, bytes) && _commit(fd) == 0;
  const int write_error = errno;
  const bool closed = _close(fd) == 0;
  save_result result;
  if (!written || !closed) {
    result = failure(save_status::cannot_write, written ? errno : write_error);
  } else if (MoveFileExW(kit::path_from_utf8(temporary.c_str()).c_str(),
                         kit::path_from_utf8(name).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
             0) {
    result = {save_status::cannot_write,
              std::system_category().message(static_cast<int>(GetLastError()))};
  } else {
    return result;
  }
  // Nothing better is left to do when even the removal fails.
  std::error_code ignored;
  fs::remove(kit::path_from_utf8(temporary.c_str()), ignored);
  return result;
}

#else

save_result save_output(const char* name, std::string_view bytes) {
  if (save_result refused = check_earlier(name);
      refused.status != save_status::ok) {
    return refused;
  }
  struct stat earlier {};
  const bool replacing = lstat(name, &earlier) == 0 && S_ISREG(earlier.st_mode);
  // Declared before the file, so that it ends after the file is renamed or
  // removed.
  ending_signals held;
  new_file file;
  if (const int error = create_new_file(name, file, held); error != 0)
    return failure(save_status::cannot_create, error);
  if ((replacing && !keep_owner_and_mode(file.fd, earlier)) ||
      !write_all(file.fd, bytes) || fsync(file.fd) != 0) {
    return give_up(file, errno);
  }
  held.hold();
#if defined(O_TMPFILE)
  if (file.name.empty()) {
    if (const int error = link_new_file(name, file); error != 0)
      return give_up(file, error);
  }
#endif
  // A symbolic link at name is replaced itself, never followed.
  if (std::rename(file.name.c_str(), name) != 0)
    return give_up(file, errno);
  // The bytes are on the disk already; a close cannot lose them any more.
  close(file.fd);
  if (const int error = flush_folder(name); error != 0)
    return failure(save_status::cannot_write, error);
  return {};
}

#endif

}  // namespace dlextract
