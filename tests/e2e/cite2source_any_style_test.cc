// cite2source --any-style, end to end: real references of each style and
// kind with their blocks and elements written out by hand, the fallback to
// the default parse, the option beside the others, and every element that
// the labelled references give validated against the FGDC schema.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cli_case.h"
#include "tests/support/cli_runner.h"
#include "tests/support/program_texts.h"
#include "tests/support/source_block.h"
#include "tests/support/xml_schema.h"

namespace kit::testing {
namespace {

// The values of one block as --any-style writes it; what a case leaves empty
// is blank or absent, as the writer leaves it.
struct any_block {
  // Each gives one Originator line, in this order, family name first even where the reference puts
  // given names first.
  std::vector<std::string> origins;
  std::string title;
  // Printed as the publication date, as the calendar date and, for a chapter, as the book's date
  // too. A letter after the year is not part of it.
  std::string date;
  // The series and issue lines are printed even when both are empty, unlike those of place and
  // publisher.
  std::string series{};
  // Volume and pages as the reference gives them. In these cases pages stay here when there is a
  // series, and go to details when there is none.
  std::string issue{};
  // Left empty for a chapter, whose place and publisher belong to the book and stand in book_place
  // and book_publisher.
  std::string place{};
  std::string publisher{};
  // Parts are joined by semicolons, an access date first although the reference has it last:
  // access date, kind of thesis, pages.
  std::string details{};
  // A bare DOI becomes a full resolver address, while an address already in the reference is kept
  // as it stands, without angle brackets or a final period.
  std::string link{};
  // Switches on the Larger_Work_Citation part. While it is false, block ignores editors, book,
  // book_place and book_publisher.
  bool larger = false;
  // The role is repeated after every name, so three editors under a single "eds." give three
  // entries that each end in it.
  std::vector<std::string> editors{};
  std::string book{};
  std::string book_place{};
  std::string book_publisher{};
  // The denominator without its commas: 1:150,000 gives 150000.
  std::string scale{};
  // One author stands alone, two are joined by "and", and three or more become the first "and
  // others"; the year follows in parentheses, with its letter if it has one.
  std::string abbreviation;
};

// Serves both the source itself, at six blanks of indent, and the larger work, at ten.
void add_publication(std::string& text, const std::string& indent,
                     const std::string& place, const std::string& publisher) {
  // The part is left out only when both are empty. With just one of them, both lines are written
  // and the other ends after its colon and blank.
  if (place.empty() && publisher.empty())
    return;
  text += indent + "Publication_Information:\n";
  text += indent + "  Publication_Place: " + place + "\n";
  text += indent + "  Publisher: " + publisher + "\n";
}

// Builds the expected text from literals in the order the program must print it. The comparison is
// of whole text, so a changed blank or line order here changes what the tests demand.
std::string block(const any_block& b) {
  std::string text =
      "Source_Information:\n"
      "  Source_Citation:\n"
      "    Citation_Information:\n";
  for (const std::string& origin : b.origins)
    text += "      Originator: " + origin + "\n";
  text += "      Title: " + b.title + "\n";
  text += "      Publication_Date: " + b.date + "\n";
  // Written without a condition: a book or thesis with no series still shows both names with
  // nothing after the blank.
  text += "      Series_Information:\n";
  text += "        Series_Name: " + b.series + "\n";
  text += "        Issue_Identification: " + b.issue + "\n";
  add_publication(text, "      ", b.place, b.publisher);
  text += "      Other_Citation_Details: " + b.details + "\n";
  // Left out when there is no link, where the details line above it stays even if blank.
  if (!b.link.empty())
    text += "      Online_Linkage: " + b.link + "\n";
  // The book is a citation nested inside the chapter's own, after the details and link. It takes
  // b.date again, because the reference gives one year for both.
  if (b.larger) {
    text +=
        "      Larger_Work_Citation:\n"
        "        Citation_Information:\n";
    for (const std::string& editor : b.editors)
      text += "          Originator: " + editor + "\n";
    text += "          Title: " + b.book + "\n";
    text += "          Publication_Date: " + b.date + "\n";
    add_publication(text, "          ", b.book_place, b.book_publisher);
  }
  // Indented by two blanks because the scale belongs to the source, not to its citation, and so
  // comes after everything nested in that.
  if (!b.scale.empty())
    text += "  Source_Scale_Denominator: " + b.scale + "\n";
  // Several of these lines end in a blank after the colon. Those blanks are part of the expected
  // output, so trimming them would break the match. The empty line at the end separates this block
  // from the next.
  text +=
      "  Type_of_Source_Media: paper\n"
      "  Source_Time_Period_of_Content: \n"
      "    Time_Period_Information: \n"
      "      Single_Date/Time: \n"
      "        Calendar_Date: " +
      b.date +
      "\n"
      "    Source_Currentness_Reference: publication date\n"
      "  Source_Citation_Abbreviation: " +
      b.abbreviation + "\n  Source_Contribution: \n\n";
  return text;
}

// The reference carries no line end; the tests add one when they write the input file. The label
// tells which case failed.
struct any_case {
  std::string label;
  std::string reference;
  any_block expected;
};

// Real references, each line as the labelled set of
// tests/fixtures/corpus/refstyles/dev.tsv holds it (its rows usgs-110,
// usgs-105, usgs-036, usgs-015, agu_ams-002, agu_ams-041, apa-002, apa-023,
// harvard-062, harvard-023, harvard-058 and harvard-047; the sources of each
// are in that folder's SOURCES.md).
std::vector<any_case> real_references() {
  // The order matters: XmlOfAChapter takes the second and fourth entries by index, so one inserted
  // before them would change its input. Together the entries also cover marks that must not reach
  // the block: the list bullet before an author, the asterisks and backquotes of markup, the
  // quotation marks around a title, and the ampersand before a last author. A word split between
  // two string literals after a \x escape is split on purpose, since a following letter or digit
  // that is hexadecimal would otherwise be read as part of the escape.
  return {
      {"author-and-year map with its DOI after the scale",
       "Hughes, K.S., and Schulz, W.H., 2020, Map depicting susceptibility to "
       "landslides triggered by intense rainfall, Puerto Rico: U.S. Geological "
       "Survey Open-File Report 2020-1022, 91 p., 1 plate, scale 1:150,000, "
       "https://doi.org/10.3133/ofr20201022",
       {.origins = {"Hughes, K.S.", "Schulz, W.H."},
        .title = "Map depicting susceptibility to landslides triggered by "
                 "intense rainfall, Puerto Rico",
        .date = "2020",
        .series = "U.S. Geological Survey Open-File Report",
        .issue = "2020-1022, 91 p., 1 plate",
        .link = "https://doi.org/10.3133/ofr20201022",
        .scale = "150000",
        .abbreviation = "Hughes and Schulz (2020)"}},
      {"author-and-year chapter in an edited book",
       "Toppozada, T.R., Real, C.R., and Parke, D.L., 1988, Earthquake history "
       "of California, in Lee, W.H.K., Meyers, Herbert, and Shimazaki, "
       "Kunihiko, eds., Historical seismograms and earthquakes of the world: "
       "San Diego, Calif., Academic Press, p. 267-275.",
       {.origins = {"Toppozada, T.R.", "Real, C.R.", "Parke, D.L."},
        .title = "Earthquake history of California",
        .date = "1988",
        .details = "p. 267-275",
        .larger = true,
        .editors = {"Lee, W.H.K., eds.", "Meyers, Herbert, eds.",
                    "Shimazaki, Kunihiko, eds."},
        .book = "Historical seismograms and earthquakes of the world",
        .book_place = "San Diego, Calif.",
        .book_publisher = "Academic Press",
        .abbreviation = "Toppozada and others (1988)"}},
      {"author-and-year book",
       "Hawkins, R.H., Ward, T.J., Woodward, D.E., and Van Mullem, J.A., 2009, "
       "Curve number hydrology\xE2\x80\x94State of the practice: Reston, Va., "
       "American Society of Civil Engineers, 106 p.",
       {.origins = {"Hawkins, R.H.", "Ward, T.J.", "Woodward, D.E.",
                    "Van Mullem, J.A."},
        .title = "Curve number hydrology\xE2\x80\x94State of the practice",
        .date = "2009",
        .place = "Reston, Va.",
        .publisher = "American Society of Civil Engineers",
        .details = "106 p.",
        .abbreviation = "Hawkins and others (2009)"}},
      {"author-and-year dissertation with an access date and address",
       "Gerrits, A.M.J., 2010, The role of interception in the hydrological "
       "cycle: Delft, Netherlands, Delft University of Technology, Ph.D. "
       "dissertation, 126 p., accessed September 27, 2017 at "
       "<http://repository.tudelft.nl/view/ir/"
       "uuid:7dd2523b-2169-4e7e-992c-365d2294d02e/>",
       {.origins = {"Gerrits, A.M.J."},
        .title = "The role of interception in the hydrological cycle",
        .date = "2010",
        .place = "Delft, Netherlands",
        .publisher = "Delft University of Technology",
        .details = "accessed September 27, 2017; Ph.D. dissertation; 126 p.",
        .link = "http://repository.tudelft.nl/view/ir/"
                "uuid:7dd2523b-2169-4e7e-992c-365d2294d02e/",
        .abbreviation = "Gerrits (2010)"}},
      {"AMS article with markup and a link",
       "Bakhshaii, A. and R. Stull, 2013: Saturated pseudoadiabats--A "
       "noniterative approximation. *J. Appl. Meteor. Clim.*, **52**, 5-15, "
       "doi:`10.1175/JAMC-D-12-062.1 "
       "<https://doi.org/10.1175/JAMC-D-12-062.1>`_.",
       {.origins = {"Bakhshaii, A.", "Stull, R."},
        .title = "Saturated pseudoadiabats--A noniterative approximation",
        .date = "2013",
        .series = "J. Appl. Meteor. Clim.",
        .issue = "52, 5-15",
        .link = "https://doi.org/10.1175/JAMC-D-12-062.1",
        .abbreviation = "Bakhshaii and Stull (2013)"}},
      {"AGU article, given names first after the first person",
       "David, C\xC3\xA9"
       "dric H., Florence Habets, David R. Maidment and "
       "Zong-Liang Yang (2011), RAPID Applied to the SIM-France model, "
       "Hydrological Processes, 25(22), 3412-3425. DOI: 10.1002/hyp.8070.",
       {.origins = {"David, C\xC3\xA9"
                    "dric H.",
                    "Habets, Florence", "Maidment, David R.",
                    "Yang, Zong-Liang"},
        .title = "RAPID Applied to the SIM-France model",
        .date = "2011",
        .series = "Hydrological Processes",
        .issue = "25(22), 3412-3425",
        .link = "https://doi.org/10.1002/hyp.8070",
        .abbreviation = "David and others (2011)"}},
      {"APA article",
       "Benson, C. S., & Sturm, M. (1993). Structure and wind transport of "
       "seasonal snow on the Arctic slope of Alaska. Annals of Glaciology, 18, "
       "261\xE2\x80\x93"
       "267.",
       {.origins = {"Benson, C. S.", "Sturm, M."},
        .title = "Structure and wind transport of seasonal snow on the Arctic "
                 "slope of Alaska",
        .date = "1993",
        .series = "Annals of Glaciology",
        .issue = "18, 261\xE2\x80\x93"
                 "267",
        .abbreviation = "Benson and Sturm (1993)"}},
      {"APA chapter in proceedings",
       "Kirnbauer, R., Bl\xC3\xB6schl, G., Waldh\xC3\xA4usl, P., & "
       "Hochst\xC3\xB6ger, F. (1991). An analysis of snow cover patterns as "
       "derived from oblique aerial photographs. In Snow, Hydrology and "
       "Forests in High Alpine Areas (Proceedings of the Vienna Symposium) "
       "(pp. 91\xE2\x80\x93"
       "100). Vienna: IAHS.",
       {.origins = {"Kirnbauer, R.", "Bl\xC3\xB6schl, G.",
                    "Waldh\xC3\xA4usl, P.", "Hochst\xC3\xB6ger, F."},
        .title = "An analysis of snow cover patterns as derived from oblique "
                 "aerial photographs",
        .date = "1991",
        .details = "pp. 91\xE2\x80\x93"
                   "100",
        .larger = true,
        .book = "Snow, Hydrology and Forests in High Alpine Areas "
                "(Proceedings of the Vienna Symposium)",
        .book_place = "Vienna",
        .book_publisher = "IAHS",
        .abbreviation = "Kirnbauer and others (1991)"}},
      {"Elsevier-Harvard article",
       "Staley, D.M., Negri, J.A., Kean, J.W., Laber, J.L., Tillery, A.C., "
       "Youberg, A.M., 2017. Prediction of spatially explicit rainfall "
       "intensity\xE2\x80\x93"
       "duration thresholds for post-fire debris-flow "
       "generation in the western United States. Geomorphology, 278, 149-162. "
       "http://dx.doi.org/10.1016/j.geomorph.2016.10.019.",
       {.origins = {"Staley, D.M.", "Negri, J.A.", "Kean, J.W.", "Laber, J.L.",
                    "Tillery, A.C.", "Youberg, A.M."},
        .title = "Prediction of spatially explicit rainfall "
                 "intensity\xE2\x80\x93"
                 "duration thresholds for post-fire "
                 "debris-flow generation in the western United States",
        .date = "2017",
        .series = "Geomorphology",
        .issue = "278, 149-162",
        .link = "http://dx.doi.org/10.1016/j.geomorph.2016.10.019",
        .abbreviation = "Staley and others (2017)"}},
      {"Harvard book behind a list bullet",
       "- DeWalle, D.R. and A. Rango, 2008. Principles of Snow Hydrology. "
       "Cambridge University Press, Cambridge. 410pp.",
       {.origins = {"DeWalle, D.R.", "Rango, A."},
        .title = "Principles of Snow Hydrology",
        .date = "2008",
        .place = "Cambridge",
        .publisher = "Cambridge University Press",
        .details = "410pp",
        .abbreviation = "DeWalle and Rango (2008)"}},
      {"Harvard quoted title and a DOI with a blank",
       "Jonas, T., Marty, C. and Magnusson, J. (2009) 'Estimating the snow "
       "water equivalent from snow depth measurements in the Swiss Alps', "
       "Journal of Hydrology, 378(1 - 2), pp. 161 - 167. doi: "
       "10.1016/j.jhydrol.2009.09.021.",
       {.origins = {"Jonas, T.", "Marty, C.", "Magnusson, J."},
        .title = "Estimating the snow water equivalent from snow depth "
                 "measurements in the Swiss Alps",
        .date = "2009",
        .series = "Journal of Hydrology",
        .issue = "378(1 - 2), pp. 161 - 167",
        .link = "https://doi.org/10.1016/j.jhydrol.2009.09.021",
        .abbreviation = "Jonas and others (2009)"}},
      {"Harvard thesis",
       "Alonso-Gonzalez, E, 2020. The snowpack over the Iberian Peninsula: "
       "climatology and sensitivity to climate variability. PhD thesis, "
       "Universidad de Valladolid, Spain.",
       {.origins = {"Alonso-Gonzalez, E"},
        .title = "The snowpack over the Iberian Peninsula: climatology and "
                 "sensitivity to climate variability",
        .date = "2020",
        .place = "Spain",
        .publisher = "Universidad de Valladolid",
        .details = "PhD thesis",
        .abbreviation = "Alonso-Gonzalez (2020)"}},
  };
}

TEST(Cite2sourceAnyStyle, RealReferencesOfEachStyleAndKind) {
  std::vector<cli_case> cases;
  // A case for each reference, with its own input file, so that a misread one cannot disturb the
  // others and the label points straight to it.
  for (const any_case& c : real_references()) {
    cases.push_back({.label = c.label,
                     .args = {"--any-style", "refs.txt"},
                     .files = {{"refs.txt", c.reference + "\n"}},
                     .out = block(c.expected)});
  }
  run_cases("cite2source", cases);
}

// The chapter's element in full, so that the order of the new elements is
// pinned by hand.
TEST(Cite2sourceAnyStyle, XmlOfAChapter) {
  // The order differs from the text form: the date stands before the title. Empty parts such as
  // the series are left out instead of left blank, and the contribution, blank in the text form,
  // reads Unknown. The place and publisher sit in the inner citeinfo, since they are the book's,
  // while the pages stay with the chapter and come before lworkcit.
  const std::string element =
      "<srcinfo>\n"
      "  <srccite>\n"
      "    <citeinfo>\n"
      "      <origin>Toppozada, T.R.</origin>\n"
      "      <origin>Real, C.R.</origin>\n"
      "      <origin>Parke, D.L.</origin>\n"
      "      <pubdate>1988</pubdate>\n"
      "      <title>Earthquake history of California</title>\n"
      "      <othercit>p. 267-275</othercit>\n"
      "      <lworkcit>\n"
      "        <citeinfo>\n"
      "          <origin>Lee, W.H.K., eds.</origin>\n"
      "          <origin>Meyers, Herbert, eds.</origin>\n"
      "          <origin>Shimazaki, Kunihiko, eds.</origin>\n"
      "          <pubdate>1988</pubdate>\n"
      "          <title>Historical seismograms and earthquakes of the "
      "world</title>\n"
      "          <pubinfo>\n"
      "            <pubplace>San Diego, Calif.</pubplace>\n"
      "            <publish>Academic Press</publish>\n"
      "          </pubinfo>\n"
      "        </citeinfo>\n"
      "      </lworkcit>\n"
      "    </citeinfo>\n"
      "  </srccite>\n"
      "  <typesrc>paper</typesrc>\n"
      "  <srctime>\n"
      "    <timeinfo>\n"
      "      <sngdate>\n"
      "        <caldate>1988</caldate>\n"
      "      </sngdate>\n"
      "    </timeinfo>\n"
      "    <srccurr>publication date</srccurr>\n"
      "  </srctime>\n"
      "  <srccitea>Toppozada and others (1988)</srccitea>\n"
      "  <srccontr>Unknown</srccontr>\n"
      "</srcinfo>\n";
  // Covers what the chapter lacks: a pubinfo directly in the source's own citation, standing
  // before othercit, and an onlink after it. The address has lost the angle brackets it had in the
  // reference.
  const std::string dissertation =
      "<srcinfo>\n"
      "  <srccite>\n"
      "    <citeinfo>\n"
      "      <origin>Gerrits, A.M.J.</origin>\n"
      "      <pubdate>2010</pubdate>\n"
      "      <title>The role of interception in the hydrological "
      "cycle</title>\n"
      "      <pubinfo>\n"
      "        <pubplace>Delft, Netherlands</pubplace>\n"
      "        <publish>Delft University of Technology</publish>\n"
      "      </pubinfo>\n"
      "      <othercit>accessed September 27, 2017; Ph.D. dissertation; 126 "
      "p.</othercit>\n"
      "      <onlink>http://repository.tudelft.nl/view/ir/"
      "uuid:7dd2523b-2169-4e7e-992c-365d2294d02e/</onlink>\n"
      "    </citeinfo>\n"
      "  </srccite>\n"
      "  <typesrc>paper</typesrc>\n"
      "  <srctime>\n"
      "    <timeinfo>\n"
      "      <sngdate>\n"
      "        <caldate>2010</caldate>\n"
      "      </sngdate>\n"
      "    </timeinfo>\n"
      "    <srccurr>publication date</srccurr>\n"
      "  </srctime>\n"
      "  <srccitea>Gerrits (2010)</srccitea>\n"
      "  <srccontr>Unknown</srccontr>\n"
      "</srcinfo>\n";
  // Index 1 is the chapter and index 3 the dissertation, the same references that are checked as
  // text above.
  const std::vector<any_case> references = real_references();
  // Both go into one file, which also shows that a run writes the elements one after another in
  // input order with nothing between them.
  const std::vector<cli_case> cases = {
      {.label = "chapter and dissertation as XML",
       .args = {"--xml", "--any-style", "refs.txt"},
       .files = {{"refs.txt", references[1].reference + "\n" +
                                  references[3].reference + "\n"}},
       .out = element + dissertation}};
  run_cases("cite2source", cases);
  // The elements checked here are the expected ones from cases, not fresh output. run_cases ties
  // the program to that text, and this ties the text to the schema. An empty string means that
  // nothing failed.
  const scratch_dir dir("any-style xml schema");
  EXPECT_EQ(fgdc_schema_failures(dir, elements_of_cases(cases, "</srcinfo>\n")),
            "");
}

// Besides the default form, the cases cover a letter after the year, years that draw a warning,
// and how the option itself is read.
TEST(Cite2sourceAnyStyle, FallsBackToTheDefaultForm) {
  // A Copernicus reference (its year at the end) and a line of words: no
  // rule of the styles reads them whole, so each is parsed in the default
  // form, with its note; the address is still found in the first.
  const std::string copernicus =
      "Hoch, J. M., and Bierkens, M. F. P.: GLOFRIM v1.0, Geosci. Model Dev., "
      "10, 3913-3936, https://doi.org/10.5194/gmd-10-3913-2017, 2017.";
  // The default form takes the 1 of v1.0 for the year. What stands before it goes to the authors,
  // so the last of them ends in GLOFRIM v1, and the next part runs from the 0 to the colon of
  // https. That is why the abbreviation ends in (1) and the case below expects a warning about the
  // number 1.
  std::string first = source_block(
      {"Hoch, J. M.", "Bierkens, M. F. P.: GLOFRIM v1"},
      "0, Geosci. Model Dev., 10, 3913-3936, https", "1",
      "//doi.org/10.5194/gmd-10-3913-2017, 2017.",
      "10.5194/gmd-10-3913-2017, 2017.", "", "Hoch and Bierkens (1)");
  // Must equal the line as source_block writes it, with its last blank, because the search below
  // depends on it.
  const std::string details = "      Other_Citation_Details: \n";
  // source_block has been given no link, so the line is put in after the details, where block also
  // has it. The address stops before the comma, without the year that follows it in the reference.
  first.insert(first.find(details) + details.size(),
               "      Online_Linkage: https://doi.org/10.5194/"
               "gmd-10-3913-2017\n");
  // The blocks for 1799, 2050 and 2051 differ only in the date and the abbreviation. All three
  // references are read in full; 1799 and 2051 draw a warning and 2050 does not, which pins the
  // upper limit between 2050 and 2051.
  const auto hill = [](const std::string& year) {
    return block({.origins = {"Hill, A.B."},
                  .title = "Soils",
                  .date = year,
                  .series = "Map",
                  .issue = "7",
                  .abbreviation = "Hill (" + year + ")"});
  };
  // Notes count references from 1 in input order, and a note comes before the warning about the
  // same reference. The line of words has no year, so its abbreviation ends in empty parentheses.
  // With -p, the first reference runs over two lines and an empty line ends it. Its year 1999a
  // gives the date 1999 but keeps the letter in the abbreviation, which tells it from 1999b. The
  // option takes no value: with =yes added, the whole argument is tried as a file.
  const std::vector<cli_case> cases = {
      {.label = "fallback with its note and address",
       .args = {"--any-style", "refs.txt"},
       .files = {{"refs.txt", "Hill, A.B., 1987, Soils: Map 7\n" + copernicus +
                                  "\nSome organisation name\n"}},
       .out = block({.origins = {"Hill, A.B."},
                     .title = "Soils",
                     .date = "1987",
                     .series = "Map",
                     .issue = "7",
                     .abbreviation = "Hill (1987)"}) +
              first +
              source_block({"Some organisation name"}, "", "", "", "", "",
                           "Some organisation name ()"),
       .err = "Note: reference 2 read in the default form\n"
              "Warning: Number 1 presumed to be year of publication may not "
              "be correct\n"
              "Note: reference 3 read in the default form\n"},
      {.label = "the year's letter stays in the abbreviation",
       .args = {"-p", "--any-style", "refs.txt"},
       .files = {{"refs.txt",
                  "Smith, J., 1999a,\n  First report: Field Notes 3.\n\n"
                  "Smith, J., 1999b, Second report: Field Notes 4.\n"}},
       .out = block({.origins = {"Smith, J."},
                     .title = "First report",
                     .date = "1999",
                     .series = "Field Notes",
                     .issue = "3",
                     .abbreviation = "Smith (1999a)"}) +
              block({.origins = {"Smith, J."},
                     .title = "Second report",
                     .date = "1999",
                     .series = "Field Notes",
                     .issue = "4",
                     .abbreviation = "Smith (1999b)"})},
      {.label = "a year far from now is read with a warning",
       .args = {"--any-style", "refs.txt"},
       .files = {{"refs.txt",
                  "Hill, A.B., 1799, Soils: Map 7\n"
                  "Hill, A.B., 2050, Soils: Map 7\n"
                  "Hill, A.B., 2051, Soils: Map 7\n"}},
       .out = hill("1799") + hill("2050") + hill("2051"),
       .err = "Warning: Number 1799 presumed to be year of publication may "
              "not be correct\n"
              "Warning: Number 2051 presumed to be year of publication may "
              "not be correct\n"},
      {.label = "--any-style alone is no file",
       .args = {"--any-style"},
       .err = cite2source_usage},
      {.label = "--any-style=yes is a file name",
       .args = {"refs.txt", "--any-style=yes"},
       .files = {{"refs.txt", "Hill, A.B., 1987, Soils: Map 7\n"}},
       .err = "Error: could not open input file --any-style=yes\n",
       .status = 1},
  };
  run_cases("cite2source", cases);
}

// Every element that --any-style --xml writes for the labelled references
// is valid against the schema, one element per reference.
TEST(Cite2sourceAnyStyle, EveryElementOfTheLabelledReferencesIsValid) {
  // Holds the input file for the run and is then used again by the schema check.
  const scratch_dir dir("any-style schema");
  // One reference per line, with count kept beside it so that the number of elements can be
  // compared later.
  std::string lines;
  std::size_t count = 0;
  {
    // The inner scope closes the file once its rows are read.
    std::ifstream labels(fixture_dir() / "corpus" / "refstyles" / "dev.tsv");
    std::string row;
    std::getline(labels, row);  // the header
    while (std::getline(labels, row)) {
      // Finds the fourth column by stepping past three tabs. In a row a, b, c, REF, x the tabs are
      // at 1, 3 and 5, so start is 6. The rows must have at least three tabs.
      const std::size_t start =
          row.find('\t', row.find('\t', row.find('\t') + 1) + 1) + 1;
      // The column ends at the next tab: at 9 in that row, so three characters are taken. Were it
      // the last column, find would give npos and substr would take the rest of the row.
      lines += row.substr(start, row.find('\t', start) - start) + "\n";
      ++count;
    }
  }
  // Without this, a labelled set that could not be opened would give no rows and no elements, and
  // the comparison of the two counts would pass on nothing.
  ASSERT_GT(count, 300u);
  dir.write("refs.txt", lines);
  // A single run over the whole set, in which a reference that no style fits is still read in the
  // default form and so must give a valid element too.
  const run_result r =
      dir.run("cite2source", {"--any-style", "--xml", "refs.txt"});
  // Stops here on failure, since the elements of a failed run would tell nothing; the program's
  // messages are shown instead.
  ASSERT_EQ(r.status, 0) << r.err;
  // Splits the output after each closing tag, so that the schema check gets the elements one by
  // one.
  const std::vector<std::string> elements =
      elements_of(from_text_stream(r.out), "</srcinfo>\n");
  // Shows that no reference was dropped, joined to its neighbour or split in two. A mismatch does
  // not end the test, so the schema check still runs and may help to explain it.
  EXPECT_EQ(elements.size(), count);
  EXPECT_EQ(fgdc_schema_failures(dir, elements), "");
}

}  // namespace
}  // namespace kit::testing
