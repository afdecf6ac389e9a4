#include "fieldmend/table_file.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "common/utf8_io.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h comes first.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#endif

namespace fieldmend {
namespace {

// What the file at path is, judged before it is opened, so that no device
// is opened at all.
open_status status_before_open(const char* path) {
  std::error_code error;
  const auto type =
      std::filesystem::status(kit::path_from_utf8(path), error).type();
  if (type == std::filesystem::file_type::directory)
    return open_status::cannot_open;
  if (!error && type != std::filesystem::file_type::regular)
    return open_status::not_a_regular_file;
  return open_status::ok;
}

// What one attempt to lock the table came to: unsupported where the file
// system keeps no locks.
enum class lock_try { taken, busy, unsupported };

#if defined(_WIN32)

// The C runtime counts in unsigned int; pieces stay well below its limit.
constexpr std::size_t largest_piece = std::size_t{1} << 30;

int open_descriptor(const char* path, table_access access) {
  const int mode = access == table_access::read_write ? _O_RDWR : _O_RDONLY;
  return _wopen(kit::path_from_utf8(path).c_str(),
                mode | _O_BINARY | _O_NOINHERIT);
}

open_status type_of_open(int descriptor) {
  struct _stat64 status {};
  if (_fstat64(descriptor, &status) != 0)
    return open_status::cannot_open;
  if ((status.st_mode & _S_IFMT) == _S_IFDIR)
    return open_status::cannot_open;
  if ((status.st_mode & _S_IFMT) != _S_IFREG)
    return open_status::not_a_regular_file;
  return open_status::ok;
}

long read_piece(int descriptor, std::int64_t offset, char* bytes,
                std::size_t size) {
  if (_lseeki64(descriptor, offset, SEEK_SET) != offset)
    return -1;
  const auto piece = size < largest_piece ? size : largest_piece;
  return _read(descriptor, bytes, static_cast<unsigned int>(piece));
}

long write_piece(int descriptor, std::int64_t offset, const char* bytes,
                 std::size_t size) {
  if (_lseeki64(descriptor, offset, SEEK_SET) != offset)
    return -1;
  const auto piece = size < largest_piece ? size : largest_piece;
  return _write(descriptor, bytes, static_cast<unsigned int>(piece));
}

bool flush_descriptor(int descriptor) { return _commit(descriptor) == 0; }

// While the C runtime holds the table open without sharing the right to
// delete it, Windows programs cannot remove it or rename another file over
// it; programs of other systems that reach the same files still can.
bool named_by(int descriptor, const char* path) {
  const auto open_file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  const HANDLE named =
      CreateFileW(kit::path_from_utf8(path).c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  const bool same = GetFileInformationByHandle(open_file, &first) != 0 &&
                    GetFileInformationByHandle(named, &second) != 0 &&
                    first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
                    first.nFileIndexHigh == second.nFileIndexHigh &&
                    first.nFileIndexLow == second.nFileIndexLow;
  CloseHandle(named);
  return same;
}

// Windows holds locks in ranges of bytes and enforces them: while the lock
// is held, other programs can neither read nor write the table, only this
// handle can. The range covers every byte the file could hold.

lock_try try_lock(int descriptor) {
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  OVERLAPPED from_start{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                 MAXDWORD, MAXDWORD, &from_start) != 0) {
    return lock_try::taken;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? lock_try::busy
                                                : lock_try::unsupported;
}

// Windows may give up the locks of a closed handle only some time later.
void unlock(int descriptor) {
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  OVERLAPPED from_start{};
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &from_start);
}

void pause_briefly() { Sleep(50); }

bool close_descriptor(int descriptor) { return _close(descriptor) == 0; }

#else

int open_descriptor(const char* path, table_access access) {
  const int mode = access == table_access::read_write ? O_RDWR : O_RDONLY;
  // Should the path turn into a pipe after it was looked at, opening it
  // must still not wait for the other end.
  return ::open(path, mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

open_status type_of_open(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode))
    return open_status::cannot_open;
  if (!S_ISREG(status.st_mode))
    return open_status::not_a_regular_file;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1)
    return open_status::cannot_open;
  return open_status::ok;
}

long read_piece(int descriptor, std::int64_t offset, char* bytes,
                std::size_t size) {
  return pread(descriptor, bytes, size, static_cast<off_t>(offset));
}

long write_piece(int descriptor, std::int64_t offset, const char* bytes,
                 std::size_t size) {
  return pwrite(descriptor, bytes, size, static_cast<off_t>(offset));
}

bool flush_descriptor(int descriptor) { return fsync(descriptor) == 0; }

// Another program may have saved its own table under the same name, by
// writing a new file and renaming it over the old one.
bool named_by(int descriptor, const char* path) {
  struct stat open_file {};
  struct stat named {};
  return fstat(descriptor, &open_file) == 0 && stat(path, &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// A record lock of fcntl rather than flock: POSIX has it, network file
// systems carry it to the server, and file servers map the byte-range locks
// of Windows clients onto it. Such locks belong to the process and go with
// the first close of any descriptor of the file, which is harmless here:
// the table is opened once and closed at the end. A length of 0 reaches to
// the end of the file, however long it grows.

lock_try try_lock(int descriptor) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(descriptor, F_SETLK, &whole) == 0)
      return lock_try::taken;
    if (errno != EINTR)
      break;
  }
  return errno == EACCES || errno == EAGAIN ? lock_try::busy
                                            : lock_try::unsupported;
}

// Closing the descriptor gives the lock up at once.
void unlock(int /*descriptor*/) {}

void pause_briefly() {
  const timespec pause{0, 50'000'000};
  nanosleep(&pause, nullptr);
}

bool close_descriptor(int descriptor) { return ::close(descriptor) == 0; }

#endif

}  // namespace

table_file::~table_file() { close(); }

open_status table_file::open(const char* path, table_access access) {
  const open_status before = status_before_open(path);
  if (before != open_status::ok)
    return before;
  descriptor_ = open_descriptor(path, access);
  if (descriptor_ < 0)
    return open_status::cannot_open;
  path_ = path;
  const open_status type = type_of_open(descriptor_);
  if (type != open_status::ok)
    close();
  return type;
}

read_result table_file::read_at(std::int64_t offset, char* bytes,
                                std::size_t size) {
  read_result result;
  while (result.count < size) {
    const long n = read_piece(descriptor_,
                              offset + static_cast<std::int64_t>(result.count),
                              bytes + result.count, size - result.count);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      result.failed = true;
      break;
    }
    result.count += static_cast<std::size_t>(n);
  }
  return result;
}

bool table_file::write_at(std::int64_t offset, const char* bytes,
                          std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const long n =
        write_piece(descriptor_, offset + static_cast<std::int64_t>(done),
                    bytes + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that makes no progress would make none the next time either.
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool table_file::flush() { return flush_descriptor(descriptor_); }

bool table_file::still_at_path() { return named_by(descriptor_, path_); }

bool table_file::lock() {
  const auto give_up = std::chrono::steady_clock::now() + lock_wait;
  for (;;) {
    switch (try_lock(descriptor_)) {
      case lock_try::taken:
        locked_ = true;
        return true;
      case lock_try::unsupported:
        return true;
      case lock_try::busy:
        break;
    }
    if (std::chrono::steady_clock::now() >= give_up)
      return false;
    pause_briefly();
  }
}

bool table_file::close() {
  if (descriptor_ < 0)
    return true;
  if (locked_)
    unlock(descriptor_);
  locked_ = false;
  const bool closed = close_descriptor(descriptor_);
  descriptor_ = -1;
  return closed;
}

}  // namespace fieldmend
