// File names with blanks and characters beyond ASCII, for every program:
// the names reach the programs as UTF-8 and must open, be reported and be
// written under exactly those names on every platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/source_block.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

// A folder and file names that no single legacy code page can spell.
const std::string folder = "Karten und Listen \xC3\xA4\xE5\x9C\xB0\xE5\x9B\xB3";
const std::string sources = folder + "/Quellen \xE2\x80\x93 M\xC3\xA4rz.txt";
const std::string domains = folder + "/Wertebereich \xC3\xBC.txt";
const std::string table = folder + "/zwei Felder \xC3\xB6.dbf";
const std::string page = folder + "/Glossar \xC3\xA9t\xC3\xA9.html";
const std::string missing = folder + "/fehlt \xC3\x9F.txt";

const std::string reference =
    "Reed, T., 1975, Faults of the northern range: Journal of Applied Mapping, "
    "v. 12, p. 45-67.\n";
const std::string reference_block = kit::testing::source_block(
    {"Reed, T."}, "Faults of the northern range", "1975",
    "Journal of Applied Mapping", "v. 12, p. 45-67.", "", "Reed (1975)");

TEST(KitPaths, NamesWithBlanksAndNonAsciiCharacters) {
  const fs::path dbf = kit::testing::fixture_dir() / "corpus" / "dbf";
  const std::string twin = read_file(dbf / "rubydbf_dbase_03.dbf").value_or("");
  const std::string mended =
      read_file(dbf / "dbffile_dbase_03_fixed.dbf").value_or("");
  ASSERT_FALSE(twin.empty());
  ASSERT_EQ(twin.size(), mended.size());

  // Each case's folder is made first; its files go into it.
  const std::vector<std::pair<std::string, cli_case>> cases = {
      {"cite2source",
       {.label = "cite2source",
        .args = {sources},
        .files = {{sources, reference}},
        .out = reference_block}},
      {"cite2source",
       {.label = "cite2source missing",
        .args = {missing},
        .err = "Error: could not open input file " + missing + "\n",
        .status = 1}},
      {"list2domain",
       {.label = "list2domain",
        .args = {domains},
        .files = {{domains, "red\tThe colour red\tField notes\n"}},
        .out = "Enumerated_Domain:\n"
               "  Enumerated_Domain_Value: red\n"
               "  Enumerated_Domain_Value_Definition: The colour red\n"
               "  Enumerated_Domain_Value_Definition_Source: Field notes\n"}},
      {"list2domain",
       {.label = "list2domain missing",
        .args = {missing},
        .err = "Error: could not open input file " + missing + "\n",
        .status = 1}},
      {"dlextract",
       {.label = "dlextract",
        .args = {page},
        .files =
            {{page,
              "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; best\n</DL>"}},
        .after = {{page + ".out", "\n@@Alpha\nFirst &amp; best\n"}}}},
      {"dlextract",
       {.label = "dlextract missing",
        .args = {missing},
        .err = "Error: could not open input file " + missing + "\n",
        .status = 1}},
      // The second of two Point_ID fields becomes Point_ID2, as the table
      // was once repaired by hand. fieldmend talks on standard output; the
      // dialog itself is tested on its own.
      {"fieldmend",
       {.label = "fieldmend",
        .args = {table},
        .files = {{table, twin}},
        .input = "30\nPoint_ID2\n\ny\n",
        .after = {{table, mended}},
        .any_out = true}},
      {"fieldmend",
       {.label = "fieldmend missing",
        .args = {missing},
        .out = "Error: could not open input file " + missing + "\n",
        .status = 1}},
      // The entity's label is the table's name as it stands.
      {"table2attr",
       {.label = "table2attr",
        .args = {folder + "/Stra\xC3\x9F"
                          "en \xE5\x9C\xB0.csv"},
        .files = {{folder + "/Stra\xC3\x9F"
                            "en \xE5\x9C\xB0.csv",
                   "Name\nA\n"}},
        .out = "Detailed_Description:\n  Entity_Type:\n"
               "    Entity_Type_Label: Stra\xC3\x9F"
               "en \xE5\x9C\xB0\n"
               "    Entity_Type_Definition: Unknown\n"
               "    Entity_Type_Definition_Source: Producer defined\n"
               "  Attribute:\n    Attribute_Label: Name\n"
               "    Attribute_Definition: Unknown\n"
               "    Attribute_Definition_Source: Producer defined\n"
               "    Attribute_Domain_Values:\n      Enumerated_Domain:\n"
               "        Enumerated_Domain_Value: A\n"
               "        Enumerated_Domain_Value_Definition: Unknown\n"
               "        Enumerated_Domain_Value_Definition_Source: "
               "Producer defined\n"}},
      {"table2attr",
       {.label = "table2attr missing",
        .args = {folder + "/fehlt \xC3\x9F.dbf"},
        .err = "Error: could not open input file " + folder +
               "/fehlt \xC3\x9F.dbf\n",
        .status = 1}},
  };

  for (auto [program, c] : cases) {
    c.directories = {folder};
    kit::testing::run_case(program, c);
  }
}

}  // namespace
}  // namespace kit::testing
