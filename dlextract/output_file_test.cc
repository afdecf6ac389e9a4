#include "dlextract/output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dlextract {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("dlextract_output_" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
};

TEST(OutputName, AppendsOutToPathsOfAnyLength) {
  EXPECT_EQ(output_name("page.html"), "page.html.out");
  EXPECT_EQ(output_name("-h"), "-h.out");
  EXPECT_EQ(output_name("dir/page"), "dir/page.out");
  const std::string long_path(5000, 'p');
  EXPECT_EQ(output_name(long_path), long_path + ".out");
}

TEST_F(OutputFile, ReplacesAnExistingFileWithExactlyTheBytes) {
  const fs::path name = dir_ / "page.html.out";
  std::ofstream(name, std::ios::binary) << "an older and longer content";
  const std::string bytes = "a\0b\r\n\xFF"s;
  EXPECT_EQ(save_output(name.string().c_str(), bytes), save_status::ok);
  EXPECT_EQ(content(name), bytes);
}

TEST_F(OutputFile, WritesAnEmptyFile) {
  const fs::path name = dir_ / "empty.out";
  EXPECT_EQ(save_output(name.string().c_str(), ""), save_status::ok);
  ASSERT_TRUE(fs::exists(name));
  EXPECT_EQ(fs::file_size(name), 0u);
}

TEST_F(OutputFile, ReportsANameThatCannotBeCreated) {
  const fs::path name = dir_ / "taken.out";
  fs::create_directory(name);
  EXPECT_EQ(save_output(name.string().c_str(), "x"),
            save_status::cannot_create);
  EXPECT_TRUE(fs::is_directory(name));
  EXPECT_EQ(save_output((dir_ / "missing" / "x.out").string().c_str(), "x"),
            save_status::cannot_create);
}

TEST(WriteAndClose, ReportsAStreamThatCannotBeWritten) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full on this system";
  EXPECT_FALSE(write_and_close(full, "a few bytes"));
  full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(write_and_close(full, std::string(1 << 20, 'x')));
}

TEST(WriteAndClose, SucceedsOnAWritableStream) {
  std::FILE* sink = std::fopen(
#if defined(_WIN32)
      "NUL",
#else
      "/dev/null",
#endif
      "wb");
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(write_and_close(sink, std::string(1 << 20, 'x')));
}

}  // namespace
}  // namespace dlextract
