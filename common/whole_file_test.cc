/*
 * Tests loading a file into memory, the failure reported for input that cannot be loaded, and the
 * message line for each failure. Tests on real files write them through the WholeFile fixture into
 * a scratch directory. Read errors are hard to provoke on a real disk, so with glibc a custom
 * stream over failing_source supplies them to read_open_file directly.
 */
#include "common/whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include "common/large_buffer.h"
#include "tests/support/cli_runner.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// scratch_ must stay declared before dir_: members are initialized in declaration order, and dir_
// is read from scratch_.
class WholeFile : public ::testing::Test {
 protected:
  std::string make(const std::string& name, const std::string& bytes) {
    scratch_.write(name, bytes);
    return scratch_.file(name).string();
  }

  testing::scratch_dir scratch_{"whole_file"};
  const fs::path dir_ = scratch_.path();
};

// Bytes that differ from their neighbours at every offset, so that a part
// read to the wrong place shows.
std::string numbered_bytes(std::size_t size) {
  // Each byte is the top eight bits of a 64-bit product that wraps around, so the content depends
  // on the offset alone and is the same in every run.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 0x9E3779B97F4A7C15U) >> 56);
  return bytes;
}

TEST_F(WholeFile, LoadsEveryByteAndAddsOneNul) {
  // The buffer holds the bytes and the NUL; from large_buffer_minimum on it
  // starts on a large-page boundary, so that it can be given large pages.
  const struct {
    // The buffer needs one byte more than the file, which puts the boundary one below the minimum:
    // large_buffer_minimum - 2 bytes ask for large_buffer_minimum - 1 and stay small, while one
    // byte more reaches the minimum exactly. The first case holds a NUL, a CR LF pair and a byte
    // above 0x7F, so text-mode translation or a stop at the NUL would show.
    std::string bytes;
    bool large;
  } cases[] = {
      {std::string("a\0b\r\n\xFF", 6), false},
      {numbered_bytes(large_buffer_minimum - 2), false},
      {numbered_bytes(large_buffer_minimum - 1), true},
      {numbered_bytes(large_buffer_minimum + large_page_size / 2 + 3), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytes.size() << " bytes");
    const whole_file f = read_whole_file(make("in.txt", c.bytes).c_str());
    // These two are assertions because the lines below read f.text up to f.size, which needs a
    // loaded buffer of the expected length.
    ASSERT_EQ(f.status, load_status::ok);
    ASSERT_EQ(f.size, c.bytes.size());
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), f.text.get()));
    EXPECT_EQ(f.text[f.size], '\0');
    if (c.large) {
      EXPECT_EQ(
          reinterpret_cast<std::uintptr_t>(f.text.get()) % large_page_size, 0U);
    }
  }
}

TEST_F(WholeFile, ReportsEachFailure) {
  EXPECT_EQ(read_whole_file((dir_ / "missing").string().c_str()).status,
            load_status::cannot_open);
  EXPECT_EQ(read_whole_file(dir_.string().c_str()).status,
            load_status::cannot_open);
  EXPECT_EQ(read_whole_file(make("empty", "").c_str()).status,
            load_status::empty);
#if !defined(_WIN32)
  // No writer ever opens this FIFO, so a load that tried to open it would hang the test;
  // read_whole_file has to decide from the file type first.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_whole_file(fifo.c_str()).status, load_status::cannot_seek);
#endif
}

TEST(WriteLoadFailure, WritesOneLinePerFailure) {
  const struct {
    load_status status;
    const char* line;
  } cases[] = {
      {load_status::cannot_open, "Error: could not open input file in.txt\n"},
      {load_status::cannot_seek, "Error: could not seek to end of file\n"},
      {load_status::empty, "Error: Input file is empty.\n"},
      {load_status::no_memory, "Error: could not allocate space for input\n"},
      {load_status::read_error, "Error: could not read input file in.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The temporary file is no terminal, so the path is written as stored.
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    write_load_failure(err, c.status, "in.txt");
    std::rewind(err);
    // 100 bytes are more than the longest expected line, so extra output after it would be read
    // too and fail the comparison.
    std::string written(100, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), err));
    std::fclose(err);
    EXPECT_EQ(written, c.line);
  }
}

#if defined(__GLIBC__)
// A seekable stream whose reads fail with EIO once fail_at bytes have been
// handed out, as a failing disk does.
struct failing_source {
  std::string bytes;
  std::size_t fail_at;
  std::size_t position = 0;
};

ssize_t read_failing(void* cookie, char* buffer, std::size_t size) {
  auto& source = *static_cast<failing_source*>(cookie);
  // The error comes only once position has reached fail_at. With fail_at 4096, earlier calls hand
  // out 4096 bytes in total and the next one returns -1, so the load has already stored part of
  // the input when it fails.
  if (source.position >= source.fail_at) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, source.fail_at - source.position);
  source.bytes.copy(buffer, n, source.position);
  source.position += n;
  return static_cast<ssize_t>(n);
}

int seek_failing(void* cookie, off64_t* offset, int whence) {
  auto& source = *static_cast<failing_source*>(cookie);
  // SEEK_END counts from the full size, not from fail_at, so the length told is 100000 in all the
  // cases and the failure shows up while reading.
  const off64_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR
                           ? static_cast<off64_t>(source.position)
                           : static_cast<off64_t>(source.bytes.size());
  source.position = static_cast<std::size_t>(base + *offset);
  *offset = static_cast<off64_t>(source.position);
  // The stream learns its new position from *offset, which is why it is written back before the 0
  // that reports success.
  return 0;
}

TEST(ReadOpenFile, ReportsAReadErrorWhereverItComes) {
  const std::string bytes(100000, 'x');
  const struct {
    const char* label;
    std::size_t fail_at;
    load_status status;
  } cases[] = {
      {"at the first byte", 0, load_status::read_error},
      {"after a part", 4096, load_status::read_error},
      {"at the last byte", bytes.size() - 1, load_status::read_error},
      {"never", bytes.size(), load_status::ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The stream keeps a pointer to source, so source has to live until fclose.
    failing_source source{bytes, c.fail_at};
    std::FILE* file = fopencookie(
        &source, "rb", {read_failing, nullptr, seek_failing, nullptr});
    ASSERT_NE(file, nullptr);
    const whole_file f = read_open_file(file);
    std::fclose(file);
    // In the "never" case a read beyond the end would fail as well, but the load asks for no more
    // than the 100000 bytes it was told of and so ends with ok.
    EXPECT_EQ(f.status, c.status);
    if (c.status == load_status::ok) {
      EXPECT_EQ(std::string(f.text.get(), f.size), bytes);
    } else {
      EXPECT_EQ(f.text, nullptr);
      EXPECT_EQ(f.size, 0u);
    }
  }
}
#endif

}  // namespace
}  // namespace kit
