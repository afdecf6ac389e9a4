#include "dlextract/output_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/utf8_io.h"
#include "dlextract/termination.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h comes first.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dlextract {
namespace {

namespace fs = std::filesystem;

// Marks the name of a temporary output file, between the output name (or,
// where that would make the name too long, "dlextract") and a random part.
constexpr std::string_view unfinished_mark = ".unfinished-";

// Names already taken by another run are passed over; a directory that
// refuses this many random names refuses them all.
constexpr int naming_attempts = 64;
constexpr std::size_t random_length = 6;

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

std::string random_part(std::uint64_t& state) {
  constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string part;
  for (std::size_t i = 0; i < random_length; ++i) {
    state = state * 6364136223846793005U + 1442695040888963407U;
    part += letters[(state >> 33U) % letters.size()];
  }
  return part;
}

// The directory part of name, with its final separator; empty for a name in
// the working directory.
std::string directory_of(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && !separator(name[end - 1]))
    --end;
  return name.substr(0, end);
}

// Calls claim with fresh temporary names beside name until one is claimed.
// claim returns 0 or the errno of its failure; EEXIST passes to the next
// name. Returns 0 with the name in temporary, or the last failure's errno.
template <typename Claim>
int claim_temporary_name(const char* name, std::string& temporary,
                         Claim claim) {
  std::uint64_t state =
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(process_id()) << 32U);
  std::string base = name;
  int error = EEXIST;
  for (int attempt = 0; attempt < naming_attempts; ++attempt) {
    temporary = base;
    temporary += unfinished_mark;
    temporary += random_part(state);
    error = claim(temporary);
    if (error == 0)
      return 0;
    // An output name near the longest a directory entry may have leaves no
    // room for the mark; the program's own name then stands in for it.
    if (error == ENAMETOOLONG && base == name) {
      base = directory_of(base) + "dlextract";
      continue;
    }
    if (error != EEXIST)
      return error;
  }
  return error;
}

#if defined(_WIN32)

bool writable(const char* name) {
  return _waccess(kit::path_from_utf8(name).c_str(), 2) == 0;
}

int create_exclusive(const std::string& name) {
  return _wopen(kit::path_from_utf8(name.c_str()).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

void remove_file(const std::string& name) {
  // Nothing better is left to do when even the removal fails; the message
  // about the failure already tells the user the output was not replaced.
  std::error_code ignored;
  fs::remove(kit::path_from_utf8(name.c_str()), ignored);
}

#endif

}  // namespace

std::string output_name(std::string_view input_path) {
  constexpr std::string_view suffix = ".out";
  std::string name;
  name.reserve(input_path.size() + suffix.size());
  name.append(input_path);
  name.append(suffix);
  return name;
}

#if defined(_WIN32)

bool write_all(int fd, std::string_view bytes) {
  constexpr std::size_t most_per_write = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), most_per_write);
    const int n = _write(fd, bytes.data(), static_cast<unsigned>(count));
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The earlier way everywhere, kept here: a new file renamed over the name.
save_result save_output(const char* name, std::string_view bytes) {
  std::error_code ec;
  const fs::file_status status =
      fs::symlink_status(kit::path_from_utf8(name), ec);
  const bool absent = status.type() == fs::file_type::not_found;
  if (!absent && !fs::is_symlink(status)) {
    if (ec)
      return {save_status::cannot_create, ec.message()};
    if (fs::is_directory(status))
      return {save_status::cannot_create, "Is a directory"};
    if (!fs::is_regular_file(status))
      return {save_status::cannot_create, "Is a device"};
    if (!writable(name))
      return failure(save_status::cannot_create, EACCES);
  }
  std::string temporary;
  int fd = -1;
  const int error = claim_temporary_name(name, temporary, [&](const auto& t) {
    fd = create_exclusive(t);
    return fd >= 0 ? 0 : errno;
  });
  if (error != 0)
    return failure(save_status::cannot_create, error);
  // _commit is the flush to the disk here.
  if (!write_all(fd, bytes) || _commit(fd) != 0) {
    const int write_error = errno;
    static_cast<void>(_close(fd));
    remove_file(temporary);
    return failure(save_status::cannot_write, write_error);
  }
  if (_close(fd) != 0) {
    const int close_error = errno;
    remove_file(temporary);
    return failure(save_status::cannot_write, close_error);
  }
  // A plain rename refuses to replace an existing file here.
  if (MoveFileExW(kit::path_from_utf8(temporary.c_str()).c_str(),
                  kit::path_from_utf8(name).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const std::string reason =
        std::system_category().message(static_cast<int>(GetLastError()));
    remove_file(temporary);
    return {save_status::cannot_write, reason};
  }
  return {};
}

#else

namespace {

// What is not a regular file at the output name, as a reason.
std::string special_kind(mode_t mode) {
  if (S_ISDIR(mode))
    return "Is a directory";
  if (S_ISFIFO(mode))
    return "Is a FIFO";
  if (S_ISSOCK(mode))
    return "Is a socket";
  return "Is a device";
}

// The folder of name as a path that may be opened: "." for the working one.
std::string folder_of(const char* name) {
  const std::string folder = directory_of(name);
  return folder.empty() ? std::string(".") : folder;
}

bool flush_to_disk(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

// The rename is on the disk only once its folder is. A folder that cannot
// be opened for reading, or a file system that cannot flush folders, is
// left as it is: there is no way to ask more of it.
bool flush_folder(const char* name) {
  const int fd = open(folder_of(name).c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return true;
  const bool flushed = flush_to_disk(fd) || errno == EINVAL || errno == EROFS;
  const int error = errno;
  close(fd);
  errno = error;
  return flushed;
}

// A temporary file beside the output name: unnamed until it is linked, or
// named from the start where the system cannot make it unnamed.
struct temporary_file {
  int fd = -1;
  std::string name;  // empty while unnamed
};

// Removes what there is of a temporary file; keeps errno.
void discard(temporary_file& file) {
  const int error = errno;
  const termination_held held;
  if (!file.name.empty())
    static_cast<void>(unlink(file.name.c_str()));
  remove_nothing_on_termination();
  close(file.fd);
  errno = error;
}

// Returns 0 or the errno of the failure.
int create_temporary(const char* name, temporary_file& file) {
  // Mode 0666 less the umask: what the output got when it was opened with
  // fopen directly.
  constexpr mode_t new_file_mode = 0666;
#if defined(O_TMPFILE)
  file.fd = open(folder_of(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                 new_file_mode);
  if (file.fd >= 0)
    return 0;
  // Only these say that the system or the file system cannot do it; any
  // other failure is the folder's answer, and a named file gets the same.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    return errno;
#endif
  const termination_held held;
  const int error = claim_temporary_name(name, file.name, [&](const auto& t) {
    file.fd =
        open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
    return file.fd >= 0 ? 0 : errno;
  });
  if (error != 0) {
    file.name.clear();
    return error;
  }
  remove_on_termination(file.name.c_str());
  return 0;
}

// Gives an unnamed temporary file a name beside the output name.
// Returns 0 or the errno of the failure.
// Requires: the termination signals held, so that no kill comes between
// this and the rename.
int link_temporary(const char* name, temporary_file& file) {
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  const bool proc_mounted = access(self.c_str(), F_OK) == 0;
  const int error = claim_temporary_name(name, file.name, [&](const auto& t) {
    // Without /proc only a privileged process may link a descriptor.
    const int linked =
        proc_mounted ? linkat(AT_FDCWD, self.c_str(), AT_FDCWD, t.c_str(),
                              AT_SYMLINK_FOLLOW)
                     : linkat(file.fd, "", AT_FDCWD, t.c_str(), AT_EMPTY_PATH);
    return linked == 0 ? 0 : errno;
  });
  if (error != 0)
    file.name.clear();
  return error;
}

// Gives the new file the group and permissions of the earlier one. Returns
// false when the group cannot be kept: renamed, the file would then be open
// to a group the earlier one was not.
bool keep_group_and_mode(int fd, const struct stat& earlier) {
  struct stat now {};
  if (fstat(fd, &now) != 0)
    return false;
  if (now.st_gid != earlier.st_gid &&
      fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0) {
    return false;
  }
  return fchmod(fd, earlier.st_mode & 07777) == 0;
}

// Writes bytes over the earlier file, which keeps its names, owner, mode
// and place. The new bytes are written before the file is cut to their
// length, so a shorter result never leaves the file shorter than what was
// written.
save_result write_in_place(const char* name, std::string_view bytes) {
  // No link is followed, and a FIFO that took the name meanwhile does not
  // block the open.
  const int fd = open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return failure(save_status::cannot_create, errno);
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return {save_status::cannot_create, special_kind(opened.st_mode)};
  }
  if (!write_all(fd, bytes) ||
      ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
      !flush_to_disk(fd)) {
    const int error = errno;
    close(fd);
    return failure(save_status::cannot_write, error);
  }
  if (close(fd) != 0)
    return failure(save_status::cannot_write, errno);
  return {};
}

// Writes a temporary file and renames it over name. earlier is the file
// there now, or null when there is none or it is a symbolic link; a write in
// place takes over where the rename cannot keep what that file had.
save_result replace_by_rename(const char* name, std::string_view bytes,
                              const struct stat* earlier) {
  temporary_file file;
  const int create_error = create_temporary(name, file);
  if (create_error != 0) {
    if (earlier != nullptr && (create_error == EACCES || create_error == EPERM))
      return write_in_place(name, bytes);
    return failure(save_status::cannot_create, create_error);
  }
  if (earlier != nullptr && !keep_group_and_mode(file.fd, *earlier)) {
    discard(file);
    return write_in_place(name, bytes);
  }
  if (!write_all(file.fd, bytes) || !flush_to_disk(file.fd)) {
    discard(file);
    return failure(save_status::cannot_write, errno);
  }
  {
    const termination_held held;
    const int link_error = file.name.empty() ? link_temporary(name, file) : 0;
    if (link_error != 0) {
      discard(file);
      return failure(save_status::cannot_write, link_error);
    }
    if (std::rename(file.name.c_str(), name) != 0) {
      const int rename_error = errno;
      discard(file);
      // A file with something mounted on it cannot be renamed over.
      if (rename_error == EBUSY && earlier != nullptr)
        return write_in_place(name, bytes);
      return failure(save_status::cannot_write, rename_error);
    }
    remove_nothing_on_termination();
  }
  // The bytes are on the disk already; a close cannot lose them any more.
  close(file.fd);
  if (!flush_folder(name))
    return failure(save_status::cannot_write, errno);
  return {};
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  // One write of the system moves at most a little under 2 GiB.
  constexpr std::size_t most_per_write = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const ssize_t n =
        write(fd, bytes.data(), std::min(bytes.size(), most_per_write));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

save_result save_output(const char* name, std::string_view bytes) {
  struct stat earlier {};
  if (lstat(name, &earlier) != 0) {
    if (errno != ENOENT)
      return failure(save_status::cannot_create, errno);
    return replace_by_rename(name, bytes, nullptr);
  }
  // The link itself is replaced, never its target.
  if (S_ISLNK(earlier.st_mode))
    return replace_by_rename(name, bytes, nullptr);
  // Refused without being opened, so a FIFO cannot block the run.
  if (!S_ISREG(earlier.st_mode))
    return {save_status::cannot_create, special_kind(earlier.st_mode)};
  // Opened directly, a write-protected output refused the run; replaced
  // through a rename it would not, so the protection is honoured here.
  if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0)
    return failure(save_status::cannot_create, errno);
  // A rename would part the name from the file's other links, and give a
  // file of another user to this one.
  if (earlier.st_nlink > 1 || earlier.st_uid != geteuid())
    return write_in_place(name, bytes);
  return replace_by_rename(name, bytes, &earlier);
}

#endif

}  // namespace dlextract
