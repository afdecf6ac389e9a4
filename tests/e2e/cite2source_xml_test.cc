// cite2source --xml and --contribution, end to end: the elements written for
// each kind of reference, the messages, the options beside the specified
// ones, and every element of the examples and the corpus validated against
// the FGDC schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/program_texts.h"
#include "tests/support/source_block.h"
#include "tests/support/xml_schema.h"

namespace kit::testing {
namespace {

// The expected values of one <srcinfo>, written as they stand in the XML
// (escaped). No <serinfo> when sername is empty; no <othercit>, <onlink> or
// <srcscale> when theirs is.
struct srcinfo {
  // Each entry gives one <origin>, in this order. A reference without an author needs the entry
  // "Unknown", because an empty list would write no element.
  std::vector<std::string> origins;
  std::string pubdate;
  std::string title;
  // From here to scale, empty means absent. The issue is not tested by itself: xml() writes it
  // whenever sername is set, even if it is empty, and drops it when sername is empty.
  std::string sername{};
  std::string issue{};
  std::string othercit{};
  std::string onlink{};
  std::string scale{};
  // Kept apart from pubdate because the two can differ: "in press" gives "Unpublished material" as
  // the publication date but "Unknown" here.
  std::string caldate;
  std::string citea;
  // The value expected when --contribution is not given or is blank.
  std::string contr = "Unknown";
};

// Joins the values in a fixed order with fixed indentation, since the result is compared byte for
// byte with the program's output. Nothing is escaped here, so a caller must pass "&amp;" for an
// ampersand.
std::string xml(const srcinfo& s) {
  std::string x = "<srcinfo>\n  <srccite>\n    <citeinfo>\n";
  for (const std::string& origin : s.origins)
    x += "      <origin>" + origin + "</origin>\n";
  x += "      <pubdate>" + s.pubdate + "</pubdate>\n";
  x += "      <title>" + s.title + "</title>\n";
  // A series that is present but has no name must be passed as "Unknown"; an empty name would
  // remove the issue together with it.
  if (!s.sername.empty()) {
    x += "      <serinfo>\n";
    x += "        <sername>" + s.sername + "</sername>\n";
    x += "        <issue>" + s.issue + "</issue>\n";
    x += "      </serinfo>\n";
  }
  if (!s.othercit.empty())
    x += "      <othercit>" + s.othercit + "</othercit>\n";
  if (!s.onlink.empty())
    x += "      <onlink>" + s.onlink + "</onlink>\n";
  x += "    </citeinfo>\n  </srccite>\n";
  if (!s.scale.empty())
    x += "  <srcscale>" + s.scale + "</srcscale>\n";
  // The medium and the currentness text are the same for every reference, so they are no fields of
  // srcinfo.
  x += "  <typesrc>paper</typesrc>\n"
       "  <srctime>\n"
       "    <timeinfo>\n"
       "      <sngdate>\n"
       "        <caldate>" +
       s.caldate +
       "</caldate>\n"
       "      </sngdate>\n"
       "    </timeinfo>\n"
       "    <srccurr>publication date</srccurr>\n"
       "  </srctime>\n";
  x += "  <srccitea>" + s.citea + "</srccitea>\n";
  x += "  <srccontr>" + s.contr + "</srccontr>\n";
  // The closing tag with its line feed is also the mark at which elements_of divides a run's
  // output, so the two must stay the same.
  return x + "</srcinfo>\n";
}

// A reference of the common form with one author, a plain year and a series
// «Map N»: only the title and the issue differ.
srcinfo plain(const std::string& origin, const std::string& year,
              const std::string& title, const std::string& issue,
              const std::string& citea) {
  // The year serves as both pubdate and caldate, so this fits only dates that the program accepts
  // as they are, such as 1987, 198705 or 19870512. A year with a letter is passed without it, and
  // the letter goes into citea alone.
  return {.origins = {origin},
          .pubdate = year,
          .title = title,
          .sername = "Map",
          .issue = issue,
          .caldate = year,
          .citea = citea};
}

// Takes the number as the message shows it, which need not be the text of the reference: the table
// of date forms expects a warning about 0, though none of its references is dated that way.
std::string year_warning(const std::string& number) {
  return "Warning: Number " + number +
         " presumed to be year of publication may not be correct\n";
}

// Expected once for each repeated abbreviation and not once for each reference: three works that
// share "Hill (1987)" give a single line.
std::string repeated(const std::string& abbreviation) {
  return "Warning: abbreviation \"" + abbreviation +
         "\" stands for more than one reference; a lineage must hold each "
         "only once\n";
}

// The same reference that hill_element spells out, without a line feed, so that a test can place
// it anywhere in a file.
const std::string hill_reference =
    "Hill, A.B., and Vale, C., 1987, Soils of the lower river basin: Regional "
    "Map Series RM-42, scale 1:24,000.";

// Every element in full once, so the layout itself is pinned by hand.
const std::string hill_element =
    "<srcinfo>\n"
    "  <srccite>\n"
    "    <citeinfo>\n"
    "      <origin>Hill, A.B.</origin>\n"
    "      <origin>Vale, C.</origin>\n"
    "      <pubdate>1987</pubdate>\n"
    "      <title>Soils of the lower river basin</title>\n"
    "      <serinfo>\n"
    "        <sername>Regional Map Series</sername>\n"
    "        <issue>RM-42</issue>\n"
    "      </serinfo>\n"
    "    </citeinfo>\n"
    "  </srccite>\n"
    "  <srcscale>24000</srcscale>\n"
    "  <typesrc>paper</typesrc>\n"
    "  <srctime>\n"
    "    <timeinfo>\n"
    "      <sngdate>\n"
    "        <caldate>1987</caldate>\n"
    "      </sngdate>\n"
    "    </timeinfo>\n"
    "    <srccurr>publication date</srccurr>\n"
    "  </srctime>\n"
    "  <srccitea>Hill and Vale (1987)</srccitea>\n"
    "  <srccontr>Unknown</srccontr>\n"
    "</srcinfo>\n";

// U+FFFD in UTF-8, which the output holds in place of each control character that XML 1.0 does not
// allow.
const std::string replacement = "\xEF\xBF\xBD";

// Returned from a function and not written inside a test because the table has two uses: its
// inputs are run, and its expected outputs are validated against the schema. Each expected element
// must therefore be valid FGDC XML as well as equal to the output.
std::vector<cli_case> xml_cases() {
  return {
      {.label = "xml: the whole element",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .out = hill_element},
      {.label = "xml: each date form",
       .args = {"refs.txt", "--xml"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1987, Soils: Map 7\n"
                  "Hill, A.B., 198705, Soils: Map 8\n"
                  "Hill, A.B., 19870512, Soils: Map 9\n"
                  "Reed, T., in press, Soils: Map 10\n"
                  "Reed, T., unpublished, Soils: Map 11\n"
                  "Reed, T., in prep., Soils: Map 12\n"
                  "Reed, T., 1990-91: Map 13\n"
                  "Reed, T., 08, Soils: Map 14\n"
                  "Reed, T., Soils without a date\n"}},
       .out =
           xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)")) +
           xml(plain("Hill, A.B.", "198705", "Soils", "8", "Hill (198705)")) +
           xml(plain("Hill, A.B.", "19870512", "Soils", "9",
                     "Hill (19870512)")) +
           xml({.origins = {"Reed, T."},
                .pubdate = "Unpublished material",
                .title = "Soils",
                .sername = "Map",
                .issue = "10",
                .othercit = "in press",
                .caldate = "Unknown",
                .citea = "Reed (in press)"}) +
           xml({.origins = {"Reed, T."},
                .pubdate = "Unpublished material",
                .title = "Soils",
                .sername = "Map",
                .issue = "11",
                .othercit = "unpublished",
                .caldate = "Unknown",
                .citea = "Reed (unpublished)"}) +
           xml({.origins = {"Reed, T."},
                .pubdate = "Unpublished material",
                .title = "Soils",
                .sername = "Map",
                .issue = "12",
                .othercit = "in prep.",
                .caldate = "Unknown",
                .citea = "Reed (in prep.)"}) +
           xml({.origins = {"Reed, T."},
                .pubdate = "Unknown",
                .title = "-91",
                .sername = "Map",
                .issue = "13",
                .othercit = "1990-91",
                .caldate = "Unknown",
                .citea = "Reed (1990-91)"}) +
           xml({.origins = {"Reed, T."},
                .pubdate = "Unknown",
                .title = "Soils",
                .sername = "Map",
                .issue = "14",
                .othercit = "08",
                .caldate = "Unknown",
                .citea = "Reed (08)"}) +
           xml({.origins = {"Reed, T.", "Soils without a date"},
                .pubdate = "Unknown",
                .title = "Unknown",
                .caldate = "Unknown",
                .citea = "Reed and Soils without a date ()"}),
       .err = year_warning("198705") + year_warning("19870512") +
              year_warning("0")},
      {.label = "xml: DOI and web addresses",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Doe, B., 2015, Soils: Survey Map 3000, 1 sheet, "
                  "https://doi.org/10.3133/sim3000.\n"
                  "Doe, B., 2016, Rocks: Journal of Maps, v. 12, p. 45-67, "
                  "doi:10.1130/B31136.1\n"
                  "Doe, B., 2017, Sand: Survey Report 5. "
                  "http://example.org/r5.pdf?a=1&b=2\n"
                  "Doe, B., 2018, Data: Data Series 7, DOI:10.5066/F7ABC\n"
                  "Doe, B., 2019, Web: Online, https://example.org/data, "
                  "accessed 2019\n"}},
       .out = xml({.origins = {"Doe, B."},
                   .pubdate = "2015",
                   .title = "Soils",
                   .sername = "Survey Map",
                   .issue = "3000, 1 sheet",
                   .onlink = "https://doi.org/10.3133/sim3000",
                   .caldate = "2015",
                   .citea = "Doe (2015)"}) +
              xml({.origins = {"Doe, B."},
                   .pubdate = "2016",
                   .title = "Rocks",
                   .sername = "Journal of Maps",
                   .issue = "v. 12, p. 45-67",
                   .onlink = "https://doi.org/10.1130/B31136.1",
                   .caldate = "2016",
                   .citea = "Doe (2016)"}) +
              xml({.origins = {"Doe, B."},
                   .pubdate = "2017",
                   .title = "Sand",
                   .sername = "Survey Report",
                   .issue = "5",
                   .onlink = "http://example.org/r5.pdf?a=1&amp;b=2",
                   .caldate = "2017",
                   .citea = "Doe (2017)"}) +
              xml({.origins = {"Doe, B."},
                   .pubdate = "2018",
                   .title = "Data",
                   .sername = "Data Series",
                   .issue = "7",
                   .onlink = "https://doi.org/10.5066/F7ABC",
                   .caldate = "2018",
                   .citea = "Doe (2018)"}) +
              xml({.origins = {"Doe, B."},
                   .pubdate = "2019",
                   .title = "Web",
                   .sername = "Online, https://example.org/data, accessed",
                   .issue = "2019",
                   .caldate = "2019",
                   .citea = "Doe (2019)"})},
      {.label = "xml: blank series name",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Stone, K., 1990, A title with no series\n"
                  "Stone, K., 1991, Soils: , 12\n"}},
       .out = xml({.origins = {"Stone, K."},
                   .pubdate = "1990",
                   .title = "A title with no series",
                   .caldate = "1990",
                   .citea = "Stone (1990)"}) +
              xml({.origins = {"Stone, K."},
                   .pubdate = "1991",
                   .title = "Soils",
                   .sername = "Unknown",
                   .issue = "12",
                   .caldate = "1991",
                   .citea = "Stone (1991)"})},
      {.label = "xml: no originator",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  ", 1990, Soils: Map 7\ned., 1991, Soils: Map 8\n"}},
       .out = xml(plain("Unknown", "1990", "Soils", "7", "(1990)")) +
              xml(plain("Unknown", "1991", "Soils", "8", "(1991)"))},
      {.label = "xml: markup characters",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Smith & Sons <Ltd>, 1990, Rocks & \"minerals\" <draft>: "
                  "Map > 7\n"}},
       .out = xml({.origins = {"Smith &amp; Sons &lt;Ltd&gt;"},
                   .pubdate = "1990",
                   .title = "Rocks &amp; \"minerals\" &lt;draft&gt;",
                   .sername = "Map &gt;",
                   .issue = "7",
                   .caldate = "1990",
                   .citea = "Smith &amp; Sons &lt;Ltd&gt; (1990)"})},
      {.label = "xml: Windows-1252 and control characters",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Jos\xE9, A., 1990, Caf\x93s\x94: Map 7\n"
                  "J\xC3\xA4necke, S., 1991, T\x01tle\x0Bx: Map 8\n"
                  "M\xFC"
                  "ller, K., 1992, Soils: Map 9\n"}},
       .out =
           xml(plain("Jos\xC3\xA9, A.", "1990", "Caf\xE2\x80\x9Cs\xE2\x80\x9D",
                     "7", "Jos\xC3\xA9 (1990)")) +
           xml(plain("J\xC3\xA4necke, S.", "1991",
                     "T" + replacement + "tle" + replacement + "x", "8",
                     "J\xC3\xA4necke (1991)")) +
           xml(plain("M\xC3\xBCller, K.", "1992", "Soils", "9",
                     "M\xC3\xBCller (1992)")),
       .err = "Note: refs.txt is not all UTF-8; its other bytes were read as "
              "Windows-1252\n"
              "Warning: reference 2 holds characters that XML cannot hold; "
              "each became U+FFFD\n"},
      {.label = "xml: CR LF lines and a carriage return inside",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1987, Soils: Map 7\r\n\r\n"
                  "Vale, C., 1988, Rocks\rand sand: Map 8\r\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)")) +
              xml(plain("Vale, C.", "1988", "Rocks&#13;and sand", "8",
                        "Vale (1988)"))},
      {.label = "xml: CR LF paragraphs",
       .args = {"-p", "--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1987,\r\n  Soils: Map 7\r\n\r\n"
                  "Vale, C., 1988, Rocks:\r\n\tMap 8\r\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)")) +
              xml(plain("Vale, C.", "1988", "Rocks", "8", "Vale (1988)"))},
      {.label = "xml: duplicate abbreviations",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1987, Soils: Map 7\n"
                  "Hill, C., 1987, Rocks: Map 8\n"
                  "Vale, C., 1988, Sand: Map 9\n"
                  "Hill, D., 1987, Clay: Map 10\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)")) +
              xml(plain("Hill, C.", "1987", "Rocks", "8", "Hill (1987)")) +
              xml(plain("Vale, C.", "1988", "Sand", "9", "Vale (1988)")) +
              xml(plain("Hill, D.", "1987", "Clay", "10", "Hill (1987)")),
       .err = repeated("Hill (1987)")},
      {.label = "xml: letters after the year tell two works apart",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1987a, Soils: Map 7\n"
                  "Hill, A.B., 1987b, Rocks: Map 8\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987a)")) +
              xml(plain("Hill, A.B.", "1987", "Rocks", "8", "Hill (1987b)"))},
      {.label = "xml: a byte-order mark hides no repeated abbreviation",
       .args = {"--xml", "refs.txt"},
       .files = {{"refs.txt",
                  "\xEF\xBB\xBFHill, A.B., 1987, Soils: Map 7\n"
                  "Hill, C., 1987, Rocks: Map 8\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)")) +
              xml(plain("Hill, C.", "1987", "Rocks", "8", "Hill (1987)")),
       .err = repeated("Hill (1987)")},
      {.label = "xml: contribution, trimmed and escaped",
       .args = {"refs.txt", "--xml", "--contribution", " Base & map "},
       .files = {{"refs.txt", "Hill, A.B., 1987, Soils: Map 7\n"}},
       .out =
           [] {
             // plain() has no parameter for the contribution, so the usual element is made first
             // and changed afterwards.
             srcinfo s =
                 plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)");
             // The argument was " Base & map ": the outer spaces go and the ampersand is escaped.
             s.contr = "Base &amp; map";
             return xml(s);
           }()},
      {.label = "xml: blank contribution",
       .args = {"--contribution", " ", "--xml", "refs.txt"},
       .files = {{"refs.txt", "Hill, A.B., 1987, Soils: Map 7\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)"))},
      {.label = "xml: -- stays an input path",
       .args = {"--xml", "--"},
       .files = {{"--", "Hill, A.B., 1987, Soils: Map 7\n"}},
       .out = xml(plain("Hill, A.B.", "1987", "Soils", "7", "Hill (1987)"))},
  };
}

// A failed write ends the run as it does the text form's.
TEST(Cite2sourceXml, FullOutputDeviceIsReported) {
  // Asked before anything is set up, because the test depends on a device that fails every write
  // for lack of space.
  if (!full_device_usable())
    GTEST_SKIP() << "needs /dev/full and a native build";
  scratch_dir dir("xml dev full");
  // The first reference causes a warning, which shows that standard error still works while
  // standard output fails.
  dir.write("refs.txt", "Vale, C., 1650, Old map: Archive Series 7\n" +
                            hill_reference + "\n");
  const auto r =
      dir.run_with("cite2source", {"--xml", "refs.txt"}, {.full_output = true});
  EXPECT_EQ(r.status, 1);
  // The order matters: the warning comes while the references are handled, the write error after
  // it.
  EXPECT_EQ(r.err, year_warning("1650") +
                       "Error: could not write to standard output\n");
}

// The elements of one run, each as its own document.
std::vector<std::string> elements_of(const std::string& out) {
  // The qualified name is needed. An unqualified call would find this one-parameter function
  // first, which hides the two-parameter one of the enclosing namespace, and would not compile.
  return kit::testing::elements_of(out, "</srcinfo>\n");
}

TEST(Cite2sourceXml, Elements) {
  // Held in a variable so that the run and the schema check below see the same table.
  const std::vector<cli_case> cases = xml_cases();
  run_cases("cite2source", cases);

  // The expected elements are valid themselves, so the output that equals
  // them is too.
  const scratch_dir dir("xml table schema");
  // An empty string means that no element failed. Any other result is shown in the test's message,
  // so the comparison also reports what is wrong.
  EXPECT_EQ(fgdc_schema_failures(dir, elements_of_cases(cases, "</srcinfo>\n")),
            "");
}

TEST(Cite2sourceXml, OptionsBesideTheSpecifiedOnes) {
  // Starts as the ordinary text block, in which the contribution is empty, and is then changed in
  // that one line.
  std::string contributed = source_block(
      {"Hill, A.B.", "Vale, C."}, "Soils of the lower river basin", "1987",
      "Regional Map Series", "RM-42", "24000", "Hill and Vale (1987)");
  // The space before the line feed belongs to the text form. Without it find() would return npos
  // and replace() would throw std::out_of_range.
  const std::string empty_line = "  Source_Contribution: \n";
  contributed.replace(contributed.find(empty_line), empty_line.size(),
                      "  Source_Contribution: Base map\n");
  // In "--contribution refs.txt" the option takes the file name as its text, so no path is left
  // and the usage text follows, although the file exists. Options are matched by case: --XML
  // counts as a path, and as the last path it replaces refs.txt, which is why the message names
  // --XML.
  const std::vector<cli_case> cases = {
      {.label = "contribution in the text form",
       .args = {"--contribution", "Base map", "refs.txt"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .out = contributed},
      {.label = "contribution without its text",
       .args = {"refs.txt", "--contribution"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .err = cite2source_usage},
      {.label = "contribution text is never the path",
       .args = {"--contribution", "refs.txt"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .err = cite2source_usage},
      {.label = "--xml alone", .args = {"--xml"}, .err = cite2source_usage},
      {.label = "--xml with -p alone",
       .args = {"--xml", "-p"},
       .err = cite2source_usage},
      {.label = "--XML is a path and replaces the earlier one",
       .args = {"refs.txt", "--XML"},
       .files = {{"refs.txt", hill_reference + "\n"}},
       .err = "Error: could not open input file --XML\n",
       .status = 1},
      {.label = "xml: missing file",
       .args = {"--xml", "missing.txt"},
       .err = "Error: could not open input file missing.txt\n",
       .status = 1},
      {.label = "xml: empty file",
       .args = {"--xml", "empty.txt"},
       .files = {{"empty.txt", ""}}},
  };
  run_cases("cite2source", cases);
}

struct input_file {
  std::filesystem::path path;
  // Tells whether the references are separated by blank lines, in which case the program needs -p
  // to read the file.
  bool paragraphs;
};

std::vector<input_file> real_inputs() {
  const std::filesystem::path refs = fixture_dir() / "corpus" / "refs";
  // Goes up two levels, from tests/fixtures to the directory that holds both tests and examples.
  // This relies on fixture_dir() having no trailing slash, since parent_path() would then remove
  // only the slash.
  const std::filesystem::path examples =
      fixture_dir().parent_path().parent_path() / "examples";
  // The flag must match how each file is laid out: read in the wrong mode, a paragraph would fall
  // apart into lines or a whole list would run together. The CR LF file covers the same mode with
  // the other line ends.
  return {{examples / "references_lines.txt", false},
          {examples / "references_paragraphs.txt", true},
          {refs / "refs_lines.txt", false},
          {refs / "refs_paragraphs.txt", true},
          {refs / "refs_paragraphs_crlf.txt", true},
          {refs / "refs_structured_lines.txt", false}};
}

// Every reference of the examples and the corpus gives one element, and
// every element is valid on its own.
TEST(Cite2sourceXml, EveryElementOfTheRealReferencesIsValid) {
  for (const input_file& input : real_inputs()) {
    SCOPED_TRACE(input.path.string());
    // Named after the input file, so each turn of the loop has a directory name of its own.
    const scratch_dir dir("xml schema " + input.path.filename().string());
    std::vector<std::string> args = {input.path.string()};
    if (input.paragraphs)
      args.insert(args.begin(), "-p");
    // The text form runs first because it supplies the count of references that the XML form is
    // measured against.
    const run_result text = dir.run("cite2source", args);
    ASSERT_EQ(text.status, 0) << text.err;
    // Added to the same arguments, so both runs read the same file in the same mode; for
    // paragraphs the list is now --xml, -p and the path.
    args.insert(args.begin(), "--xml");
    const run_result xml_run = dir.run("cite2source", args);
    ASSERT_EQ(xml_run.status, 0) << xml_run.err;

    const std::vector<std::string> elements =
        elements_of(from_text_stream(xml_run.out));
    // Each text block opens with this line once, so counting it counts the references without
    // relying on the XML output.
    EXPECT_EQ(elements.size(),
              count_of(from_text_stream(text.out), "Source_Information:\n"));
    // Two empty outputs would agree in number and leave nothing to validate, so this keeps the
    // test from passing on no data.
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(fgdc_schema_failures(dir, elements), "");
  }
}

// Puts the source elements first and one process step after them. The names in sources_used go in
// unchanged and must already be escaped; an empty list gives a step without <srcused>.
std::string lineage_of(const std::vector<std::string>& elements,
                       const std::vector<std::string>& sources_used) {
  std::string lineage = "<lineage>\n";
  // No separator is needed, as each element ends with its own line feed.
  for (const std::string& element : elements)
    lineage += element;
  lineage += "<procstep>\n  <procdesc>Compiled from the sources.</procdesc>\n";
  for (const std::string& source : sources_used)
    lineage += "  <srcused>" + source + "</srcused>\n";
  return lineage + "  <procdate>2024</procdate>\n</procstep>\n</lineage>\n";
}

std::vector<std::string> abbreviations_of(
    const std::vector<std::string>& elements) {
  std::vector<std::string> abbreviations;
  const std::string_view open = "<srccitea>";
  for (const std::string& element : elements) {
    // Relies on each element holding a <srccitea>. If it were missing, npos plus the tag's length
    // would wrap round to a small, wrong offset.
    const std::size_t start = element.find(open) + open.size();
    // The text is cut out as it stands in the XML, escapes included, so it can be put straight
    // back into <srcused>.
    abbreviations.push_back(
        element.substr(start, element.find("</srccitea>") - start));
  }
  return abbreviations;
}

// A file whose abbreviations are distinct pastes into one valid lineage,
// with a process step that names every source it used.
TEST(Cite2sourceXml, DistinctAbbreviationsMakeAValidLineage) {
  const scratch_dir dir("xml lineage");
  const run_result r = dir.run(
      "cite2source", {"--xml", (fixture_dir().parent_path().parent_path() /
                                "examples" / "references_lines.txt")
                                   .string()});
  // No messages at all means that no abbreviation was reported as repeated, which is the condition
  // for the lineage below to be valid.
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> elements =
      elements_of(from_text_stream(r.out));
  // Ties the test to the eight references of the example file; a reference added there needs a new
  // number here. It is fatal because a lineage built from fewer elements would prove less.
  ASSERT_EQ(elements.size(), 8u);
  // All elements stand in one document here, so rules that span several of them are checked too,
  // which validating each element alone cannot do.
  EXPECT_EQ(fgdc_schema_failures(
                dir, {lineage_of(elements, abbreviations_of(elements))}),
            "");
}

// Where abbreviations repeat, the warnings name exactly those that make a
// lineage of the file invalid.
TEST(Cite2sourceXml, WarningsNameTheAbbreviationsALineageRefuses) {
  const scratch_dir dir("xml lineage duplicates");
  const run_result r = dir.run(
      "cite2source",
      {"--xml",
       (fixture_dir() / "corpus" / "refs" / "refs_lines.txt").string()});
  // Sets, here and for refused, because the program and the validator may report in different
  // orders and name the same abbreviation more than once.
  std::set<std::string> warned;
  const std::string_view head = "Warning: abbreviation \"";
  // Each search starts one character after the last match, which moves on without skipping a later
  // warning.
  for (std::size_t at = r.err.find(head); at != std::string::npos;
       at = r.err.find(head, at + 1)) {
    const std::size_t start = at + head.size();
    // Cuts up to the next double quote, so it suits only abbreviations that hold none themselves.
    warned.insert(r.err.substr(start, r.err.find('"', start) - start));
  }
  // Makes sure that the file does contain repeated abbreviations. Otherwise two empty sets would
  // be equal and the final check would mean nothing.
  EXPECT_FALSE(warned.empty());

  // No sources are named in the process step, since only the clash between the <srccitea> values
  // matters here.
  const std::string report = fgdc_schema_failures(
      dir, {lineage_of(elements_of(from_text_stream(r.out)), {})});
  std::set<std::string> refused;
  // This is the validator's own wording. If it changed, refused would stay empty and the last
  // check would fail, because warned is known not to be empty.
  const std::string_view key = "Duplicate key-sequence ['";
  for (std::size_t at = report.find(key); at != std::string::npos;
       at = report.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    // The key ends at a quote followed by a bracket, so an apostrophe inside an abbreviation does
    // not cut it short.
    refused.insert(report.substr(start, report.find("']", start) - start));
  }
  // Equality works both ways: a warning about an abbreviation the schema accepts fails the test,
  // and so does a clash that the program did not report. The full report is printed to show which
  // it was.
  EXPECT_EQ(warned, refused) << report;
}

}  // namespace
}  // namespace kit::testing
