// The table file while fieldmend holds it open: reads and writes at given
// offsets, a flush that reaches the disk, whether the path it was opened by
// still names it, and the lock that makes two saves take turns.
//
// The operations on the header region take a table_storage, so tests put a
// table in memory behind it and let any call fail. table_file is the real
// one; it keeps a view of the path it was opened by, which must outlive it.
#ifndef FIELDMEND_TABLE_FILE_H_
#define FIELDMEND_TABLE_FILE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace fieldmend {

struct read_result {
  std::size_t count = 0;  // bytes read
  bool failed = false;    // a read failed; count says how far it came
};

class table_storage {
 public:
  // Reads up to size bytes at offset: fewer only where the file ends.
  virtual read_result read_at(std::int64_t offset, char* bytes,
                              std::size_t size) = 0;
  // Writes size bytes at offset; false when a write failed, after which any
  // part of them may have reached the file.
  virtual bool write_at(std::int64_t offset, const char* bytes,
                        std::size_t size) = 0;
  // Puts what was written on the disk; false when that failed.
  virtual bool flush() = 0;
  // True when the path the file was opened by names this same file still.
  virtual bool still_at_path() = 0;

 protected:
  table_storage() = default;
  ~table_storage() = default;
  table_storage(const table_storage&) = default;
  table_storage& operator=(const table_storage&) = default;
};

// How long a save waits for another program's lock: long enough for a save
// of another run to end, short enough for a person at the console.
inline constexpr std::chrono::milliseconds lock_wait{5000};

enum class open_status {
  ok,
  cannot_open,         // missing, a directory, or not readable (or writable)
  not_a_regular_file,  // a pipe or device, which holds no table
};

enum class table_access { read_only, read_write };

class table_file final : public table_storage {
 public:
  table_file() = default;
  ~table_file();
  table_file(const table_file&) = delete;
  table_file& operator=(const table_file&) = delete;

  // Opens the table at path (UTF-8) without creating or truncating it. With
  // read_write a table that cannot be written is refused even when the user
  // may never save. A pipe or device is refused, and opening never waits
  // for one.
  // Requires: no file is open here; path outlives this object.
  open_status open(const char* path, table_access access);

  read_result read_at(std::int64_t offset, char* bytes,
                      std::size_t size) override;
  bool write_at(std::int64_t offset, const char* bytes,
                std::size_t size) override;
  bool flush() override;
  bool still_at_path() override;

  // Takes an exclusive advisory lock on the whole file, waiting up to
  // lock_wait for another program to give up its lock. False when it is
  // held still; true when it was had, or when the file system keeps no
  // locks, since a save that refused there could never be made. close()
  // gives the lock up.
  // Requires: the file was opened with read_write.
  bool lock();

  // Closes the file; false when the close failed.
  bool close();

 private:
  int descriptor_ = -1;
  const char* path_ = nullptr;
  bool locked_ = false;
};

}  // namespace fieldmend

#endif  // FIELDMEND_TABLE_FILE_H_
