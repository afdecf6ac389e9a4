/*
 * Runs table_file against real files in a scratch directory. One test follows an open table
 * through reads, a write, a flush and a close, then reads the file back by its path to see what
 * arrived. The others check which paths open refuses and when still_at_path stops holding. The
 * pipe and replacement tests are built only off Windows, where mkfifo exists and an open file can
 * be renamed over or removed.
 */
#include "fieldmend/table_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/support/cli_runner.h"

namespace fieldmend {
namespace {

namespace fs = std::filesystem;

class TableFile : public ::testing::Test {
 protected:
  // Keep the result in a variable that outlives the table_file: the file stores only the pointer
  // it is given, and still_at_path reads through it later.
  std::string path(const char* name) const {
    return (scratch_.path() / name).string();
  }
  kit::testing::scratch_dir scratch_{"table_file"};
};

TEST_F(TableFile, ReadsAndWritesAtOffsets) {
  const std::string name = path("t.dbf");
  scratch_.write("t.dbf", "0123456789");
  table_file file;
  ASSERT_EQ(file.open(name.c_str(), table_access::read_write), open_status::ok);
  std::array<char, 16> bytes{};
  read_result read = file.read_at(3, bytes.data(), 4);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(std::string(bytes.data(), read.count), "3456");
  // The end of the file gives fewer bytes, and past it none, with no error.
  read = file.read_at(8, bytes.data(), 16);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(std::string(bytes.data(), read.count), "89");
  read = file.read_at(20, bytes.data(), 16);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.count, 0U);

  // Overwrites "23" in place, so the file keeps its ten bytes.
  EXPECT_TRUE(file.write_at(2, "ab", 2));
  EXPECT_TRUE(file.flush());
  EXPECT_TRUE(file.still_at_path());
  EXPECT_TRUE(file.close());
  EXPECT_EQ(scratch_.read("t.dbf"), "01ab456789");
}

TEST_F(TableFile, RefusesWhatIsNoRegularFile) {
  fs::create_directory(scratch_.path() / "d.dbf");
  struct {
    const char* name;
    table_access access;
    open_status status;
  } cases[] = {
      {"missing.dbf", table_access::read_only, open_status::cannot_open},
      {"missing.dbf", table_access::read_write, open_status::cannot_open},
      {"d.dbf", table_access::read_only, open_status::cannot_open},
      {"d.dbf", table_access::read_write, open_status::cannot_open},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = path(c.name);
    table_file file;
    EXPECT_EQ(file.open(name.c_str(), c.access), c.status);
  }
}

#if !defined(_WIN32)
// A pipe without a writer would hold an open for reading forever.
TEST_F(TableFile, RefusesAPipeWithoutWaiting) {
  const std::string name = path("p.dbf");
  // The type check before opening already refuses the pipe, so no descriptor is made.
  ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
  for (const table_access access :
       {table_access::read_only, table_access::read_write}) {
    table_file file;
    EXPECT_EQ(file.open(name.c_str(), access), open_status::not_a_regular_file);
  }
}

// As an editor saves: a new file renamed over the old one, or the old one
// removed.
TEST_F(TableFile, NoticesThePathNamingAnotherFile) {
  const std::string name = path("t.dbf");
  scratch_.write("t.dbf", "old");
  table_file replaced;
  ASSERT_EQ(replaced.open(name.c_str(), table_access::read_write),
            open_status::ok);
  // Both files exist at once, so they cannot share an inode number, which is what still_at_path
  // compares.
  scratch_.write("new.dbf", "new");
  fs::rename(scratch_.path() / "new.dbf", name);
  EXPECT_FALSE(replaced.still_at_path());

  table_file removed;
  ASSERT_EQ(removed.open(name.c_str(), table_access::read_write),
            open_status::ok);
  EXPECT_TRUE(removed.still_at_path());
  // With the name gone, stat on the path fails, and that alone makes the answer false.
  fs::remove(name);
  EXPECT_FALSE(removed.still_at_path());
}
#endif

}  // namespace
}  // namespace fieldmend
