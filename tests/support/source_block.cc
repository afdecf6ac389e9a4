/*
 * Builds the expected block by appending fixed heading lines and value lines to one string in the
 * order they are printed. The layout is spelled out here, not taken from the program under test,
 * so a change in its output shows up as a difference.
 */
#include "tests/support/source_block.h"

namespace kit::testing {
namespace {

// One line: the element with its indentation, a blank, the value.
void add_line(std::string& text, std::string_view element,
              std::string_view value) {
  // The element brings its own indentation and colon. An empty value still gives a line, which
  // then ends in the blank after the colon.
  text.append(element).append(" ").append(value).append("\n");
}

}  // namespace

std::string source_block(const std::vector<std::string>& originators,
                         std::string_view title, std::string_view date,
                         std::string_view series, std::string_view issue,
                         std::string_view scale,
                         std::string_view abbreviation) {
  std::string text =
      "Source_Information:\n"
      "  Source_Citation:\n"
      "    Citation_Information:\n";
  // An empty list leaves no Originator line at all.
  for (const std::string& originator : originators)
    add_line(text, "      Originator:", originator);
  add_line(text, "      Title:", title);
  add_line(text, "      Publication_Date:", date);
  text += "      Series_Information:\n";
  add_line(text, "        Series_Name:", series);
  add_line(text, "        Issue_Identification:", issue);
  text += "      Other_Citation_Details: \n";
  if (!scale.empty())
    add_line(text, "  Source_Scale_Denominator:", scale);
  text +=
      "  Type_of_Source_Media: paper\n"
      "  Source_Time_Period_of_Content: \n"
      "    Time_Period_Information: \n"
      "      Single_Date/Time: \n";
  add_line(text, "        Calendar_Date:", date);
  text += "    Source_Currentness_Reference: publication date\n";
  add_line(text, "  Source_Citation_Abbreviation:", abbreviation);
  // The second line feed makes the empty line after the block, so blocks can be joined as they
  // are.
  text += "  Source_Contribution: \n\n";
  return text;
}

}  // namespace kit::testing
