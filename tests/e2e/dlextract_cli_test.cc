/*
 * Runs the dlextract program on small inputs in scratch folders and checks its messages, its exit
 * status and the files it leaves. The first two tests hand tables of cases to run_cases, while the
 * rest drive scratch_dir themselves because they need links, special files or extreme names. In
 * those, the folder must be fully prepared before the run, and two tests compare a listing taken
 * beforehand with one taken afterwards, so a stray temporary file or a changed neighbour also
 * fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The glossary case shows the whole conversion: "Intro" and "Tail" lie outside the list and
// vanish, <dt><em> in either letter case becomes @@, other tags are dropped, and line ends and
// &amp; stay as they are. Without a list tag the whole text is kept, so "<p>One</p> two" gives
// "One two".
TEST(DlextractCli, ExtractsIntoTheInputPathWithOutAppended) {
  // The s suffix on the literals holding \0 is needed: a plain literal turned into a std::string
  // would end at the first NUL and cut the case short.
  const std::vector<cli_case> cases = {
      {.label = "glossary",
       .args = {"page.html"},
       .files = {{"page.html",
                  "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; "
                  "best\n<DT><EM>Beta</EM>\n<DD>Second\n</DL>Tail"}},
       .after = {{"page.html",
                  "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; "
                  "best\n<DT><EM>Beta</EM>\n<DD>Second\n</DL>Tail"},
                 {"page.html.out",
                  "\n@@Alpha\nFirst &amp; best\n@@Beta\nSecond\n"}}},
      {.label = "no list tags",
       .args = {"p.html"},
       .files = {{"p.html", "<p>One</p> two"}},
       .after = {{"p.html.out", "One two"}}},
      {.label = "empty list gives an empty file",
       .args = {"e.html"},
       .files = {{"e.html", "<DL></DL>"}},
       .after = {{"e.html.out", ""}}},
      {.label = "line ends and NUL bytes pass through",
       .args = {"crlf.html"},
       .files = {{"crlf.html", "<DL>\r\n<dt><em>A</em>\0\r\n</DL>\r\n"s}},
       .after = {{"crlf.html.out", "\r\n@@A\0\r\n"s}}},
      {.label = "existing output replaced",
       .args = {"page.html"},
       .files = {{"page.html", "<DL>new</DL>"},
                 {"page.html.out", "an older and much longer output"}},
       .after = {{"page.html.out", "new"}}},
      {.label = "further arguments ignored",
       .args = {"a.html", "b.html"},
       .files = {{"a.html", "<DL>a</DL>"}, {"b.html", "<DL>b</DL>"}},
       .after = {{"a.html.out", "a"}, {"b.html.out", std::nullopt}}},
      {.label = "hyphen path is a file",
       .args = {"-h"},
       .files = {{"-h", "<DL>h</DL>"}},
       .after = {{"-h.out", "h"}}},
      {.label = "output beside an input in a directory",
       .args = {"sub/page.htm"},
       .directories = {"sub"},
       .files = {{"sub/page.htm", "<dl>x</dl>"}},
       .after = {{"sub/page.htm.out", "x"}, {"page.htm.out", std::nullopt}}},
  };
  run_cases("dlextract", cases);
}

// Empty input is an error, unlike an input whose list is empty, which yields an empty output file.
// The "kept" case requires that emptiness be noticed before the output name is touched.
TEST(DlextractCli, UsageAndErrorsWriteOneLineAndNoOutputFile) {
  const std::vector<cli_case> cases = {
      {.label = "usage", .err = "Usage: ./dlextract input_file\n"},
      {.label = "missing input",
       .args = {"missing.html"},
       .err = "Error: could not open input file missing.html\n",
       .status = 1,
       .after = {{"missing.html.out", std::nullopt}}},
      {.label = "hyphen path without such a file",
       .args = {"-h"},
       .err = "Error: could not open input file -h\n",
       .status = 1,
       .after = {{"-h.out", std::nullopt}}},
      {.label = "directory input",
       .args = {"dir.html"},
       .directories = {"dir.html"},
       .err = "Error: could not open input file dir.html\n",
       .status = 1,
       .after = {{"dir.html.out", std::nullopt}}},
      {.label = "empty input",
       .args = {"empty.html"},
       .files = {{"empty.html", ""}},
       .err = "Error: Input file is empty.\n",
       .status = 1,
       .after = {{"empty.html.out", std::nullopt}}},
      {.label = "empty input leaves an existing output unchanged",
       .args = {"empty.html"},
       .files = {{"empty.html", ""}, {"empty.html.out", "kept"}},
       .err = "Error: Input file is empty.\n",
       .status = 1,
       .after = {{"empty.html.out", "kept"}}},
      {.label = "output name taken by a directory",
       .args = {"page.html"},
       .directories = {"page.html.out"},
       .files = {{"page.html", "<DL>x</DL>"}},
       .err = "Error: could not create output file page.html.out\n"
              "Reason: Is a directory\n",
       .status = 1},
  };
  run_cases("dlextract", cases);
}

// What lies at the output name before the run: a link is replaced by the new
// file and its target never written; a special file is refused without
// being opened, so a FIFO cannot block the run.
struct output_name_case {
  // Also names the scratch folder and appears in the "not run here" message.
  const char* label;
  // False when this system does not let the test make what lies there.
  std::function<bool(const scratch_dir&)> prepare;
  std::string err;
  // Zero also makes the test expect the extracted text at the output name; any other value means
  // the folder must be unchanged.
  int status;
  bool posix_only;  // the emulator sees FIFOs and devices as it likes
};

TEST(DlextractCli, OutputNameHoldingALinkOrASpecialFile) {
  // Extracts to "@@Td": x and y fall outside the list, the opening <dt><em> becomes @@, and the
  // remaining tags disappear.
  const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";
  const std::string refused =
      "Error: could not create output file page.html.out\nReason: ";
  const std::vector<output_name_case> cases = {
      {"FIFO",
       [](const scratch_dir& d) {
         return mkfifo(d.file("page.html.out").c_str(), 0600) == 0;
       },
       refused + "Is a FIFO\n", 1, true},
      {"directory",
       [](const scratch_dir& d) {
         return fs::create_directory(d.file("page.html.out"));
       },
       refused + "Is a directory\n", 1, false},
      {"character device",
       [](const scratch_dir& d) {
         // Making a device node usually needs privileges; without them mknod fails, prepare
         // returns false and the case is skipped.
         return mknod(d.file("page.html.out").c_str(), S_IFCHR | 0666,
                      makedev(1, 3)) == 0;
       },
       refused + "Is a device\n", 1, true},
      {"symlink to another file",
       [](const scratch_dir& d) {
         // Written before the listing is taken, so output sent through the link would replace
         // "precious" and show up as a difference.
         d.write("other.txt", "precious");
         return symlink("other.txt", d.file("page.html.out").c_str()) == 0;
       },
       "", 0, false},
      {"symlink to its own input",
       [](const scratch_dir& d) {
         // Writing through this link would overwrite the page being read; the expected listing
         // still holds the page's original text.
         return symlink("page.html", d.file("page.html.out").c_str()) == 0;
       },
       "", 0, false},
      {"symlink to a FIFO",
       [](const scratch_dir& d) {
         return mkfifo(d.file("pipe").c_str(), 0600) == 0 &&
                symlink("pipe", d.file("page.html.out").c_str()) == 0;
       },
       "", 0, true},
      {"dangling symlink",
       [](const scratch_dir& d) {
         // The target does not exist, so writing through the link would create "nowhere" as an
         // unexpected extra entry.
         return symlink("nowhere", d.file("page.html.out").c_str()) == 0;
       },
       "", 0, false},
  };
  for (const output_name_case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.posix_only && kit::testing::windows_programs())
      continue;
    scratch_dir dir(c.label);
    dir.write("page.html", page);
    // Runs after page.html is written, since one case links to it. A failed preparation skips this
    // case only, and the loop goes on.
    if (!c.prepare(dir)) {
      std::cout << "not run here: " << c.label << "\n";
      continue;
    }
    // Taken after prepare so that it includes what the case put there; on success only the output
    // name's entry may differ.
    std::map<std::string, std::string> expected = dir.entries();
    if (c.status == 0)
      expected["page.html.out"] = "file:@@Td";

    const kit::testing::run_result r = dir.run("dlextract", {"page.html"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, text_stream(c.err));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(dir.entries(), expected);
  }
}

TEST(DlextractCli, OutputNameTooLongForADirectoryEntry) {
  // The input name fits, the output name does not: as before, the output
  // cannot be created, and no temporary file is left either.
  scratch_dir dir("long name");
  // With a usual limit of 255 bytes per name, 252 fits, but adding ".out" makes 256.
  const std::string input(252, 'i');
  dir.write(input, "<DL>x</DL>");
  const auto before = dir.entries();
  const kit::testing::run_result r = dir.run("dlextract", {input});
  const std::string first_line =
      "Error: could not create output file " + input + ".out\n";
  if (windows_programs()) {
    // The reason comes in the emulated system's own words.
    EXPECT_TRUE(r.err.starts_with(text_stream(first_line + "Reason: ")))
        << r.err;
  } else {
    EXPECT_EQ(r.err, first_line + "Reason: File name too long\n");
  }
  EXPECT_EQ(r.status, 1);
  // Equal listings show that neither an output nor a temporary file remains.
  EXPECT_EQ(dir.entries(), before);
}

#if !defined(_WIN32)
// Nothing ever opens the pipe for writing, so an open that waited for a writer would hang the run
// before it could report the failed seek.
TEST(DlextractCli, FifoInputGivesTheSeekMessage) {
  scratch_dir dir("fifo");
  // Must stop the test on failure: without the pipe the run would meet a missing input and give a
  // different error.
  ASSERT_EQ(mkfifo(dir.file("pipe.html").c_str(), 0600), 0);
  const kit::testing::run_result r = dir.run("dlextract", {"pipe.html"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, text_stream("Error: could not seek to end of file\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir.file("pipe.html.out")));
}
#endif

TEST(DlextractCli, InputPathsLongerThanAThousandBytesWork) {
  scratch_dir dir("long path");
  std::string path;
  // Six folder names of 200 bytes plus slashes give 1206 bytes, and "page.html" brings the path to
  // 1215. Each name alone stays within the usual limit, so only the total length is put to the
  // test.
  for (char c : {'a', 'b', 'c', 'd', 'e', 'f'})
    path += std::string(200, c) + "/";
  fs::create_directories(dir.file(path));
  path += "page.html";
  ASSERT_GT(path.size(), 1019u);
  dir.write(path, "x<DL><dt><em>T</em><dd>d</DL>y");
  const kit::testing::run_result r = dir.run("dlextract", {path});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read(path + ".out"), "@@Td");
}

}  // namespace
}  // namespace kit::testing
