/*
 * Checks the way from the text of a reference to its srcinfo element, first in separate stages and
 * then as one run. The early tests feed tables of cases to the address cutter and the field
 * mapper, the latter behind the real parser; a label traced per case names the one that fails. The
 * writer is then tested on values filled in by hand, so parsing cannot affect that result. The
 * converter tests run several references through one object, because what they check is state kept
 * between calls: notes given once and abbreviations already seen.
 */
#include "cite2source/source_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cite2source {
namespace {

// One row of the table: the input, then the two halves expected from the cut. An empty link means
// that nothing may be cut, so rest must then equal issue byte for byte.
struct link_case {
  const char* label;
  std::string_view issue;
  std::string_view rest;
  std::string link;
};

TEST(CutOnlineLink, AddressThatEndsTheIssue) {
  // In the second row the closing full stop goes from the address and the comma and blank before
  // it go from the rest, while the comma inside "3000, 1 sheet" stays. The last rows are near
  // misses: words after the address, a scheme with nothing behind it, a blank after "doi:", a
  // number not starting with "10.", and a prefix in the middle of a word. Each must leave the
  // issue whole.
  const link_case cases[] = {
      {"no address", "RM-42", "RM-42", ""},
      {"DOI address after a comma",
       "3000, 1 sheet, https://doi.org/10.3133/sim3000.", "3000, 1 sheet",
       "https://doi.org/10.3133/sim3000"},
      {"bare DOI", "v. 12, p. 45-67, doi:10.1130/B31136.1", "v. 12, p. 45-67",
       "https://doi.org/10.1130/B31136.1"},
      {"bare DOI in capitals", "DOI:10.5066/F7", "",
       "https://doi.org/10.5066/F7"},
      {"web address after a full stop", "27 p. http://example.org/a.pdf",
       "27 p", "http://example.org/a.pdf"},
      {"web address after a comma without a blank",
       "RI-286,https://example.org/x", "RI-286", "https://example.org/x"},
      {"scheme in capitals kept as written", "HTTPS://Example.org/A", "",
       "HTTPS://Example.org/A"},
      {"every full stop after the address goes",
       "5, doi:10.1016/S0009-2541(97)00037-5..", "5",
       "https://doi.org/10.1016/S0009-2541(97)00037-5"},
      {"blanks around the cut", "  Map 7 ,  https://example.org/m  ", "Map 7",
       "https://example.org/m"},
      {"an address followed by words stays",
       "online, https://example.org, accessed 2018",
       "online, https://example.org, accessed 2018", ""},
      {"a scheme alone is no address", "Map 7, https://", "Map 7, https://",
       ""},
      {"doi: with a blank is no bare DOI", "Map 7, doi: 10.1/x",
       "Map 7, doi: 10.1/x", ""},
      {"doi: without 10. is no DOI", "doi:11.1/x", "doi:11.1/x", ""},
      {"a prefix inside a word is no address", "xhttps://example.org",
       "xhttps://example.org", ""},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.label);
    // The rest is a view, valid here because the case's issue views a string literal.
    const issue_and_link cut = cut_online_link(c.issue);
    EXPECT_EQ(cut.issue, c.rest);
    EXPECT_EQ(cut.link, c.link);
  }
}

// The values of a reference as the parser finds them.
source_values values_of(const char* reference) {
  // The parser takes writable text, so the literal is copied first. The copy may die on return
  // because the mapped values own their strings.
  std::string text = reference;
  // Takes the parser's warnings and is then dropped; the tests that call this look at values only,
  // and the converter test covers the messages.
  std::string warnings;
  kit::block_writer writer(&warnings);
  return map_source_values(parse_reference(text.data(), writer), "Unknown");
}

// The fields after reference are the expected values. An empty other_citation, link or scale means
// the optional element is absent, and issue is compared only when series_name is not empty.
struct values_case {
  const char* label;
  const char* reference;
  std::vector<std::string> originators;
  std::string pubdate;
  std::string calendar_date;
  std::string other_citation;
  std::string title;
  std::string series_name;  // empty: no serinfo
  std::string issue;
  std::string link;
  std::string scale;
  std::string abbreviation;
};

TEST(MapSourceValues, FieldsBecomeWhatTheSchemaAccepts) {
  // Dates of four, six or eight digits pass unchanged, but 19875 becomes Unknown and moves to
  // other_citation. The letter of 1987a survives only in the abbreviation, which keeps the date as
  // the reference has it. "in press" gives two different values: pubdate has a phrase for
  // unpublished work, while calendar_date falls back to Unknown. For scales, 1:24,000 becomes
  // 24000 and 0024000 loses its zeros, but 1:24.000 and 1:01 are not accepted and go to
  // other_citation, after the date and "; " if both are there.
  const values_case cases[] = {
      {"the common reference",
       "Hill, A.B., and Vale, C., 1987, Soils: Regional Map Series RM-42, "
       "scale 1:24,000.",
       {"Hill, A.B.", "Vale, C."},
       "1987",
       "1987",
       "",
       "Soils",
       "Regional Map Series",
       "RM-42",
       "",
       "24000",
       "Hill and Vale (1987)"},
      {"year and month",
       "Hill, A.B., 198705, Soils: Map 7",
       {"Hill, A.B."},
       "198705",
       "198705",
       "",
       "Soils",
       "Map",
       "7",
       "",
       "",
       "Hill (198705)"},
      {"year, month and day",
       "Hill, A.B., 19870512, Soils",
       {"Hill, A.B."},
       "19870512",
       "19870512",
       "",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (19870512)"},
      {"five digits",
       "Hill, A.B., 19875, Soils",
       {"Hill, A.B."},
       "Unknown",
       "Unknown",
       "19875",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (19875)"},
      {"letter after the year",
       "Hill, A.B., 1987a, Soils",
       {"Hill, A.B."},
       "1987",
       "1987",
       "",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (1987a)"},
      {"year range",
       "Hill, A.B., 1990-91, Soils: Map 7",
       {"Hill, A.B."},
       "Unknown",
       "Unknown",
       "1990-91, Soils",
       "-91, Soils",
       "Map",
       "7",
       "",
       "",
       "Hill (1990-91, Soils)"},
      {"in press",
       "Hill, A.B., in press, Soils",
       {"Hill, A.B."},
       "Unpublished material",
       "Unknown",
       "in press",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (in press)"},
      {"in preparation",
       "Hill, A.B., in preparation, Soils",
       {"Hill, A.B."},
       "Unpublished material",
       "Unknown",
       "in preparation",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (in preparation)"},
      {"in prep.",
       "Hill, A.B., in prep., Soils",
       {"Hill, A.B."},
       "Unpublished material",
       "Unknown",
       "in prep.",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (in prep.)"},
      {"in prep",
       "Hill, A.B., in prep Soils",
       {"Hill, A.B."},
       "Unpublished material",
       "Unknown",
       "in prep",
       "Soils",
       "",
       "",
       "",
       "",
       "Hill (in prep)"},
      {"unpublished",
       "Office, unpublished data, Soils",
       {"Office"},
       "Unpublished material",
       "Unknown",
       "unpublished",
       "data, Soils",
       "",
       "",
       "",
       "",
       "Office (unpublished)"},
      {"a word that only begins like a date word",
       "Hill, A.B., in preface, Soils",
       {"Hill, A.B."},
       "Unknown",
       "Unknown",
       "in preface, Soils",
       "in preface, Soils",
       "",
       "",
       "",
       "",
       "Hill (in preface, Soils)"},
      {"no date, no title",
       "Some organisation name",
       {"Some organisation name"},
       "Unknown",
       "Unknown",
       "",
       "Unknown",
       "",
       "",
       "",
       "",
       "Some organisation name ()"},
      {"no author part",
       ", 1990, Soils: Map 7",
       {"Unknown"},
       "1990",
       "1990",
       "",
       "Soils",
       "Map",
       "7",
       "",
       "",
       "(1990)"},
      {"an author part of ed. alone",
       "ed., 1990, Soils",
       {"Unknown"},
       "1990",
       "1990",
       "",
       "Soils",
       "",
       "",
       "",
       "",
       "(1990)"},
      {"blank series name, issue kept",
       "Hill, A.B., 1990, Soils: , 12",
       {"Hill, A.B."},
       "1990",
       "1990",
       "",
       "Soils",
       "Unknown",
       "12",
       "",
       "",
       "Hill (1990)"},
      {"address leaves the issue blank",
       "Hill, A.B., 1990, Soils: Journal, doi:10.1/x",
       {"Hill, A.B."},
       "1990",
       "1990",
       "",
       "Soils",
       "Journal",
       "Unknown",
       "https://doi.org/10.1/x",
       "",
       "Hill (1990)"},
      {"series name and issue one text lose the address together",
       "Hill, A.B., 1990, Soils: 12th report, https://example.org/r",
       {"Hill, A.B."},
       "1990",
       "1990",
       "",
       "Soils",
       "12th report",
       "12th report",
       "https://example.org/r",
       "",
       "Hill (1990)"},
      {"scale with a full stop",
       "Hill, A.B., 1990, Soils: Map 7, scale 1:24.000",
       {"Hill, A.B."},
       "1990",
       "1990",
       "scale 1:24.000",
       "Soils",
       "Map",
       "7",
       "",
       "",
       "Hill (1990)"},
      {"scale of 1",
       "Hill, A.B., 1990, Soils: Map 7, scale 1:01",
       {"Hill, A.B."},
       "1990",
       "1990",
       "scale 1:01",
       "Soils",
       "Map",
       "7",
       "",
       "",
       "Hill (1990)"},
      {"scale with leading zeros",
       "Hill, A.B., 1990, Soils: Map 7, scale 1:0024000",
       {"Hill, A.B."},
       "1990",
       "1990",
       "",
       "Soils",
       "Map",
       "7",
       "",
       "24000",
       "Hill (1990)"},
      {"date and scale both in othercit",
       "Hill, A.B., in press, Soils: Map 7, scale 1:24.000",
       {"Hill, A.B."},
       "Unpublished material",
       "Unknown",
       "in press; scale 1:24.000",
       "Soils",
       "Map",
       "7",
       "",
       "",
       "Hill (in press)"},
  };
  for (const values_case& c : cases) {
    SCOPED_TRACE(c.label);
    const source_values v = values_of(c.reference);
    EXPECT_EQ(v.originators, c.originators);
    EXPECT_EQ(v.pubdate, c.pubdate);
    EXPECT_EQ(v.calendar_date, c.calendar_date);
    EXPECT_EQ(v.other_citation, c.other_citation);
    EXPECT_EQ(v.title, c.title);
    // The table has no flag of its own: an empty series_name stands for "no series". A series
    // whose name is blank in the reference is therefore listed as Unknown, not as empty.
    EXPECT_EQ(v.has_series, !c.series_name.empty());
    if (v.has_series) {
      EXPECT_EQ(v.series_name, c.series_name);
      EXPECT_EQ(v.issue, c.issue);
    }
    EXPECT_EQ(v.online_link, c.link);
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.abbreviation, c.abbreviation);
    // The contribution is handed over ready made, so the mapping must pass it through untouched.
    EXPECT_EQ(v.contribution, "Unknown");
    // The references in the table are plain ASCII without control characters, so a flag set here
    // would be a false report to the user.
    EXPECT_FALSE(v.changes.windows_1252);
    EXPECT_FALSE(v.changes.unfit_characters);
  }
}

TEST(MapSourceValues, ValuesAreTrimmedAndMadeFitForXml) {
  // Mixes three kinds of bytes. E9 before a comma is not valid UTF-8 and is read as Windows-1252,
  // giving C3 A9; the control characters 01 and 0B cannot stand in XML and become U+FFFD (EF BF
  // BD); the curly quotes are valid UTF-8 and must come through unchanged, so the fallback works
  // on single bytes and not on the whole text.
  const source_values v = values_of(
      "Jos\xE9, A.\x01, 1990, Soils\x0B of \xE2\x80\x9Cthe\xE2\x80\x9D basin: "
      "Map 7");
  EXPECT_EQ(v.originators,
            std::vector<std::string>{"Jos\xC3\xA9, A.\xEF\xBF\xBD"});
  EXPECT_EQ(v.title, "Soils\xEF\xBF\xBD of \xE2\x80\x9Cthe\xE2\x80\x9D basin");
  // The abbreviation takes the surname without the initials, so the replaced character after "A."
  // does not show up in it.
  EXPECT_EQ(v.abbreviation, "Jos\xC3\xA9 (1990)");
  EXPECT_TRUE(v.changes.windows_1252);
  EXPECT_TRUE(v.changes.unfit_characters);
}

TEST(WriteSrcinfo, EveryElementInTheSchemasOrder) {
  // Publication and larger work keep their default of false, so the expected text has no element
  // for either.
  source_values v;
  // The markup characters here and in the title and link are raw: values are held unescaped, and
  // escaping belongs to the writer alone. Escaping earlier as well would turn an ampersand into a
  // doubly escaped one.
  v.originators = {"Hill & Vale", "Unknown"};
  v.pubdate = "Unpublished material";
  v.title = "Soils <draft>";
  v.has_series = true;
  v.series_name = "Map";
  v.issue = "7";
  v.other_citation = "in press";
  v.online_link = "https://example.org/?a=1&b=2";
  v.scale = "24000";
  v.calendar_date = "Unknown";
  v.abbreviation = "Hill & Vale (in press)";
  v.contribution = "Base map";
  // Text already in out must survive, since the writer appends.
  std::string out = "before\n";
  write_srcinfo(v, out);
  // The typesrc and srccurr texts have no field in the values; the writer supplies them itself.
  EXPECT_EQ(out,
            "before\n"
            "<srcinfo>\n"
            "  <srccite>\n"
            "    <citeinfo>\n"
            "      <origin>Hill &amp; Vale</origin>\n"
            "      <origin>Unknown</origin>\n"
            "      <pubdate>Unpublished material</pubdate>\n"
            "      <title>Soils &lt;draft&gt;</title>\n"
            "      <serinfo>\n"
            "        <sername>Map</sername>\n"
            "        <issue>7</issue>\n"
            "      </serinfo>\n"
            "      <othercit>in press</othercit>\n"
            "      <onlink>https://example.org/?a=1&amp;b=2</onlink>\n"
            "    </citeinfo>\n"
            "  </srccite>\n"
            "  <srcscale>24000</srcscale>\n"
            "  <typesrc>paper</typesrc>\n"
            "  <srctime>\n"
            "    <timeinfo>\n"
            "      <sngdate>\n"
            "        <caldate>Unknown</caldate>\n"
            "      </sngdate>\n"
            "    </timeinfo>\n"
            "    <srccurr>publication date</srccurr>\n"
            "  </srctime>\n"
            "  <srccitea>Hill &amp; Vale (in press)</srccitea>\n"
            "  <srccontr>Base map</srccontr>\n"
            "</srcinfo>\n");
}

TEST(AbbreviationKey, CollapsesWhitespaceAsTheSchemaCompares) {
  // The third case turns a carriage return and line feed together into one blank and drops the tab
  // and blank at the ends, so it gets the same key as the first.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"Hill (1987)", "Hill (1987)"},
      {"Hill  (1987)", "Hill (1987)"},
      {"\tHill\r\n(1987) ", "Hill (1987)"},
      {"", ""},
  };
  for (const auto& [abbreviation, key] : cases) {
    SCOPED_TRACE(abbreviation);
    EXPECT_EQ(abbreviation_key(abbreviation), key);
  }
}

// The run's messages, in order: the year warning of the parse, the note once
// per file, the warning per reference that held unfit characters, the
// warning once per repeated abbreviation.
TEST(SourceXmlConverter, WarnsInOrderAndOncePerFileOrAbbreviation) {
  std::string out;
  std::string err;
  {
    kit::block_writer out_writer(&out);
    kit::block_writer err_writer(&err);
    source_xml_converter convert("refs.txt", nullptr, out_writer, err_writer);
    // References 1, 3 and 4 share the abbreviation "Hill (1650)", the last with an extra blank
    // before the year. The third brings the warning about repetition and the fourth must not bring
    // it again. References 2 and 5 both hold a Windows-1252 byte, but only the second may cause
    // the note; its control character also shows that the warning counts references from 1.
    for (const char* reference : {
             "Hill, A.B., 1650, Old map: Series 1",
             "Jos\xE9, A., 1990, T\x01: Series 2",
             "Hill, A.B., 1650, Other map: Series 3",
             "Hill, A.B.,  1650, Third map: Series 4",
             "Caf\xE9, B., 1991, T: Series 5",
         }) {
      // A fresh writable copy for each call, as convert requires.
      std::string text = reference;
      convert(text.data());
    }
    char empty[] = "";
    convert(empty);
    convert(nullptr);
    // Output may still sit in the writers, so both are flushed before the strings are compared.
    out_writer.flush();
    err_writer.flush();
  }
  const std::string year_warning =
      "Warning: Number 1650 presumed to be year of publication may not be "
      "correct\n";
  EXPECT_EQ(err,
            year_warning +
                "Note: refs.txt is not all UTF-8; its other bytes were read as "
                "Windows-1252\n"
                "Warning: reference 2 holds characters that XML cannot hold; "
                "each became U+FFFD\n" +
                year_warning +
                "Warning: abbreviation \"Hill (1650)\" stands for more than "
                "one reference; a lineage must hold each only once\n" +
                year_warning);
  std::size_t elements = 0;
  for (std::size_t at = out.find("<srcinfo>\n"); at != std::string::npos;
       at = out.find("<srcinfo>\n", at + 1)) {
    ++elements;
  }
  // The repeated abbreviations are warned about but still written, which gives five; the empty and
  // the null reference add nothing.
  EXPECT_EQ(elements, 5u);
}

TEST(SourceXmlConverter, ContributionIsTrimmedAndMadeFitOnce) {
  std::string out;
  std::string err;
  {
    kit::block_writer out_writer(&out);
    kit::block_writer err_writer(&err);
    source_xml_converter convert("refs.txt", "  Base\x07 map & caf\xE9 ",
                                 out_writer, err_writer);
    // Two plain ASCII references, so that whatever is reported comes from the contribution, and a
    // message repeated per reference would show.
    for (const char* reference : {"Hill, 1990, T", "Vale, 1991, T"}) {
      std::string text = reference;
      convert(text.data());
    }
    out_writer.flush();
    err_writer.flush();
  }
  EXPECT_EQ(err,
            "Note: the --contribution text is not all UTF-8; its other bytes "
            "were read as Windows-1252\n"
            "Warning: the --contribution text holds characters that XML "
            "cannot hold; each became U+FFFD\n");
  const std::string element =
      "  <srccontr>Base\xEF\xBF\xBD map &amp; caf\xC3\xA9</srccontr>\n";
  const std::size_t first = out.find(element);
  // Stops the test on failure, because npos + 1 wraps to 0 and the next search would start over
  // instead of looking for a second element.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find(element, first + 1), std::string::npos);
}

}  // namespace
}  // namespace cite2source
