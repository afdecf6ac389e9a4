/*
 * Saves real files in a scratch folder and checks the status returned, what the output name holds
 * afterwards and which names the folder holds, so that a temporary file left behind is noticed.
 * Outside Windows the tests go on to FIFOs, symbolic links, permissions and ownership, and to
 * write_all on descriptors opened here. File permissions do not hold back the superuser, so saves
 * that depend on a refusal go through save_unprivileged, which forks a child with fewer rights
 * when the tests run as root. Cases that the system or the user cannot set up are skipped or
 * reported as not run.
 */
#include "dlextract/output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <vector>
#endif

#include "tests/support/cli_runner.h"

namespace dlextract {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class OutputFile : public ::testing::Test {
 protected:
  // Gives an empty string when read_file has no value, which is also what an empty file gives; a
  // test that expects an empty file has to check that it exists.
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

  // Reachable by all: some cases save as the unprivileged user.
  kit::testing::scratch_dir scratch_{
      "output_file", kit::testing::scratch_place::reachable_by_all};
  // Stays below scratch_, because members are initialised in the order of their declaration and
  // this one reads scratch_.
  const fs::path dir_ = scratch_.path();
};

TEST(OutputName, AppendsOutToPathsOfAnyLength) {
  EXPECT_EQ(output_name("page.html"), "page.html.out");
  EXPECT_EQ(output_name("-h"), "-h.out");
  EXPECT_EQ(output_name("dir/page"), "dir/page.out");
  // Longer than the 4096 bytes Linux allows for a path; nothing is opened here, only the string is
  // built.
  const std::string long_path(5000, 'p');
  EXPECT_EQ(output_name(long_path), long_path + ".out");
}

TEST_F(OutputFile, ReplacesAnExistingFileWithExactlyTheBytes) {
  const fs::path name = dir_ / "page.html.out";
  // At 27 bytes this is longer than the 6 that replace it, so a file overwritten in place without
  // being cut would show a leftover tail.
  std::ofstream(name, std::ios::binary) << "an older and longer content";
  // The NUL would end a C string early, and the line end would change in a file opened in text
  // mode.
  const std::string bytes = "a\0b\r\n\xFF"s;
  EXPECT_EQ(save_output(name.string().c_str(), bytes).status, save_status::ok);
  EXPECT_EQ(content(name), bytes);
  EXPECT_EQ(names(), std::set<std::string>{"page.html.out"});
}

TEST_F(OutputFile, WritesAnEmptyFile) {
  const fs::path name = dir_ / "empty.out";
  // With no bytes write_all returns true without a single write, and the new file is still renamed
  // over the name.
  EXPECT_EQ(save_output(name.string().c_str(), "").status, save_status::ok);
  ASSERT_TRUE(fs::exists(name));
  EXPECT_EQ(fs::file_size(name), 0u);
  EXPECT_EQ(names(), std::set<std::string>{"empty.out"});
}

TEST_F(OutputFile, NameAtTheLongestADirectoryEntryMayHave) {
  // 251 + 4 makes 255 bytes, the usual limit for one folder entry. The mark and the random part
  // would bring a temporary name to 255 + 12 + 6 = 273, so where a named file is needed
  // claim_temporary_name has to fall back to the shorter "dlextract" in the same folder.
  const std::string base(251, 'n');
  const fs::path name = dir_ / (base + ".out");
  ASSERT_EQ(name.filename().string().size(), 255u);
  EXPECT_EQ(save_output(name.string().c_str(), "x").status, save_status::ok);
  EXPECT_EQ(content(name), "x");
  EXPECT_EQ(names(), std::set<std::string>{base + ".out"});
}

TEST_F(OutputFile, ReportsANameThatCannotBeCreated) {
  // The missing folder passes check_earlier, which sees only that nothing is there; the error
  // comes from creating the new file.
  const save_result r =
      save_output((dir_ / "missing" / "x.out").string().c_str(), "x");
  EXPECT_EQ(r.status, save_status::cannot_create);
  EXPECT_EQ(r.reason, "No such file or directory");
  EXPECT_TRUE(names().empty());
}

TEST_F(OutputFile, RefusesADirectoryAndLeavesItAlone) {
  const fs::path name = dir_ / "taken.out";
  fs::create_directory(name);
  // A file inside shows that the folder was left as it was, and not removed and made again. It is
  // absent from names(), which lists only the top level.
  std::ofstream(name / "inside", std::ios::binary) << "kept";
  const save_result r = save_output(name.string().c_str(), "x");
  EXPECT_EQ(r.status, save_status::cannot_create);
  EXPECT_EQ(r.reason, "Is a directory");
  EXPECT_TRUE(fs::is_directory(name));
  EXPECT_EQ(content(name / "inside"), "kept");
  EXPECT_EQ(names(), std::set<std::string>{"taken.out"});
}

#if !defined(_WIN32)
TEST_F(OutputFile, RefusesAFifoWithoutOpeningIt) {
  const fs::path name = dir_ / "pipe.out";
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  // Opening it for writing would wait here for a reader that never comes.
  const save_result r = save_output(name.c_str(), "x");
  EXPECT_EQ(r.status, save_status::cannot_create);
  EXPECT_EQ(r.reason, "Is a FIFO");
  // Looks at the type alone; reading the pipe's content could block just as opening it for writing
  // would.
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
    // Each round needs a fresh folder, since the save before it turned page.out into a regular
    // file and a link cannot be created over an existing name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "other.txt", std::ios::binary) << "precious";
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    const fs::path name = dir_ / "page.out";
    // The target is resolved from the link's own folder. In the last case the link names itself,
    // so a save that followed it could never reach a file.
    fs::create_symlink(c.target, name);

    EXPECT_EQ(save_output(name.c_str(), "new").status, save_status::ok);
    // symlink_status does not follow links, so a link still in place fails here even when its
    // target is a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(content(name), "new");
    EXPECT_EQ(content(dir_ / "other.txt"), "precious");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "pipe")));
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "other.txt", "page.out",
                                              "pipe"}));
  }
}

// Describes the entry itself, not what a link points to. A failed lstat is recorded as a test
// failure and the caller goes on.
struct stat stat_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(OutputFile, KeepsThePermissionsOfAnEarlierFile) {
  const struct {
    const char* label;
    int earlier_mode;  // -1: no earlier file
    mode_t expected;
  } cases[] = {
      {"new file: what the umask leaves", -1, 0640},
      {"mode 600", 0600, 0600},
      {"mode 604", 0604, 0604},
      {"mode 755", 0755, 0755},
  };
  // Takes write from the group and everything from others: a new file gets 0666 less 027, which is
  // 0640. The same umask would cut 0755 to 0750 and 0604 to 0600, so those rows pass only if the
  // mode is set apart from the creation.
  const mode_t saved = umask(027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path name = dir_ / "page.out";
    fs::remove(name);
    if (c.earlier_mode >= 0) {
      std::ofstream(name, std::ios::binary) << "old";
      ASSERT_EQ(chmod(name.c_str(), static_cast<mode_t>(c.earlier_mode)), 0);
    }
    EXPECT_EQ(save_output(name.c_str(), "x").status, save_status::ok);
    EXPECT_EQ(stat_of(name).st_mode & 07777, c.expected);
    EXPECT_EQ(content(name), "x");
  }
  // The umask belongs to the whole process, so it is put back for the tests that follow.
  umask(saved);
  EXPECT_EQ(names(), std::set<std::string>{"page.out"});
}

// Serves below as a user id and as a group id.
constexpr uid_t nobody = 65534;

// The superuser may write every file, so for it the save runs in a child
// that has given up its privileges for those of "nobody".
save_status save_unprivileged(const fs::path& name, std::string_view bytes) {
  // Without root the current user is already bound by file permissions, so no child is needed.
  if (geteuid() != 0)
    return save_output(name.c_str(), bytes).status;
  const pid_t child = fork();
  if (child == 0) {
    // setuid comes last because it gives up the privilege the other two calls need. The extra
    // groups are dropped too, or the child might still reach files through one of root's groups.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
        setuid(nobody) != 0)
      _exit(100);
    // The status travels as the exit code, whose values 0 to 2 stay clear of the 100 that reports
    // a failed setup. _exit skips the exit handlers and buffered output that the child copied from
    // the test process.
    _exit(static_cast<int>(save_output(name.c_str(), bytes).status));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100);
  return static_cast<save_status>(WEXITSTATUS(status));
}

TEST_F(OutputFile, KeepsAWriteProtectedFile) {
  if (!scratch_.reachable())
    GTEST_SKIP() << "no folder that the unprivileged user may enter";
  // The folder lets anyone create and rename files, so the refusal can only come from the file's
  // own mode. A rename asks for no right to the file it replaces, which is why save_output has to
  // check that itself.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const fs::path name = dir_ / "kept.out";
  std::ofstream(name, std::ios::binary) << "old";
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  EXPECT_EQ(save_unprivileged(name, "x"), save_status::cannot_create);
  EXPECT_EQ(content(name), "old");
  EXPECT_EQ(names(), std::set<std::string>{"kept.out"});
}

// Who the new file belongs to afterwards: the earlier file's owner (or
// group), or the user who saved.
enum class holder { earlier, saver };

// The output is always a new file: it takes over the earlier file's owner,
// group and mode where the saver may give them, and never opens the text to
// a group the earlier file was not open to. Where the folder refuses the new
// file or its rename, the earlier file stays as it was.
struct earlier_file_case {
  const char* label;
  // Sets up the folder and the earlier page.out; returns why the case
  // cannot be made here, or nullptr.
  std::function<const char*(const fs::path& dir)> prepare;
  // Saves through save_unprivileged: as nobody when the tests run as root, otherwise as the
  // current user.
  bool unprivileged;
  save_status status;
  holder owner;
  holder group;
  mode_t mode;  // of page.out afterwards
};

TEST_F(OutputFile, ANewFileTakesOverWhatTheEarlierOneHad) {
  if (!scratch_.reachable())
    GTEST_SKIP() << "no folder that the unprivileged user may enter";
  const bool root = geteuid() == 0;
  const char* only_root = "only root can give a file to another user";
  // Writes the earlier page.out with its owner, group and mode.
  const auto earlier = [root](const fs::path& file, uid_t uid, gid_t gid,
                              mode_t mode) {
    std::ofstream(file, std::ios::binary) << "an earlier and longer output";
    // chown goes first, since changing the owner may clear the set-user-ID and set-group-ID bits
    // that some cases ask for. Without root the ids are ignored and the file stays with the
    // current user.
    return (!root || chown(file.c_str(), uid, gid) == 0) &&
           chmod(file.c_str(), mode) == 0;
  };
  const std::vector<earlier_file_case> cases = {
      {"a second link: parted, the other name keeps the earlier text",
       [&](const fs::path& d) -> const char* {
         earlier(d / "page.out", 0, 0, 0640);
         // The rename replaces only page.out, so the second name goes on holding the earlier file
         // and its text.
         fs::create_hard_link(d / "page.out", d / "second name");
         return nullptr;
       },
       false, save_status::ok, holder::earlier, holder::earlier, 0640},
      {"another user's file, saved by root: its owner and group kept",
       [&](const fs::path& d) -> const char* {
         return root && earlier(d / "page.out", nobody, nobody, 0640)
                    ? nullptr
                    : only_root;
       },
       false, save_status::ok, holder::earlier, holder::earlier, 0640},
      {"a group the saver is not in: the group's permissions dropped",
       [&](const fs::path& d) -> const char* {
         // The saver owns the file but cannot give the new one to group 0. Dropping the
         // set-group-ID bit and the group's permissions turns 02664 into 0604.
         return root && earlier(d / "page.out", nobody, 0, 02664) ? nullptr
                                                                  : only_root;
       },
       true, save_status::ok, holder::earlier, holder::saver, 0604},
      {"another user's file writable by all: the saver's now",
       [&](const fs::path& d) -> const char* {
         // Neither owner nor group can be kept here: 04666 loses the set-user-ID bit for the one
         // and the group's permissions for the other, which leaves 0606.
         return root && earlier(d / "page.out", 0, 0, 04666) ? nullptr
                                                             : only_root;
       },
       true, save_status::ok, holder::saver, holder::saver, 0606},
      {"the same in a sticky folder, which refuses the rename",
       [&](const fs::path& d) -> const char* {
         // In a sticky folder only the owner of an entry or of the folder, or root, may replace
         // that entry. The new file can still be made there, so the save fails as late as the
         // rename and has to remove it again.
         chmod(d.c_str(), 01777);
         return root && earlier(d / "page.out", 0, 0, 0666) ? nullptr
                                                            : only_root;
       },
       true, save_status::cannot_write, holder::earlier, holder::earlier, 0666},
      {"a folder that refuses new files",
       [&](const fs::path& d) -> const char* {
         earlier(d / "page.out", nobody, nobody, 0644);
         // Comes after the file is written, since the closed folder would refuse that as well. The
         // file itself is writable by its owner, so it passes check_earlier and the refusal is the
         // folder's.
         chmod(d.c_str(), 0555);
         return nullptr;
       },
       true, save_status::cannot_create, holder::earlier, holder::earlier,
       0644},
  };
  for (const earlier_file_case& c : cases) {
    SCOPED_TRACE(c.label);
    // Lets the user running the tests empty the folder whatever mode the case before left on it.
    fs::permissions(dir_, fs::perms(0755));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set apart from the creation, whose mode the umask would cut; nobody needs the right to
    // create files here.
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    if (const char* why_not = c.prepare(dir_); why_not != nullptr) {
      std::cout << "not run here: " << c.label << ": " << why_not << "\n";
      continue;
    }
    const fs::path name = dir_ / "page.out";
    const std::set<std::string> names_before = names();
    const struct stat before = stat_of(name);
    const save_status status = c.unprivileged
                                   ? save_unprivileged(name, "new")
                                   : save_output(name.c_str(), "new").status;
    EXPECT_EQ(status, c.status);
    const struct stat after = stat_of(name);
    const bool saved = c.status == save_status::ok;
    EXPECT_EQ(content(name), saved ? "new" : "an earlier and longer output");
    // A successful save must change the inode number. The new file exists before the earlier one
    // goes, so it cannot have been given the same number.
    EXPECT_EQ(after.st_ino == before.st_ino, !saved);
    // The new file has one name even where the earlier one had two.
    EXPECT_EQ(after.st_nlink, saved ? 1u : before.st_nlink);
    // Without root, save_unprivileged saves as the current user, so the ids expected below are
    // then the test's own.
    const bool as_nobody = c.unprivileged && root;
    EXPECT_EQ(after.st_uid, c.owner == holder::earlier ? before.st_uid
                            : as_nobody                ? nobody
                                                       : geteuid());
    EXPECT_EQ(after.st_gid, c.group == holder::earlier ? before.st_gid
                            : as_nobody                ? nobody
                                                       : getegid());
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(names(), names_before);
    if (fs::exists(dir_ / "second name")) {
      EXPECT_EQ(content(dir_ / "second name"), "an earlier and longer output");
    }
  }
}

TEST_F(OutputFile, ANewFileInAFolderThatRefusesItIsNotCreated) {
  if (!scratch_.reachable())
    GTEST_SKIP() << "no folder that the unprivileged user may enter";
  // With no earlier file there is nothing for check_earlier to refuse, so the failure must come
  // from creating the new one.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(save_unprivileged(dir_ / "page.out", "x"),
            save_status::cannot_create);
  EXPECT_TRUE(names().empty());
}

TEST(WriteAll, ReportsAFileThatCannotBeWritten) {
  // This Linux device fails each write with ENOSPC, as a full disk would.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0)
    GTEST_SKIP() << "no /dev/full on this system";
  EXPECT_FALSE(write_all(full, "a few bytes"));
  // Read before close, which could change errno.
  EXPECT_EQ(errno, ENOSPC);
  close(full);
}

TEST_F(OutputFile, WriteAllWritesEveryByte) {
  const fs::path name = dir_ / "all";
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string bytes(3 << 20, 'x');
  // A NUL 1 MiB into the 3 MiB would end the output early if the bytes were taken for a C string.
  bytes[1 << 20] = '\0';
  EXPECT_TRUE(write_all(fd, bytes));
  close(fd);
  EXPECT_EQ(content(name), bytes);
}
#endif

}  // namespace
}  // namespace dlextract
