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

#include "tests/support/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using kit::testing::scratch_dir;
using kit::testing::text_stream;
using namespace std::string_literals;

struct file_state {
  std::string name;
  std::optional<std::string> bytes;  // nullopt: the file must not exist
};

struct cli_case {
  const char* label;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // written before
  std::vector<std::string> directories;                    // made before
  std::string err;
  int status = 0;
  std::vector<file_state> after;
};

void run_cases(const std::vector<cli_case>& cases) {
  for (const cli_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    for (const std::string& d : c.directories) {
      fs::create_directories(dir.file(d));
    }
    for (const auto& [name, bytes] : c.files)
      dir.write(name, bytes);
    const kit::testing::run_result r = dir.run("dlextract", c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, dir.expected_stream(c.err, "dlextract"));
    EXPECT_EQ(r.status, c.status);
    for (const file_state& f : c.after) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(dir.read(f.name), f.bytes);
    }
  }
}

TEST(DlextractCli, ExtractsIntoTheInputPathWithOutAppended) {
  run_cases({
      {"glossary",
       {"page.html"},
       {{"page.html",
         "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; best\n<DT><EM>Beta"
         "</EM>\n<DD>Second\n</DL>Tail"}},
       {},
       "",
       0,
       {{"page.html",
         "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; best\n<DT><EM>Beta"
         "</EM>\n<DD>Second\n</DL>Tail"},
        {"page.html.out", "\n@@Alpha\nFirst &amp; best\n@@Beta\nSecond\n"}}},
      {"no list tags",
       {"p.html"},
       {{"p.html", "<p>One</p> two"}},
       {},
       "",
       0,
       {{"p.html.out", "One two"}}},
      {"empty list gives an empty file",
       {"e.html"},
       {{"e.html", "<DL></DL>"}},
       {},
       "",
       0,
       {{"e.html.out", ""}}},
      {"line ends and NUL bytes pass through",
       {"crlf.html"},
       {{"crlf.html", "<DL>\r\n<dt><em>A</em>\0\r\n</DL>\r\n"s}},
       {},
       "",
       0,
       {{"crlf.html.out", "\r\n@@A\0\r\n"s}}},
      {"existing output replaced",
       {"page.html"},
       {{"page.html", "<DL>new</DL>"},
        {"page.html.out", "an older and much longer output"}},
       {},
       "",
       0,
       {{"page.html.out", "new"}}},
      {"further arguments ignored",
       {"a.html", "b.html"},
       {{"a.html", "<DL>a</DL>"}, {"b.html", "<DL>b</DL>"}},
       {},
       "",
       0,
       {{"a.html.out", "a"}, {"b.html.out", std::nullopt}}},
      {"hyphen path is a file",
       {"-h"},
       {{"-h", "<DL>h</DL>"}},
       {},
       "",
       0,
       {{"-h.out", "h"}}},
      {"output beside an input in a directory",
       {"sub/page.htm"},
       {{"sub/page.htm", "<dl>x</dl>"}},
       {"sub"},
       "",
       0,
       {{"sub/page.htm.out", "x"}, {"page.htm.out", std::nullopt}}},
  });
}

TEST(DlextractCli, UsageAndErrorsWriteOneLineAndNoOutputFile) {
  run_cases({
      {"usage", {}, {}, {}, "Usage: ./dlextract input_file\n", 0, {}},
      {"missing input",
       {"missing.html"},
       {},
       {},
       "Error: could not open input file missing.html\n",
       1,
       {{"missing.html.out", std::nullopt}}},
      {"hyphen path without such a file",
       {"-h"},
       {},
       {},
       "Error: could not open input file -h\n",
       1,
       {{"-h.out", std::nullopt}}},
      {"directory input",
       {"dir.html"},
       {},
       {"dir.html"},
       "Error: could not open input file dir.html\n",
       1,
       {{"dir.html.out", std::nullopt}}},
      {"empty input",
       {"empty.html"},
       {{"empty.html", ""}},
       {},
       "Error: Input file is empty.\n",
       1,
       {{"empty.html.out", std::nullopt}}},
      {"empty input leaves an existing output unchanged",
       {"empty.html"},
       {{"empty.html", ""}, {"empty.html.out", "kept"}},
       {},
       "Error: Input file is empty.\n",
       1,
       {{"empty.html.out", "kept"}}},
      {"output name taken by a directory",
       {"page.html"},
       {{"page.html", "<DL>x</DL>"}},
       {"page.html.out"},
       "Error: could not open output file page.html.out\n",
       1,
       {}},
  });
}

// What lies at the output name before the run: a link is replaced by the new
// file and its target never written; a special file is refused without
// being opened, so a FIFO cannot block the run.
struct output_name_case {
  const char* label;
  // False when this system does not let the test make what lies there.
  std::function<bool(const scratch_dir&)> prepare;
  std::string err;
  int status;
  bool posix_only;  // the emulator sees FIFOs and devices as it likes
};

TEST(DlextractCli, OutputNameHoldingALinkOrASpecialFile) {
  const std::string page = "x<DL><dt><em>T</em><dd>d</DL>y";
  const std::string refused =
      "Error: could not open output file page.html.out\n";
  const std::vector<output_name_case> cases = {
      {"FIFO",
       [](const scratch_dir& d) {
         return mkfifo(d.file("page.html.out").c_str(), 0600) == 0;
       },
       refused, 1, true},
      {"directory",
       [](const scratch_dir& d) {
         return fs::create_directory(d.file("page.html.out"));
       },
       refused, 1, false},
      {"character device",
       [](const scratch_dir& d) {
         return mknod(d.file("page.html.out").c_str(), S_IFCHR | 0666,
                      makedev(1, 3)) == 0;
       },
       refused, 1, true},
      {"symlink to another file",
       [](const scratch_dir& d) {
         d.write("other.txt", "precious");
         return symlink("other.txt", d.file("page.html.out").c_str()) == 0;
       },
       "", 0, false},
      {"symlink to its own input",
       [](const scratch_dir& d) {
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
    if (!c.prepare(dir)) {
      std::cout << "not run here: " << c.label << "\n";
      continue;
    }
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
  const std::string input(252, 'i');
  dir.write(input, "<DL>x</DL>");
  const auto before = dir.entries();
  const kit::testing::run_result r = dir.run("dlextract", {input});
  EXPECT_EQ(r.err, text_stream("Error: could not create output file " + input +
                               ".out\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.entries(), before);
}

#if !defined(_WIN32)
TEST(DlextractCli, FifoInputGivesTheSeekMessage) {
  scratch_dir dir("fifo");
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
