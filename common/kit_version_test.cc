/*
 * Checks the form of the version string and the exact line that write_version builds from it.
 */
#include "common/kit_version.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

TEST(KitVersion, IsThreeNumbersJoinedByFullStops) {
  const std::string_view version = kit_version();
  int numbers = 0;
  bool in_number = false;
  for (const char c : version) {
    if (c >= '0' && c <= '9') {
      // Counts a number at its first digit only, so "1.20.3" gives 3.
      numbers += in_number ? 0 : 1;
      in_number = true;
    } else {
      ASSERT_EQ(c, '.') << version;
      // Refuses a full stop with no digit before it, as in ".1" or "1..2".
      ASSERT_TRUE(in_number) << version;
      in_number = false;
    }
  }
  // Refuses a full stop at the end.
  EXPECT_TRUE(in_number) << version;
  EXPECT_EQ(numbers, 3) << version;
}

TEST(KitVersion, LineNamesTheProgramAndTheKit) {
  std::string sink;
  {
    block_writer out(&sink);
    write_version(out, "list2domain");
    out.flush();
  }
  EXPECT_EQ(sink,
            "list2domain (csdgm-kit) " + std::string(kit_version()) + "\n");
}

}  // namespace
}  // namespace kit
