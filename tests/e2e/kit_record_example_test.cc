// examples/record.xml, the whole record that shows where the XML output of
// cite2source and list2domain goes: built again here from what the programs
// write today for the examples, it must be the shipped file byte for byte,
// and valid against the FGDC schema with metadata as its root.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/program_texts.h"
#include "tests/support/xml_schema.h"

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

// One commented place of the record: the comment that holds marker, and the
// output whose <tag> elements stand right below it.
struct place {
  std::string_view marker;
  std::string_view tag;
  std::string output;
};

// record with the <tag> elements below the line that holds marker replaced
// by output, each of its lines indented as that line is; nullopt when no
// line holds marker.
std::optional<std::string> splice(const std::string& record, const place& at) {
  const std::size_t found = record.find(at.marker);
  if (found == std::string::npos)
    return std::nullopt;
  const std::size_t line = record.rfind('\n', found) + 1;
  const std::size_t below = record.find('\n', found) + 1;
  const std::string indent =
      record.substr(line, record.find_first_not_of(' ', line) - line);

  const std::string open = indent + "<" + std::string(at.tag) + ">\n";
  const std::string close = indent + "</" + std::string(at.tag) + ">\n";
  std::size_t rest = below;
  while (record.compare(rest, open.size(), open) == 0) {
    const std::size_t end = record.find(close, rest);
    if (end == std::string::npos)
      break;
    rest = end + close.size();
  }

  std::string spliced = record.substr(0, below);
  for (std::size_t from = 0; from < at.output.size();) {
    const std::size_t to = at.output.find('\n', from) + 1;
    if (to > from + 1)
      spliced += indent;
    spliced += at.output.substr(from, to - from);
    from = to;
  }
  return spliced + record.substr(rest);
}

TEST(KitRecordExample, IsTheProgramsOutputInAValidRecord) {
  const fs::path examples =
      fixture_dir().parent_path().parent_path() / "examples";
  const std::string shipped = read_file(examples / "record.xml").value_or("");
  ASSERT_FALSE(shipped.empty()) << "examples/record.xml cannot be read";

  const scratch_dir dir("record example");
  const run_result sources = dir.run(
      "cite2source", {"--xml", (examples / "references_lines.txt").string()});
  ASSERT_EQ(sources.status, 0) << sources.err;
  const run_result domain = dir.run(
      "list2domain",
      {"-d", "colon", "--xml", (examples / "domain_colon.txt").string()});
  ASSERT_EQ(domain.status, 0) << domain.err;

  const std::vector<place> places = {
      {"cite2source's XML output for references_lines.txt", "srcinfo",
       from_text_stream(sources.out)},
      {"list2domain's XML output for domain_colon.txt", "attrdomv",
       from_text_stream(domain.out)},
  };
  std::string built = shipped;
  for (const place& at : places) {
    SCOPED_TRACE(at.marker);
    ASSERT_FALSE(at.output.empty());
    std::optional<std::string> spliced = splice(built, at);
    ASSERT_TRUE(spliced) << "examples/record.xml has no comment that marks "
                            "the place of this output";
    built = *spliced;
  }

  // Every reference and every value of the examples made it in.
  const auto lines = [&](std::string_view name) {
    return count_of(read_file(examples / name).value_or(""), "\n");
  };
  EXPECT_EQ(count_of(built, "<srcinfo>\n"), lines("references_lines.txt"));
  EXPECT_EQ(count_of(built, "<attrdomv>\n"), lines("domain_colon.txt"));

  // The schema declares every element at the top, so a document rooted
  // anywhere may validate; the record must be rooted at metadata.
  EXPECT_NE(built.find("\n<metadata>\n"), std::string::npos);
  EXPECT_TRUE(built.ends_with("\n</metadata>\n"));
  EXPECT_EQ(fgdc_schema_failures(dir, {built}), "");

  dir.write("record.xml", built);
  EXPECT_TRUE(built == shipped)
      << "examples/record.xml is not what the programs write today; the "
         "record built from their output is "
      << dir.file("record.xml").string();
}

}  // namespace
}  // namespace kit::testing
