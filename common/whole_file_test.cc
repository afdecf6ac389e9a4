#include "common/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace kit {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("whole_file_" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string make(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  fs::path dir_;
};

TEST_F(WholeFile, LoadsEveryByteAndAddsOneNul) {
  const std::string bytes("a\0b\r\n\xFF", 6);
  const whole_file f = read_whole_file(make("in.txt", bytes).c_str());
  ASSERT_EQ(f.status, load_status::ok);
  ASSERT_EQ(f.size, bytes.size());
  EXPECT_EQ(std::string(f.text.get(), f.size), bytes);
  EXPECT_EQ(f.text[f.size], '\0');
}

TEST_F(WholeFile, ReportsEachFailure) {
  EXPECT_EQ(read_whole_file((dir_ / "missing").string().c_str()).status,
            load_status::cannot_open);
  EXPECT_EQ(read_whole_file(dir_.string().c_str()).status,
            load_status::cannot_open);
  EXPECT_EQ(read_whole_file(make("empty", "").c_str()).status,
            load_status::empty);
#if !defined(_WIN32)
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_whole_file(fifo.c_str()).status, load_status::cannot_seek);
#endif
}

}  // namespace
}  // namespace kit
