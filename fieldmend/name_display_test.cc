#include "fieldmend/name_display.h"

#include <gtest/gtest.h>

#include <string>

namespace fieldmend {
namespace {

// Blanks in front make up the difference between what is shown and ten
// columns, so an escaped name lines up with the others.
TEST(WriteNameRightAligned, PadsToTheShownLength) {
  struct {
    std::string name;
    name_display display;
    std::string expected;
  } cases[] = {
      {"NAME", name_display::as_stored, "      NAME"},
      {"\x1bX", name_display::as_stored, "        \x1bX"},
      {"\x1bX", name_display::escaped, "     \\x1bX"},
      {"\x01\x02\x03", name_display::escaped, "\\x01\\x02\\x03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string text;
    kit::block_writer out(&text);
    write_name_right_aligned(out, c.name, c.display);
    out.flush();
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace fieldmend
