// File names with blanks and characters beyond ASCII, for all four programs:
// the names reach the programs as UTF-8 and must open, be reported and be
// written under exactly those names on every platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/source_block.h"

namespace {

namespace fs = std::filesystem;
using kit::testing::read_file;
using kit::testing::scratch_dir;
using kit::testing::text_stream;

// A folder and file names that no single legacy code page can spell.
const std::string folder = "Karten und Listen \xC3\xA4\xE5\x9C\xB0\xE5\x9B\xB3";
const std::string sources = folder + "/Quellen \xE2\x80\x93 M\xC3\xA4rz.txt";
const std::string domains = folder + "/Wertebereich \xC3\xBC.txt";
const std::string table = folder + "/zwei Felder \xC3\xB6.dbf";
const std::string page = folder + "/Glossar \xC3\xA9t\xC3\xA9.html";
const std::string missing = folder + "/fehlt \xC3\x9F.txt";

const std::string reference =
    "Reed, T., 1975, Faults of the northern range: Journal of Applied "
    "Mapping, v. 12, p. 45-67.\n";
const std::string reference_block = kit::testing::source_block(
    {"Reed, T."}, "Faults of the northern range", "1975",
    "Journal of Applied Mapping", "v. 12, p. 45-67.", "", "Reed (1975)");

fs::path utf8_path(const std::string& name) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()),
                                name.size()));
}

struct path_case {
  const char* label;
  const char* program;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // written before
  std::string input;                                       // standard input
  std::string out;
  std::string err;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> after;  // files afterwards
};

TEST(KitPaths, NamesWithBlanksAndNonAsciiCharacters) {
  const fs::path dbf = kit::testing::fixture_dir() / "corpus" / "dbf";
  const std::string twin = read_file(dbf / "rubydbf_dbase_03.dbf").value_or("");
  const std::string mended =
      read_file(dbf / "dbffile_dbase_03_fixed.dbf").value_or("");
  ASSERT_FALSE(twin.empty());
  ASSERT_EQ(twin.size(), mended.size());

  const std::vector<path_case> cases = {
      {"cite2source",
       "cite2source",
       {sources},
       {{sources, reference}},
       "",
       reference_block,
       "",
       0,
       {}},
      {"cite2source missing",
       "cite2source",
       {missing},
       {},
       "",
       "",
       "Error: could not open input file " + missing + "\n",
       1,
       {}},
      {"list2domain",
       "list2domain",
       {domains},
       {{domains, "red\tThe colour red\tField notes\n"}},
       "",
       "Enumerated_Domain:\n"
       "  Enumerated_Domain_Value: red\n"
       "  Enumerated_Domain_Value_Definition: The colour red\n"
       "  Enumerated_Domain_Value_Definition_Source: Field notes\n",
       "",
       0,
       {}},
      {"list2domain missing",
       "list2domain",
       {missing},
       {},
       "",
       "",
       "Error: could not open input file " + missing + "\n",
       1,
       {}},
      {"dlextract",
       "dlextract",
       {page},
       {{page, "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; best\n</DL>"}},
       "",
       "",
       "",
       0,
       {{page + ".out", "\n@@Alpha\nFirst &amp; best\n"}}},
      {"dlextract missing",
       "dlextract",
       {missing},
       {},
       "",
       "",
       "Error: could not open input file " + missing + "\n",
       1,
       {}},
      // The second of two Point_ID fields becomes Point_ID2, as the table
      // was once repaired by hand.
      {"fieldmend",
       "fieldmend",
       {table},
       {{table, twin}},
       "30\nPoint_ID2\n\ny\n",
       "",
       "",
       0,
       {{table, mended}}},
      {"fieldmend missing",
       "fieldmend",
       {missing},
       {},
       "",
       "Error: could not open input file " + missing + "\n",
       "",
       1,
       {}},
  };

  for (const path_case& c : cases) {
    SCOPED_TRACE(c.label);
    scratch_dir dir(c.label);
    fs::create_directories(dir.path() / utf8_path(folder));
    for (const auto& [name, bytes] : c.files) {
      kit::testing::write_file(dir.path() / utf8_path(name), bytes);
    }
    const kit::testing::run_result r = dir.run(c.program, c.args, c.input);
    // fieldmend talks on standard output; only its absence of a message is
    // checked here, the dialog itself is tested on its own.
    if (std::string(c.program) != "fieldmend" || c.status != 0) {
      EXPECT_EQ(r.out, text_stream(c.out));
    }
    EXPECT_EQ(r.err, text_stream(c.err));
    EXPECT_EQ(r.status, c.status);
    for (const auto& [name, bytes] : c.after) {
      EXPECT_EQ(read_file(dir.path() / utf8_path(name)), bytes) << name;
    }
  }
}

}  // namespace
