// The Source_Information block that cite2source prints for one reference,
// built from the values it holds, for tests to compare the output with.
#ifndef TESTS_SUPPORT_SOURCE_BLOCK_H_
#define TESTS_SUPPORT_SOURCE_BLOCK_H_

#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

// The whole block, every line ended by a line feed, and the empty line that
// follows it: one Originator line per originator, date as both the
// publication and the calendar date, and no Source_Scale_Denominator line
// when scale is empty.
std::string source_block(const std::vector<std::string>& originators,
                         std::string_view title, std::string_view date,
                         std::string_view series, std::string_view issue,
                         std::string_view scale, std::string_view abbreviation);

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_SOURCE_BLOCK_H_
