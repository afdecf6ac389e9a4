// The schema fixture and the validation the converters' tests rely on: a
// valid element passes, and each of the faults the converters must avoid is
// caught.
#include "tests/support/xml_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit::testing {
namespace {

// Values go in unescaped, so a caller writes "&amp;" for a valid ampersand and can pass a bare "&"
// as a fault. An empty scale or contribution leaves its element out, while an empty title or date
// would still give an element.
std::string srcinfo(const std::string& pubdate, const std::string& title,
                    const std::string& scale, const std::string& abbreviation,
                    const std::string& contribution = "Unknown") {
  std::string xml =
      "<srcinfo>\n"
      "  <srccite>\n"
      "    <citeinfo>\n"
      "      <origin>Hill, A.B.</origin>\n"
      "      <pubdate>" +
      pubdate +
      "</pubdate>\n"
      "      <title>" +
      title +
      "</title>\n"
      "    </citeinfo>\n"
      "  </srccite>\n";
  if (!scale.empty())
    xml += "  <srcscale>" + scale + "</srcscale>\n";
  xml +=
      "  <typesrc>paper</typesrc>\n"
      "  <srctime>\n"
      "    <timeinfo>\n"
      "      <sngdate>\n"
      "        <caldate>Unknown</caldate>\n"
      "      </sngdate>\n"
      "    </timeinfo>\n"
      "    <srccurr>publication date</srccurr>\n"
      "  </srctime>\n"
      "  <srccitea>" +
      abbreviation + "</srccitea>\n";
  if (!contribution.empty())
    xml += "  <srccontr>" + contribution + "</srccontr>\n";
  return xml + "</srcinfo>\n";
}

// The process step is the same in each lineage, so two lineages differ in their sources alone.
std::string lineage(const std::vector<std::string>& sources) {
  std::string xml = "<lineage>\n";
  for (const std::string& source : sources)
    xml += source;
  return xml +
         "<procstep><procdesc>Converted</procdesc>"
         "<procdate>2024</procdate></procstep>\n</lineage>\n";
}

// The documents have three different root elements and share one xmllint run. If one is rejected,
// the comparison with the empty string prints xmllint's lines, where document_4.xml, for example,
// is the lineage.
TEST(FgdcSchema, ValidElementsPass) {
  const std::string domain =
      "<attrdomv><edom><edomv>1</edomv><edomvd>One</edomvd>"
      "<edomvds>Producer defined</edomvds></edom></attrdomv>\n";
  const scratch_dir dir("schema valid");
  const std::vector<std::string> documents = {
      srcinfo("1987", "Soils", "24000", "Hill (1987)"),
      srcinfo("Unpublished material", "A &amp; B", "", "Hill (in press)"),
      srcinfo("19870512", "Soils", "", "Hill (1987)"),
      lineage({srcinfo("1987", "Soils", "", "Hill (1987)"),
               srcinfo("Unknown", "Maps", "", "Hill (1988)")}),
      domain,
  };
  EXPECT_EQ(fgdc_schema_failures(dir, documents), "");
}

TEST(FgdcSchema, FaultsAreCaught) {
  // Each entry departs from a valid element in one respect, so a rejection points to the labelled
  // fault. In the lineage the titles differ and the abbreviations differ by one extra blank, which
  // is expected to count as the same value.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"date of another form", srcinfo("in press", "Soils", "", "Hill")},
      {"date with a range", srcinfo("1990-91", "Soils", "", "Hill")},
      {"blank title", srcinfo("1987", " ", "", "Hill")},
      {"scale with a full stop", srcinfo("1987", "Soils", "24.000", "Hill")},
      {"scale of 1", srcinfo("1987", "Soils", "1", "Hill")},
      {"no contribution", srcinfo("1987", "Soils", "", "Hill", "")},
      {"unescaped ampersand", srcinfo("1987", "A & B", "", "Hill")},
      {"same abbreviation twice in a lineage",
       lineage({srcinfo("1987", "Soils", "", "Hill (1987)"),
                srcinfo("1987", "Maps", "", "Hill  (1987)")})},
  };
  // One run per document keeps the cases apart: in a joint run a single rejected document would
  // make the result non-empty for the others too. The label goes into the trace and the directory
  // name, so a failure tells which fault got through.
  for (const auto& [label, document] : cases) {
    SCOPED_TRACE(label);
    const scratch_dir dir("schema " + label);
    EXPECT_NE(fgdc_schema_failures(dir, {document}), "");
  }
}

}  // namespace
}  // namespace kit::testing
