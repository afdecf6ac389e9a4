#include "common/block_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kit {
namespace {

TEST(BlockWriter, KeepsOrderAcrossBlockBoundaries) {
  std::string sink;
  std::string expected;
  {
    block_writer out(&sink);
    // Pieces of every size around the capacity, including ones larger.
    for (std::size_t n : {1u, 7u, 65535u, 2u, 65536u, 65537u, 200000u, 3u}) {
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
      char* room = out.claim(n);
      ASSERT_NE(room, nullptr);
      std::string piece(n, static_cast<char>('a' + n % 26));
      piece.copy(room, n);
      expected += piece;
      out.write('|');
      expected += '|';
    }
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
  out.end_unit();
  EXPECT_EQ(sink, "");
  out.set_interactive(true);
  out.write("two\n");
  out.end_unit();
  EXPECT_EQ(sink, "one\ntwo\n");
}

#if !defined(_WIN32)
TEST(BlockWriter, ReportsAFullDevice) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full here";
  block_writer out(full);
  out.write("some output\n");
  EXPECT_FALSE(out.flush());
  EXPECT_TRUE(out.failed());
  std::fclose(full);
}
#endif

}  // namespace
}  // namespace kit
