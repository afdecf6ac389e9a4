#include "cite2source/conversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "tests/support/source_block.h"

namespace cite2source {
namespace {

using kit::testing::source_block;

struct converted {
  std::string blocks;
  std::string warnings;
};

// The texts here run to megabytes: a mismatch is told by its sizes and its
// first differing byte rather than by printing both.
testing::AssertionResult same(const std::string& seen,
                              const std::string& expected) {
  if (seen == expected)
    return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < seen.size() && at < expected.size() && seen[at] == expected[at])
    ++at;
  return testing::AssertionFailure()
         << seen.size() << " bytes against " << expected.size()
         << " expected; first difference at byte " << at;
}

converted convert(std::string text, reference_layout layout,
                  const conversion_plan& plan) {
  converted result;
  kit::block_writer out(&result.blocks);
  kit::block_writer warnings(&result.warnings);
  convert_text(text.data(), text.size(), layout, plan, out, warnings);
  out.flush();
  warnings.flush();
  return result;
}

// References of every kind the parser knows, several with a year it warns
// about, with the line ends and blank lines a scan must get right.
std::string mixed_text(std::size_t copies) {
  const std::string references[] = {
      "Hill, A.B., 1987, Soils: Survey Bulletin 12, scale 1:24,000.\n",
      "Vale, C., 1650, Old map: Archive Series 7\r\n",
      "\n",
      "  Reed, T., and Stone, J., Jr., 1975, Faults:\n   Journal, v. 12\n",
      " \t\r\n",
      "Unknown, in press, A title without series.\n",
      "Ames, 3000, Far future: Series 9\n\n",
      "Bare line without a year\n",
      "\x0b\n",
      "Nye, D., 0x7B3, Hex year: Reports, RM-42\n",
  };
  std::string text;
  for (std::size_t i = 0; i < copies; ++i) {
    for (const std::string& reference : references)
      text += reference;
  }
  return text;
}

TEST(ConvertText, PiecesOnTwoThreadsWriteWhatOneThreadWrites) {
  struct text_case {
    const char* label;
    std::string text;
  };
  const text_case texts[] = {
      {"mixed references", mixed_text(40)},
      {"no line feed at the end", mixed_text(20) + "Last, E., 1999, End: S 1"},
      {"a NUL early ends the text",
       std::string("A, 1990, T: S 1\n\0", 17) + mixed_text(20)},
      {"a NUL late ends the text",
       mixed_text(30) + std::string("\0", 1) + mixed_text(5)},
      {"one reference longer than the search for a piece's end",
       mixed_text(3) + "Long, L., 1800, " + std::string(100000, 'T') +
           ": Series 5\n" + mixed_text(300)},
      {"a warning on every line",
       [] {
         std::string text;
         for (int year = 0; year < 3000; ++year)
           text += std::to_string(year) + "\n";
         return text;
       }()},
      {"blank lines only", std::string(5000, '\n')},
  };
  const conversion_plan plans[] = {
      {1, 64}, {7, 4096}, {64, 256}, {1000, 1 << 16}, {4096, 64}};
  for (const text_case& t : texts) {
    for (const reference_layout layout :
         {reference_layout::lines, reference_layout::paragraphs}) {
      const converted expected = convert(t.text, layout, {});
      for (const conversion_plan& plan : plans) {
        SCOPED_TRACE(
            testing::Message()
            << t.label
            << (layout == reference_layout::lines ? ", lines" : ", paragraphs")
            << ", pieces of " << plan.piece_size << ", room "
            << plan.held_back);
        const converted piecewise = convert(t.text, layout, plan);
        EXPECT_TRUE(same(piecewise.blocks, expected.blocks));
        EXPECT_TRUE(same(piecewise.warnings, expected.warnings));
      }
    }
  }
}

TEST(ConvertText, EndsAtTheFirstNulWhicheverPieceHoldsIt) {
  // The NUL starts the second piece. While one thread converts the long
  // first piece, the other gets through the NUL piece at once and on into
  // the pieces behind it, whose output must never be written.
  constexpr std::size_t copies = 3000;
  const std::string before_nul = mixed_text(copies);
  const std::string text =
      before_nul + std::string("\0", 1) + mixed_text(4 * copies);
  // Room enough that no piece behind the NUL outgrows it and waits.
  const conversion_plan plan{before_nul.size() - 10, std::size_t{16} << 20};
  const converted expected = convert(before_nul, reference_layout::lines, {});
  ASSERT_NE(expected.blocks, "");
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const converted result = convert(text, reference_layout::lines, plan);
    EXPECT_TRUE(same(result.blocks, expected.blocks));
    EXPECT_TRUE(same(result.warnings, expected.warnings));
  }
}

TEST(PlanConversion, OneThreadForSmallTextsAndSharedFiles) {
  std::FILE* const blocks = std::tmpfile();
  std::FILE* const warnings = std::tmpfile();
  ASSERT_NE(blocks, nullptr);
  ASSERT_NE(warnings, nullptr);
  const std::size_t large = std::size_t{64} << 20;
  EXPECT_EQ(plan_conversion(1024, blocks, warnings).piece_size, 0U);
  EXPECT_EQ(plan_conversion(large, blocks, blocks).piece_size, 0U);
#if defined(_WIN32)
  EXPECT_EQ(plan_conversion(large, blocks, warnings).piece_size, 0U);
#else
  const conversion_plan plan = plan_conversion(large, blocks, warnings);
  EXPECT_GT(plan.piece_size, 0U);
  EXPECT_GT(plan.held_back, 0U);
#endif
  std::fclose(blocks);
  std::fclose(warnings);
}

}  // namespace
}  // namespace cite2source
