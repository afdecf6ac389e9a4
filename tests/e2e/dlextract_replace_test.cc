// How dlextract replaces an earlier output: always by a new file renamed
// over the name, which keeps the earlier file's mode and owner and parts
// from its other names. Where the folder refuses the new file or the rename,
// the run fails and the earlier output stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

#if !defined(_WIN32)

constexpr uid_t nobody = 65534;
const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";
const std::string earlier = "an earlier and longer output\n";
const std::string cannot_create =
    "Error: could not create output file page.html.out\n";

// The runs as the unprivileged user are those of "nobody" when the tests run
// as root; otherwise every run is the tester's own.
bool root() { return geteuid() == 0; }

// Makes a file belong to whoever the unprivileged runs are made as.
bool give_to_runner(const scratch_dir& d, const char* name) {
  return !root() || chown(d.file(name).c_str(), nobody, nobody) == 0;
}

struct replace_case {
  const char* label;
  // Prepares the work folder, which holds page.html and an earlier
  // page.html.out; returns why the case cannot be made here, or nullptr.
  std::function<const char*(const scratch_dir&)> prepare;
  bool unprivileged;
  std::string err;
  int status;
  // The permissions of page.html.out afterwards.
  mode_t mode;
  // Entries besides page.html and page.html.out, as entries() shows them.
  std::map<std::string, std::string> others{};
  // Undoes what prepare did that the scratch folder's removal cannot.
  std::function<void(const scratch_dir&)> undo{};
};

TEST(DlextractReplace, ANewFileOrNothing) {
  if (windows_programs())
    GTEST_SKIP() << "links, modes and owners are POSIX matters here";
  const std::string cannot_write =
      "Error: could not write output file page.html.out\n";
  const std::vector<replace_case> cases = {
      {"a hard link to the input: the input keeps its text",
       [](const scratch_dir& d) -> const char* {
         std::filesystem::remove(d.file("page.html.out"));
         return link(d.file("page.html").c_str(),
                     d.file("page.html.out").c_str()) == 0
                    ? nullptr
                    : "no hard links here";
       },
       false, "", 0, 0644},
      {"a hard link elsewhere: that name keeps the earlier text",
       [](const scratch_dir& d) -> const char* {
         return link(d.file("page.html.out").c_str(),
                     d.file("copy.out").c_str()) == 0
                    ? nullptr
                    : "no hard links here";
       },
       false,
       "",
       0,
       0644,
       {{"copy.out", "file:" + earlier}}},
      {"mode 600 kept on the renamed file",
       [](const scratch_dir& d) -> const char* {
         chmod(d.file("page.html.out").c_str(), 0600);
         return nullptr;
       },
       false, "", 0, 0600},
      {"a folder that takes no new file, as the unprivileged user",
       [](const scratch_dir& d) -> const char* {
         if (!give_to_runner(d, "page.html.out"))
           return "cannot give the file away";
         chmod(d.path().c_str(), 0555);
         return nullptr;
       },
       true, cannot_create + "Reason: Permission denied\n", 1, 0644},
      {"a sticky folder, the user's own file: renamed",
       [](const scratch_dir& d) -> const char* {
         if (!give_to_runner(d, "page.html.out"))
           return "cannot give the file away";
         chmod(d.path().c_str(), 01777);
         return nullptr;
       },
       true, "", 0, 0644},
      {"a sticky folder, another user's file writable by all",
       [](const scratch_dir& d) -> const char* {
         if (!root())
           return "only root can give a file to another user";
         chmod(d.file("page.html.out").c_str(), 0666);
         chmod(d.path().c_str(), 01777);
         return nullptr;
       },
       true, cannot_write + "Reason: Operation not permitted\n", 1, 0666},
      {"a write-protected file, as the unprivileged user",
       [](const scratch_dir& d) -> const char* {
         if (!give_to_runner(d, "page.html.out"))
           return "cannot give the file away";
         chmod(d.file("page.html.out").c_str(), 0444);
         chmod(d.path().c_str(), 0777);
         return nullptr;
       },
       true, cannot_create + "Reason: Permission denied\n", 1, 0444},
      {"a file mounted on the output name",
       [](const scratch_dir& d) -> const char* {
         if (!root())
           return "mounting needs root";
         kit::testing::write_file(d.file("mounted"), earlier);
         return mount(d.file("mounted").c_str(),
                      d.file("page.html.out").c_str(), nullptr, MS_BIND,
                      nullptr) == 0
                    ? nullptr
                    : "cannot bind-mount a file here";
       },
       false,
       cannot_write + "Reason: Device or resource busy\n",
       1,
       0644,
       {{"mounted", "file:" + earlier}},
       [](const scratch_dir& d) { umount(d.file("page.html.out").c_str()); }},
  };
  for (const replace_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label, scratch_place::reachable_by_all);
    if (!dir.reachable())
      GTEST_SKIP() << "no folder that the unprivileged user may enter";
    dir.write("page.html", page);
    dir.write("page.html.out", earlier);
    chmod(dir.file("page.html.out").c_str(), 0644);
    // The link to the program, made before a case closes the folder.
    dir.command("dlextract", {});
    if (const char* why_not = c.prepare(dir); why_not != nullptr) {
      std::cout << "not run here: " << c.label << ": " << why_not << "\n";
      continue;
    }
    struct stat before {};
    ASSERT_EQ(stat(dir.file("page.html.out").c_str(), &before), 0);
    const std::string earlier_text =
        read_file(dir.file("page.html.out")).value_or("");

    const run_result r = dir.run_with("dlextract", {"page.html"},
                                      {.unprivileged = c.unprivileged});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    std::map<std::string, std::string> expected = c.others;
    expected["page.html"] = "file:" + page;
    expected["page.html.out"] =
        "file:" + (c.status == 0 ? std::string("@@Td") : earlier_text);
    EXPECT_EQ(dir.entries(), expected);
    // A saved output is a file of its own; a failed run changed nothing.
    struct stat after {};
    EXPECT_EQ(stat(dir.file("page.html.out").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.status != 0);
    EXPECT_EQ(after.st_nlink, c.status == 0 ? 1u : before.st_nlink);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    struct stat input {};
    EXPECT_EQ(stat(dir.file("page.html").c_str(), &input), 0);
    EXPECT_EQ(input.st_nlink, 1u);
    if (c.undo)
      c.undo(dir);
  }
}

TEST(DlextractReplace, AFolderThatTakesNoNewFileGetsNoNewOutput) {
  if (windows_programs())
    GTEST_SKIP() << "folder permissions are a POSIX matter here";
  scratch_dir dir("no new file", scratch_place::reachable_by_all);
  if (!dir.reachable())
    GTEST_SKIP() << "no folder that the unprivileged user may enter";
  dir.write("page.html", page);
  dir.command("dlextract", {});
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const run_result r =
      dir.run_with("dlextract", {"page.html"}, {.unprivileged = true});
  EXPECT_EQ(r.err, cannot_create + "Reason: Permission denied\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      dir.entries(),
      (std::map<std::string, std::string>{{"page.html", "file:" + page}}));
}

#endif

}  // namespace
}  // namespace kit::testing
