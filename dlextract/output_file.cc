#include "dlextract/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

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
constexpr int creation_attempts = 64;
constexpr std::size_t random_length = 6;

#if defined(_WIN32)

bool writable(const char* name) {
  return _waccess(kit::path_from_utf8(name).c_str(), 2) == 0;
}

int process_id() { return _getpid(); }

int create_exclusive(const std::string& name) {
  return _wopen(kit::path_from_utf8(name.c_str()).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

std::FILE* stream_of(int fd) { return _fdopen(fd, "wb"); }

void close_descriptor(int fd) { static_cast<void>(_close(fd)); }

bool separator(char c) { return c == '/' || c == '\\' || c == ':'; }

// A plain rename refuses to replace an existing file here.
bool replace(const std::string& from, const char* to) {
  return MoveFileExW(kit::path_from_utf8(from.c_str()).c_str(),
                     kit::path_from_utf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

bool writable(const char* name) { return access(name, W_OK) == 0; }

int process_id() { return static_cast<int>(getpid()); }

// Mode 0666 less the umask: what the output got when it was opened with
// fopen directly.
int create_exclusive(const std::string& name) {
  return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::FILE* stream_of(int fd) { return fdopen(fd, "wb"); }

void close_descriptor(int fd) { static_cast<void>(close(fd)); }

bool separator(char c) { return c == '/'; }

bool replace(const std::string& from, const char* to) {
  return std::rename(from.c_str(), to) == 0;
}

#endif

enum class target_kind { replaceable, special, unreachable, write_protected };

// A symbolic link is replaceable whatever it points to: the rename replaces
// the link, never its target. A special file is refused without being
// opened, so a FIFO cannot block the run.
target_kind inspect_target(const char* name) {
  std::error_code ec;
  const fs::file_status status =
      fs::symlink_status(kit::path_from_utf8(name), ec);
  if (status.type() == fs::file_type::not_found || fs::is_symlink(status))
    return target_kind::replaceable;
  // Too long, or in a directory that may not be searched: a name that could
  // not be looked at could not be created either.
  if (ec)
    return target_kind::unreachable;
  if (!fs::is_regular_file(status))
    return target_kind::special;
  // Opened directly, a write-protected output refused the run; replaced
  // through a rename it would not, so the protection is honoured here.
  return writable(name) ? target_kind::replaceable
                        : target_kind::write_protected;
}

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

// Creates a new, empty file beside name for this run alone and returns its
// descriptor, or -1; its name goes to temporary.
int create_temporary(const char* name, std::string& temporary) {
  std::uint64_t state =
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(process_id()) << 32U);
  std::string base = name;
  for (int attempt = 0; attempt < creation_attempts; ++attempt) {
    temporary = base;
    temporary += unfinished_mark;
    temporary += random_part(state);
    const int fd = create_exclusive(temporary);
    if (fd >= 0)
      return fd;
    // An output name near the longest a directory entry may have leaves no
    // room for the mark; the program's own name then stands in for it.
    if (errno == ENAMETOOLONG && base == name) {
      base = directory_of(base) + "dlextract";
      continue;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

void remove_file(const std::string& name) {
  // Nothing better is left to do when even the removal fails; the message
  // about the failure already tells the user the output was not replaced.
  std::error_code ignored;
  fs::remove(kit::path_from_utf8(name.c_str()), ignored);
}

}  // namespace

std::string output_name(std::string_view input_path) {
  constexpr std::string_view suffix = ".out";
  std::string name;
  name.reserve(input_path.size() + suffix.size());
  name.append(input_path);
  name.append(suffix);
  return name;
}

bool write_and_close(std::FILE* file, std::string_view bytes) {
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close flushes what stdio still holds, so on a full disk it is often
  // the close, not the write, that fails.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

save_status save_output(const char* name, std::string_view bytes) {
  switch (inspect_target(name)) {
    case target_kind::special:
      return save_status::refused;
    case target_kind::unreachable:
    case target_kind::write_protected:
      return save_status::cannot_create;
    case target_kind::replaceable:
      break;
  }
  std::string temporary;
  const int fd = create_temporary(name, temporary);
  if (fd < 0)
    return save_status::cannot_create;
  std::FILE* file = stream_of(fd);
  if (file == nullptr) {
    close_descriptor(fd);
    remove_file(temporary);
    return save_status::cannot_create;
  }
  if (!write_and_close(file, bytes) || !replace(temporary, name)) {
    remove_file(temporary);
    return save_status::cannot_write;
  }
  return save_status::ok;
}

}  // namespace dlextract
