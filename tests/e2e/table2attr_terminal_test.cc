// table2attr writing to a terminal: bytes of field names, values and file
// names that could steer it arrive as "\x1b" escapes; into a pipe the same
// run writes them byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/terminal.h"

namespace kit::testing {
namespace {

// The whole description of a table t with one field and one value. Label and value go in as given,
// so the caller passes them raw for a pipe and escaped for a terminal.
std::string description(const std::string& label, const std::string& value) {
  return "Detailed_Description:\n  Entity_Type:\n"
         "    Entity_Type_Label: t\n"
         "    Entity_Type_Definition: Unknown\n"
         "    Entity_Type_Definition_Source: Producer defined\n"
         "  Attribute:\n    Attribute_Label: " +
         label +
         "\n    Attribute_Definition: Unknown\n"
         "    Attribute_Definition_Source: Producer defined\n"
         "    Attribute_Domain_Values:\n      Enumerated_Domain:\n"
         "        Enumerated_Domain_Value: " +
         value +
         "\n        Enumerated_Domain_Value_Definition: Unknown\n"
         "        Enumerated_Domain_Value_Definition_Source: Producer "
         "defined\n";
}

TEST(Table2attrTerminal, NamesValuesAndPathsAreEscapedOnATerminalOnly) {
  if (windows_programs())
    GTEST_SKIP() << "a pseudo terminal is a POSIX matter";
  // A field name that retitles a terminal (ESC ] 0 ; T BEL) and a value
  // with a stray 0xFF.
  const std::string table =
      dbf_table({{"\x1b]0;T\x07", 'C', 2, 0}}, {" A\xff"});
  // Each case runs once per kind of output with the same table and arguments; the doubled
  // backslashes in on_terminal spell the escape as visible characters.
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string on_terminal;
    std::string on_pipe;
    int status;
  } cases[] = {
      {"description",
       {"t.dbf"},
       description("\\x1b]0;T\\x07", "A\\xff"),
       description("\x1b]0;T\x07", "A\xff"),
       0},
      {"missing table",
       {"\x1b[2Jgone.dbf"},
       "Error: could not open input file \\x1b[2Jgone.dbf\n",
       "Error: could not open input file \x1b[2Jgone.dbf\n",
       1},
  };
  for (const auto& c : cases) {
    for (const output_kind kind : {output_kind::terminal, output_kind::pipe}) {
      const bool terminal = kind == output_kind::terminal;
      SCOPED_TRACE(::testing::Message()
                   << c.label << (terminal ? ", terminal" : ", pipe"));
      const scratch_dir dir(c.label);
      dir.write("t.dbf", table);
      // Standard input is empty, so the program cannot wait for it. O_CLOEXEC keeps this extra
      // descriptor from staying open in the program that is started.
      const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
      ASSERT_GE(nothing, 0);
      const collected_run run =
          run_collected({.words = dir.command("table2attr", c.args),
                         .dir = dir.path(),
                         .streams = {nothing, 1, 2}},
                        kind);
      // Closed before the checks, because the skip below leaves the function.
      close(nothing);
      // A status of -1 on a terminal skips the whole test, with the cases still to come; on a pipe
      // it goes on to the comparison and fails there.
      if (run.status == -1 && terminal)
        GTEST_SKIP() << "no pseudo terminal can be had here";
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.output, terminal ? c.on_terminal : c.on_pipe);
    }
  }
}

}  // namespace
}  // namespace kit::testing
