// fieldmend writing field names to a terminal: bytes that could steer it
// (control characters, bytes that are no UTF-8) arrive as "\x1b" escapes,
// in the listing and in every message that quotes a name; into a pipe the
// same run writes the names byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/terminal.h"
#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using kit::testing::output_kind;
using kit::testing::scratch_dir;

// A name that retitles a terminal (ESC ] 0 ; T BEL), one with a stray 0xFF,
// and one in proper UTF-8, which stays.
std::vector<test_field> hostile_fields() {
  return {{"\x1b]0;T\x07", 'C', 1, 10, 0},
          {"A\xff", 'N', 11, 5, 0},
          {"GR\xc3\x96SSE", 'C', 16, 8, 0}};
}

// The bytes in text that a terminal takes for controls: below 0x20 except
// the line feed, 0x7F, and 0xFF, which no UTF-8 holds.
std::string raw_controls(const std::string& text) {
  std::string found;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F || byte == 0xFF)
      found += c;
  }
  return found;
}

TEST(FieldmendTerminal, NamesAreEscapedOnATerminalOnly) {
  if (kit::testing::windows_programs())
    GTEST_SKIP() << "a pseudo terminal is a POSIX matter";
  const std::string listing_escaped =
      "Number of fields: 3\n"
      "0: \\x1b]0;T\\x07 C    1 10  0\n"
      "1:      A\\xff N   11  5  0\n"
      "2:    GR\xc3\x96SSE C   16  8  0\n";
  const std::string listing_raw =
      "Number of fields: 3\n"
      "0:     \x1b]0;T\x07 C    1 10  0\n"
      "1:         A\xff N   11  5  0\n"
      "2:    GR\xc3\x96SSE C   16  8  0\n";
  const std::string save_question = "Save these in the file? [y/N]: ";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string on_terminal;
    std::string on_pipe;
    int status;
  } cases[] = {
      {"listing",
       {"-l", "t.dbf"},
       "",
       banner + "t.dbf:\n" + listing_escaped,
       banner + "t.dbf:\n" + listing_raw,
       0},
      {"dialog",
       {"t.dbf"},
       "1\nB\n\nn\n",
       banner + listing_escaped + turn_prompt +
           "Old name is A\\xff; Enter new name: Ok, new name for field 1 is "
           "B\n" +
           turn_prompt +
           "Field names as modified:\n0: \\x1b]0;T\\x07\n1:          B\n"
           "2:    GR\xc3\x96SSE\n" +
           save_question,
       banner + listing_raw + turn_prompt +
           "Old name is A\xff; Enter new name: Ok, new name for field 1 is "
           "B\n" +
           turn_prompt +
           "Field names as modified:\n0:     \x1b]0;T\x07\n1:          B\n"
           "2:    GR\xc3\x96SSE\n" +
           save_question,
       0},
      {"renames, a dry run",
       {"-n", "-r", "0=TITLE", "t.dbf"},
       "",
       "t.dbf: field 0 \\x1b]0;T\\x07 -> TITLE\n",
       "t.dbf: field 0 \x1b]0;T\x07 -> TITLE\n",
       0},
      {"a refused rename",
       {"-r", "A\xff=B\x1b", "t.dbf"},
       "",
       "t.dbf: A\\xff=B\\x1b: Sorry, field name cannot contain control "
       "characters.  Name not changed.\n",
       "t.dbf: A\xff=B\x1b: Sorry, field name cannot contain control "
       "characters.  Name not changed.\n",
       1},
  };
  const std::string table = table_bytes(hostile_fields());
  for (const auto& c : cases) {
    for (const output_kind kind : {output_kind::terminal, output_kind::pipe}) {
      const bool terminal = kind == output_kind::terminal;
      SCOPED_TRACE(::testing::Message()
                   << c.label << (terminal ? ", terminal" : ", pipe"));
      scratch_dir dir(c.label);
      dir.write("t.dbf", table);
      dir.write("answers", c.input);
      const int answers =
          open(dir.file("answers").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(answers, 0);
      const auto run = kit::testing::run_collected(
          {.words = dir.command("fieldmend", c.args),
           .dir = dir.path(),
           .streams = {answers, 1, 2}},
          kind);
      close(answers);
      if (run.status == -1 && terminal)
        GTEST_SKIP() << "no pseudo terminal can be had here";
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.output, terminal ? c.on_terminal : c.on_pipe);
      if (terminal) {
        EXPECT_EQ(raw_controls(run.output), "");
      }
      EXPECT_EQ(dir.read("t.dbf"), table);
    }
  }
}

}  // namespace
}  // namespace fieldmend::testing
