/*
 * Checks the bytes produced for text shown on a terminal or stored as it is. The table runs each
 * name through write_shown and shown_length in both displays, so that the written bytes and the
 * predicted length cannot drift apart. Two smaller tests cover shown_text and the display chosen
 * for a stream that is a file.
 */
#include "common/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kit {
namespace {

std::string shown(std::string_view text, text_display display) {
  std::string written;
  block_writer out(&written);
  write_shown(out, text, display);
  out.flush();
  return written;
}

TEST(WriteShown, EscapesWhatCouldSteerATerminal) {
  // Some literals are split in two because a hex escape runs on through following hex digits:
  // "\x82A" would be read as one escape, not as a byte and the letter A.
  struct {
    const char* label;
    std::string name;
    std::string escaped;
  } cases[] = {
      {"plain", "AREA_2", "AREA_2"},
      {"a title sequence", "\x1b]0;X\x07", "\\x1b]0;X\\x07"},
      {"every control below 0x20", "\x01\t\n\x1f", "\\x01\\x09\\x0a\\x1f"},
      {"delete", "A\x7f", "A\\x7f"},
      {"a stray byte", "A\xff", "A\\xff"},
      {"UTF-8 of two, three and four bytes",
       "Gr\xc3\xb6\xc3\x9f\xe2\x82\xac\xf0\x9f\x98\x80",
       "Gr\xc3\xb6\xc3\x9f\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"a sequence cut short",
       "\xe2\x82"
       "A",
       "\\xe2\\x82A"},
      {"a sequence at the very end", "A\xc3", "A\\xc3"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a C1 control in UTF-8",
       "A\xc2\x9b"
       "1m",
       "A\\xc2\\x9b1m"},
      {"the first character after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
      {"a lone continuation byte", "\x80", "\\x80"},
      {"a backslash stays", "A\\B", "A\\B"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(shown(c.name, text_display::escaped), c.escaped);
    // An escaped byte counts as four: "A\xff" gives 1 + 4 = 5, the size of "A\\xff".
    EXPECT_EQ(shown_length(c.name, text_display::escaped), c.escaped.size());
    EXPECT_EQ(shown(c.name, text_display::as_stored), c.name);
    EXPECT_EQ(shown_length(c.name, text_display::as_stored), c.name.size());
  }
}

// What the messages put together: the same bytes as write_shown writes.
TEST(ShownText, IsWhatWriteShownWrites) {
  EXPECT_EQ(shown_text("a\x1b]0;T\x07.dbf", text_display::escaped),
            "a\\x1b]0;T\\x07.dbf");
  EXPECT_EQ(shown_text("a\x1b]0;T\x07.dbf", text_display::as_stored),
            "a\x1b]0;T\x07.dbf");
}

TEST(DisplayFor, AFileIsNoTerminal) {
  std::FILE* file = std::tmpfile();
  // Stops here on a null stream, which fclose below must not be given.
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(display_for(file), text_display::as_stored);
  std::fclose(file);
}

}  // namespace
}  // namespace kit
