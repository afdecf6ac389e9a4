/*
 * Drives block_writer with a string as its sink, so that the order and the moment of each
 * hand-over can be compared exactly, and put_text_mode_lines with an imitation of a Windows
 * text-mode stream. One further test, left out on Windows, writes to a device that is full.
 */
#include "common/block_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
namespace {

TEST(BlockWriter, KeepsOrderAcrossBlockBoundaries) {
  std::string sink;
  std::string expected;
  {
    block_writer out(&sink);
    // Pieces of every size around the capacity, including ones larger.
    for (std::size_t n : {1u, 7u, 65535u, 2u, 65536u, 65537u, 200000u, 3u}) {
      // The letter follows from n, 'b' for 1 and 'h' for 7, so swapped pieces would show in the
      // comparison.
      std::string piece(n, static_cast<char>('a' + n % 26));
      out.write(piece);
      out.write('|');
      expected += piece + '|';
    }
    EXPECT_TRUE(out.flush());
  }
  EXPECT_EQ(sink, expected);
}

TEST(BlockWriter, ClaimedRoomKeepsOrderAndRefusesMoreThanTheCapacity) {
  std::string sink;
  std::string expected;
  {
    block_writer out(&sink);
    // Claims that fit exactly, that force a drain, and one of the capacity.
    for (std::size_t n : {5u, 65531u, 1u, 65536u, 2u}) {
      // After 5 bytes and a '|' only 65530 bytes are free, so the claim of 65531 drains first. The
      // claim of 65536 fills the whole buffer, and the '|' after it must drain again.
      char* room = out.claim(n);
      ASSERT_NE(room, nullptr);
      std::string piece(n, static_cast<char>('a' + n % 26));
      piece.copy(room, n);
      expected += piece;
      out.write('|');
      expected += '|';
    }
    // A refused claim changes nothing, so "end" follows directly on the last '|'.
    EXPECT_EQ(out.claim(block_writer::capacity + 1), nullptr);
    out.write("end");
    expected += "end";
    EXPECT_TRUE(out.flush());
  }
  EXPECT_EQ(sink, expected);
}

TEST(BlockWriter, NothingReachesTheSinkBeforeFlushUnlessInteractive) {
  std::string sink;
  block_writer out(&sink);
  out.write("one\n");
  // Without the interactive setting end_unit returns at once and "one" stays in the buffer; the
  // second end_unit then passes on both lines.
  out.end_unit();
  EXPECT_EQ(sink, "");
  out.set_interactive(true);
  out.write("two\n");
  out.end_unit();
  EXPECT_EQ(sink, "one\ntwo\n");
}

TEST(BlockWriter, AFollowerPassesOnTheEarlierWritersOutputFirst) {
  // Two writers into one sink, as two streams into one file.
  std::string file;
  block_writer blocks(&file);
  block_writer warnings(&file);
  warnings.set_interactive(true);
  warnings.follow(&blocks);
  blocks.write("block 1\n");
  blocks.end_unit();
  warnings.write("warning 2\n");
  // Flushes blocks before warnings. Without follow, "block 1" would still be waiting in its own
  // buffer and the file would begin with the warning.
  warnings.end_unit();
  blocks.write("block 2\n");
  blocks.end_unit();
  // "block 2" is missing here because blocks itself is not interactive and waits for its flush.
  EXPECT_EQ(file, "block 1\nwarning 2\n");
  EXPECT_TRUE(blocks.flush());
  EXPECT_EQ(file, "block 1\nwarning 2\nblock 2\n");
}

TEST(PutTextModeLines, EachLineEndReachesTheFileOnce) {
  struct text_case {
    const char* label;
    std::vector<std::string> blocks;
    std::string file;  // after the stream turned each LF into CR LF
  };
  const std::vector<text_case> cases = {
      {"plain lines", {"a\nb\n"}, "a\r\nb\r\n"},
      {"a kept CR before LF", {"a\r\nb\r\n"}, "a\r\nb\r\n"},
      {"CR and LF in two blocks", {"a\r", "\nb"}, "a\r\nb"},
      {"a CR at a block's end, no LF after", {"a\r", "b\n"}, "a\rb\r\n"},
      {"a CR at the very end", {"a\r"}, "a\r"},
      {"a lone CR inside a line", {"x\ry\n"}, "x\ry\r\n"},
      {"two CRs before LF: only the last is the line end's",
       {"v\r\r\n"},
       "v\r\r\n"},
      {"an empty block between", {"a\r", "", "\n"}, "a\r\n"},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string written;
    bool held_cr = false;
    for (const std::string& block : c.blocks) {
      // For "a\r" and then "\nb", the first call puts "a" and holds the carriage return; the
      // second sees the line feed, drops the held byte and puts "\nb".
      put_text_mode_lines(block, held_cr,
                          [&](std::string_view run) { written += run; });
    }
    // Does what block_writer::flush does with a carriage return still held after the last block.
    if (held_cr)
      written += '\r';
    std::string file;
    // Plays the part of the text-mode stream, so the rule is tested on every platform.
    for (const char byte : written) {
      if (byte == '\n')
        file += '\r';
      file += byte;
    }
    EXPECT_EQ(file, c.file);
  }
}

#if !defined(_WIN32)
TEST(BlockWriter, ReportsAFullDevice) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full here";
  block_writer out(full);
  out.write("some output\n");
  // The device can be opened but accepts no bytes, so the loss has to show in the result of flush.
  EXPECT_FALSE(out.flush());
  EXPECT_TRUE(out.failed());
  std::fclose(full);
}
#endif

}  // namespace
}  // namespace kit
