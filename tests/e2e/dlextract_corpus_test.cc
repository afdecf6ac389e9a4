#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

std::size_t count(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + word.size())) {
    ++n;
  }
  return n;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A real glossary page of 78 upper-case lists: the checks are properties
// counted or found by hand in the page, not a stored copy of the output.
TEST(DlextractCorpus, FormatDescriptionPage) {
  const std::optional<std::string> page = kit::testing::read_file(
      kit::testing::fixture_dir() /
      "corpus/html/dbffile_xbase-file-format-description.html");
  ASSERT_TRUE(page.has_value());
  scratch_dir dir("format description");
  dir.write("xbase.html", *page);

  const kit::testing::run_result r = dir.run("dlextract", {"xbase.html"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const std::optional<std::string> out = dir.read("xbase.html.out");
  ASSERT_TRUE(out.has_value());

  EXPECT_EQ(count(upper(*out), "@@"), count(upper(*page), "<DT><EM>"));
  EXPECT_EQ(out->find('<'), std::string::npos);
  EXPECT_EQ(out->rfind("\n\n\"Generic term for the dBASE family of database "
                       "languages. Coined in\n",
                       0),
            0u);
  const std::string_view last =
      "First public version of this document (as far as I remember :-)\n";
  ASSERT_GE(out->size(), last.size());
  EXPECT_EQ(out->substr(out->size() - last.size()), last);
  EXPECT_EQ(out->find("WHAT IS XBASE"), std::string::npos);
  EXPECT_EQ(out->find("These references describe, where I found"),
            std::string::npos);
  EXPECT_NE(out->find("the result of the Xbase comity\x92s work."),
            std::string::npos);
  EXPECT_NE(out->find("Memo files (i.e. a separate file containing full text "
                      "fields)"),
            std::string::npos);
  EXPECT_NE(out->find("parts of your check account.\n\n\n\n\n--->"),
            std::string::npos);
  EXPECT_EQ(dir.read("xbase.html"), page);
}

// The page marks its terms "<DT>" alone; the same page with every term opened
// as "<DT><EM>" gives one marker per term, except for the one term that the
// page has commented out as "<!---\n<DT>": the comment, like every tag, runs
// to its first ">", so that term's opening is swallowed with it.
TEST(DlextractCorpus, FormatDescriptionPageWithEmphasisedTerms) {
  std::optional<std::string> page = kit::testing::read_file(
      kit::testing::fixture_dir() /
      "corpus/html/dbffile_xbase-file-format-description.html");
  ASSERT_TRUE(page.has_value());
  for (std::size_t at = page->find("<DT>"); at != std::string::npos;
       at = page->find("<DT>", at + 8)) {
    page->insert(at + 4, "<EM>");
  }
  scratch_dir dir("emphasised terms");
  dir.write("xbase.html", *page);

  const kit::testing::run_result r = dir.run("dlextract", {"xbase.html"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const std::optional<std::string> out = dir.read("xbase.html.out");
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(count(*out, "@@"), 193u);
  EXPECT_EQ(count(upper(*page), "<DT><EM>"), 194u);
  EXPECT_NE(out->find("\n@@\nNN.dbf\n"), std::string::npos);
}

}  // namespace
}  // namespace kit::testing
