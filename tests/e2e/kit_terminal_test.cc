// Paths and names that all four programs write to a terminal: the bytes
// that could steer it (here a sequence that retitles it) arrive as "\x1b"
// escapes, in the messages and in fieldmend's listing, as field names do;
// into a pipe the same runs write them byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/terminal.h"
#include "tests/support/test_tables.h"

namespace kit::testing {
namespace {

// Stands for the hostile part of a name in the cases below.
constexpr std::string_view mark = "<T>";
constexpr std::string_view hostile = "\x1b]0;T\x07";
constexpr std::string_view escaped = "\\x1b]0;T\\x07";

// text with every mark replaced by with.
std::string fill(std::string text, std::string_view with) {
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + with.size())) {
    text.replace(at, mark.size(), with);
  }
  return text;
}

// The bytes in text that a terminal takes for controls: below 0x20 except
// the line feed, and 0x7F.
std::string raw_controls(const std::string& text) {
  std::string found;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F)
      found += c;
  }
  return found;
}

struct terminal_case {
  const char* label;
  std::string program;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files{};
  // Made as folders, where a program means to write a file.
  std::vector<std::string> folders{};
  // A line the output holds, marks standing for the hostile bytes.
  std::string line;
  int status = 1;
  // The name the program is started by, "./" and this, when not its own.
  std::string started_as{};
};

TEST(KitTerminal, PathsAndNamesAreEscapedOnATerminalOnly) {
  if (windows_programs())
    GTEST_SKIP() << "a pseudo terminal is a POSIX matter";
  const std::string table =
      fieldmend::testing::table_bytes(fieldmend::testing::three_fields());
  // Café in Windows-1252, which the XML forms note with the file's name.
  const std::string legacy_reference = "Hill, A.B., 1987, Caf\xe9: Map 7\n";
  const terminal_case cases[] = {
      {"cite2source, a missing file",
       "cite2source",
       {"<T>.txt"},
       {},
       {},
       "Error: could not open input file <T>.txt\n"},
      {"cite2source, the note on a legacy file",
       "cite2source",
       {"--xml", "<T>.txt"},
       {{"<T>.txt", legacy_reference}},
       {},
       "Note: <T>.txt is not all UTF-8; its other bytes were read as "
       "Windows-1252\n",
       0},
      {"cite2source, the usage text",
       "cite2source",
       {},
       {},
       {},
       "Usage: ./<T> [-p] input_file\n",
       0,
       "<T>"},
      {"list2domain, a missing file",
       "list2domain",
       {"-d", "colon", "<T>.txt"},
       {},
       {},
       "Error: could not open input file <T>.txt\n"},
      {"list2domain, the note on a legacy file",
       "list2domain",
       {"--xml", "<T>.txt"},
       {{"<T>.txt", "a\tCaf\xe9\n"}},
       {},
       "Note: <T>.txt is not all UTF-8; its other bytes were read as "
       "Windows-1252\n",
       0},
      {"list2domain, a --columns value quoted",
       "list2domain",
       {"-d", "csv", "--columns", "<T>", "l.csv"},
       {},
       {},
       "Error: --columns <T>: give two or three column numbers from 1, such "
       "as 2,3,4\n"},
      {"list2domain, the help",
       "list2domain",
       {"--help"},
       {},
       {},
       "Usage: ./<T> [-d delimiter]",
       0,
       "<T>"},
      {"dlextract, a missing file",
       "dlextract",
       {"<T>.html"},
       {},
       {},
       "Error: could not open input file <T>.html\n"},
      {"dlextract, an output it cannot write",
       "dlextract",
       {"<T>.html"},
       {{"<T>.html", "<dl><dt>a</dl>"}},
       {"<T>.html.out"},
       " output file <T>.html.out\n"},
      {"fieldmend, the listing's header",
       "fieldmend",
       {"-l", "<T>.dbf"},
       {{"<T>.dbf", table}},
       {},
       "\n<T>.dbf:\nNumber of fields: 3\n",
       0},
      {"fieldmend, a rename line",
       "fieldmend",
       {"-n", "-r", "1=AREA_2", "<T>.dbf"},
       {{"<T>.dbf", table}},
       {},
       "<T>.dbf: field 1 AREA -> AREA_2\n",
       0},
      {"fieldmend, a table it cannot open, listed",
       "fieldmend",
       {"-l", "<T>.dbf"},
       {},
       {},
       "Error: could not open input file <T>.dbf\n"},
      {"fieldmend, a table it cannot open, in the dialog",
       "fieldmend",
       {"<T>.dbf"},
       {},
       {},
       "Error: could not open input file <T>.dbf\n"},
      {"fieldmend, a malformed rename quoted",
       "fieldmend",
       {"-r", "<T>", "t.dbf"},
       {},
       {},
       "Error: -r <T>: not of the form OLD=NEW\n"},
  };
  for (const terminal_case& c : cases) {
    for (const output_kind kind : {output_kind::terminal, output_kind::pipe}) {
      const bool terminal = kind == output_kind::terminal;
      SCOPED_TRACE(::testing::Message()
                   << c.label << (terminal ? ", terminal" : ", pipe"));
      scratch_dir dir(c.label);
      for (const auto& [name, bytes] : c.files)
        dir.write(fill(name, hostile), bytes);
      for (const std::string& folder : c.folders)
        std::filesystem::create_directory(dir.file(fill(folder, hostile)));
      std::vector<std::string> args;
      for (const std::string& arg : c.args)
        args.push_back(fill(arg, hostile));
      std::vector<std::string> words = dir.command(c.program, args);
      if (!c.started_as.empty()) {
        const std::string link = fill(c.started_as, hostile);
        std::filesystem::create_symlink(c.program, dir.file(link));
        words.front() = "./" + link;
      }
      const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
      ASSERT_GE(nothing, 0);
      const auto run = run_collected(
          {.words = words, .dir = dir.path(), .streams = {nothing, 1, 2}},
          kind);
      close(nothing);
      if (run.status == -1 && terminal)
        GTEST_SKIP() << "no pseudo terminal can be had here";
      EXPECT_EQ(run.status, c.status);
      const std::string line = fill(c.line, terminal ? escaped : hostile);
      EXPECT_NE(run.output.find(line), std::string::npos)
          << "output: " << run.output;
      if (terminal) {
        EXPECT_EQ(raw_controls(run.output), "");
      }
    }
  }
}

}  // namespace
}  // namespace kit::testing
