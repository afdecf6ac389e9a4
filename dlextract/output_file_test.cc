#include "dlextract/output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/cli_runner.h"

namespace dlextract {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class OutputFile : public ::testing::Test {
 protected:
  static std::string content(const fs::path& path) {
    return kit::testing::read_file(path).value_or("");
  }

  // Every name in the directory: a temporary file left behind shows here.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      found.insert(entry.path().filename().string());
    return found;
  }

  kit::testing::scratch_dir scratch_{"output_file"};
  const fs::path dir_ = scratch_.path();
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
  EXPECT_EQ(names(), std::set<std::string>{"page.html.out"});
}

TEST_F(OutputFile, WritesAnEmptyFile) {
  const fs::path name = dir_ / "empty.out";
  EXPECT_EQ(save_output(name.string().c_str(), ""), save_status::ok);
  ASSERT_TRUE(fs::exists(name));
  EXPECT_EQ(fs::file_size(name), 0u);
  EXPECT_EQ(names(), std::set<std::string>{"empty.out"});
}

TEST_F(OutputFile, NameAtTheLongestADirectoryEntryMayHave) {
  const std::string base(251, 'n');
  const fs::path name = dir_ / (base + ".out");
  ASSERT_EQ(name.filename().string().size(), 255u);
  EXPECT_EQ(save_output(name.string().c_str(), "x"), save_status::ok);
  EXPECT_EQ(content(name), "x");
  EXPECT_EQ(names(), std::set<std::string>{base + ".out"});
}

TEST_F(OutputFile, ReportsANameThatCannotBeCreated) {
  EXPECT_EQ(save_output((dir_ / "missing" / "x.out").string().c_str(), "x"),
            save_status::cannot_create);
  EXPECT_TRUE(names().empty());
}

TEST_F(OutputFile, RefusesADirectoryAndLeavesItAlone) {
  const fs::path name = dir_ / "taken.out";
  fs::create_directory(name);
  std::ofstream(name / "inside", std::ios::binary) << "kept";
  EXPECT_EQ(save_output(name.string().c_str(), "x"), save_status::refused);
  EXPECT_TRUE(fs::is_directory(name));
  EXPECT_EQ(content(name / "inside"), "kept");
  EXPECT_EQ(names(), std::set<std::string>{"taken.out"});
}

#if !defined(_WIN32)
TEST_F(OutputFile, RefusesAFifoWithoutOpeningIt) {
  const fs::path name = dir_ / "pipe.out";
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  // Opening it for writing would wait here for a reader that never comes.
  EXPECT_EQ(save_output(name.c_str(), "x"), save_status::refused);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(name)));
  EXPECT_EQ(names(), std::set<std::string>{"pipe.out"});
}

TEST_F(OutputFile, ReplacesASymbolicLinkAndNeverWritesItsTarget) {
  const struct {
    const char* label;
    const char* target;  // relative to the directory
  } cases[] = {
      {"to a file", "other.txt"}, {"to a directory", "folder"},
      {"to a FIFO", "pipe"},      {"dangling", "missing"},
      {"to itself", "page.out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "other.txt", std::ios::binary) << "precious";
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const fs::path name = dir_ / "page.out";
    fs::create_symlink(c.target, name);

    EXPECT_EQ(save_output(name.c_str(), "new"), save_status::ok);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(content(name), "new");
    EXPECT_EQ(content(dir_ / "other.txt"), "precious");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "pipe")));
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "other.txt", "page.out",
                                              "pipe"}));
  }
}

TEST_F(OutputFile, GivesTheModeOfANewlyCreatedFile) {
  const mode_t saved = umask(027);
  const fs::path fresh = dir_ / "fresh.out";
  const fs::path earlier = dir_ / "earlier.out";
  std::ofstream(earlier, std::ios::binary) << "old";
  ASSERT_EQ(chmod(earlier.c_str(), 0604), 0);
  EXPECT_EQ(save_output(fresh.c_str(), "x"), save_status::ok);
  EXPECT_EQ(save_output(earlier.c_str(), "x"), save_status::ok);
  umask(saved);
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(earlier.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The superuser may write every file, so for it the save runs in a child
// that has given up its privileges for those of "nobody".
save_status save_unprivileged(const fs::path& name, std::string_view bytes) {
  if (geteuid() != 0)
    return save_output(name.c_str(), bytes);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(100);
    _exit(static_cast<int>(save_output(name.c_str(), bytes)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100);
  return static_cast<save_status>(WEXITSTATUS(status));
}

TEST_F(OutputFile, KeepsAWriteProtectedFile) {
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const fs::path name = dir_ / "kept.out";
  std::ofstream(name, std::ios::binary) << "old";
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  EXPECT_EQ(save_unprivileged(name, "x"), save_status::cannot_create);
  EXPECT_EQ(content(name), "old");
  EXPECT_EQ(names(), std::set<std::string>{"kept.out"});
}
#endif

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
