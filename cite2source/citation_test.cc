/*
 * Runs references through the parser and the converter and compares fields, blocks and warnings
 * with expected text. Parsing cuts a reference in place, so the tests work on writable copies and
 * keep them alive while the fields that point into them are read. Output and warnings pass through
 * block writers into strings or a temporary stream, and a flush comes before they are read, except
 * where a test is about what arrives without one. Generated texts check the date search against a
 * plain byte-by-byte search.
 */
#include "cite2source/citation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/source_block.h"

namespace cite2source {
namespace {

using kit::testing::source_block;

// Everything written to a temporary stream, read back.
class captured_stream {
 public:
  captured_stream() : file_(std::tmpfile()) {}
  ~captured_stream() { std::fclose(file_); }
  // A copy would close the same stream a second time in its destructor.
  captured_stream(const captured_stream&) = delete;
  captured_stream& operator=(const captured_stream&) = delete;

  std::FILE* get() const { return file_; }
  // Reads the stream from its start without emptying it. The flush and rewind are needed between
  // writing and reading. Because the loop reads up to the end, later output lands behind the text
  // already there, so text() may be called again. Bytes still held by a block_writer do not show.
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string result;
    char chunk[256];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
      result.append(chunk, n);
    }
    return result;
  }

 private:
  std::FILE* file_;
};

// The warnings of a conversion, gathered in a string.
class captured_warnings {
 public:
  kit::block_writer& writer() { return writer_; }
  // Flushes first, because the writer may still hold warnings, and returns all that was gathered
  // so far.
  std::string text() {
    writer_.flush();
    return text_;
  }

 private:
  std::string text_;
  // Declared after text_, so that text_ is built before the writer that points to it and destroyed
  // after it.
  kit::block_writer writer_{&text_};
};

// The line read_year prints. The year is the number as it was read, which may differ from the date
// field: «08» is warned about as 0.
std::string warning(const char* year) {
  return std::string("Warning: Number ") + year +
         " presumed to be year of publication may not be correct\n";
}

// The expected fields are compared as C strings, so they also check where each field's NUL fell. A
// field whose end is not cut shows the text behind it, as the date «1990-91, Title» does.
struct fields_case {
  const char* label;
  const char* reference;
  const char* author_part;
  const char* date;
  const char* title;
  const char* series_name;
  const char* issue_identification;
  const char* scale_denominator;
  std::string err;
};

// The author part as it read before the splitter cut commas out of it,
// or a mark when it runs on beyond length bytes.
std::string author_part_before_split(const char* author_part,
                                     std::size_t length) {
  // Takes length bytes and not a C string, which would end at the splitter's first NUL, the one
  // behind «A.B.» in «Hill, A.B., and Vale, C.». Every NUL becomes a comma, so this suits only
  // entries that were ended by commas, not by the blank before a joining «and».
  std::string text(author_part, length);
  for (char& c : text) {
    if (c == '\0')
      c = ',';
  }
  // A text that merely begins with the expected one must not pass, so the byte behind it has to be
  // NUL.
  return author_part[length] == '\0' ? text : text + "...runs on";
}

// Some cases turn on how the year is read. A leading 0 sends it to the base 0 reader: «08» stops
// at the 8 and gives 0, while «0x7DA» gives 2010 and no warning. The decimal digits of «0x7DA» end
// after the 0, so the date is «0», the x becomes the year's letter and the title starts at «7DA».
TEST(ParseReference, CutsTheFields) {
  // The issue depends on where the first digit or volume mark stands. With neither, the search
  // stops at the end of the series part: «Regional Map Series» gives up its last word, but before
  // «, scale» the comma and blank are cut instead and the issue stays empty. In «RM-42» the walk
  // back meets the start of the series part, so the issue is «42» and the name stays whole.
  // «1:250,000, 2 sheets» gives 2500002, since figures are copied until the first letter.
  const fields_case cases[] = {
      {"complete reference with scale",
       "Hill, A.B., and Vale, C., 1987, Soils of the lower river basin: "
       "Regional Map Series RM-42, scale 1:24,000.",
       "Hill, A.B., and Vale, C.", "1987", "Soils of the lower river basin",
       "Regional Map Series", "RM-42", "24000", ""},
      {"journal volume and pages",
       "Reed, T., 1975, Faults of the northern range: Journal of Applied "
       "Mapping, v. 12, p. 45-67.",
       "Reed, T.", "1975", "Faults of the northern range",
       "Journal of Applied Mapping", "v. 12, p. 45-67.", "", ""},
      {"bulletin number and pages",
       "Doe, B., 1985, Stratigraphy of the Bar Formation: Survey Bulletin "
       "1234, 56 p.",
       "Doe, B.", "1985", "Stratigraphy of the Bar Formation",
       "Survey Bulletin", "1234, 56 p.", "", ""},
      {"series without digit gives its last word",
       "Hill, A.B., 1987, Soils: Regional Map Series", "Hill, A.B.", "1987",
       "Soils", "Regional Map", "Series", "", ""},
      {"series without digit before a scale",
       "Hill, A.B., 1987, Soils: Regional Map Series, scale 1:24,000",
       "Hill, A.B.", "1987", "Soils", "Regional Map Series", "", "24000", ""},
      {"number inside the only word", "Hill, A.B., 1987, Soils: RM-42",
       "Hill, A.B.", "1987", "Soils", "RM-42", "42", "", ""},
      {"comma before a volume mark", "Hill, A.B., 1987, Soils: Journal,v. 12",
       "Hill, A.B.", "1987", "Soils", "Journal", "v. 12", "", ""},
      {"volume mark at the start", "Hill, A.B., 1987, Soils: v. 3",
       "Hill, A.B.", "1987", "Soils", "v.", "3", "", ""},
      {"series begins with a digit",
       "Hill, A.B., 1987, Soils: 12th annual report", "Hill, A.B.", "1987",
       "Soils", "12th annual report", "12th annual report", "", ""},
      {"no series", "Stone, K., 1990, A title with no series", "Stone, K.",
       "1990", "A title with no series", "", "", "", ""},
      {"no series, title ends in a comma",
       "Stone, K., 1990, A title with no series,", "Stone, K.", "1990",
       "A title with no series", "", "", "", ""},
      {"in press",
       "Hill, A.B., in press, Soils of the upper basin: Regional Map Series",
       "Hill, A.B.", "in press", "Soils of the upper basin", "Regional Map",
       "Series", "", ""},
      {"in prep, the fourth date word", "Smith, J., in prep Report: Series",
       "Smith, J.", "in prep", "Report", "Series", "", "", ""},
      {"in preparation", "Smith, J., in preparation, Report: Series",
       "Smith, J.", "in preparation", "Report", "Series", "", "", ""},
      {"in prep. keeps its full stop", "Smith, J., in prep., Report: Series",
       "Smith, J.", "in prep.", "Report", "Series", "", "", ""},
      {"unpublished", "Organisation, unpublished data, Title: Series",
       "Organisation", "unpublished", "data, Title", "Series", "", "", ""},
      {"in press opens the reference", "in press, Title: Series", "in press",
       "in press", "Title", "Series", "", "", ""},
      {"unpublished opens the reference", "unpublished report, Title: Series",
       "unpublished", "unpublished", "report, Title", "Series", "", "", ""},
      {"a p in the name before the date word",
       "Pope, P., in press, Title: Series", "Pope, P.", "in press", "Title",
       "Series", "", "", ""},
      {"a date word after the year is title",
       "Smith, J., 1990, in press review: Series", "Smith, J.", "1990",
       "in press review", "Series", "", "", ""},
      {"unpublished cut short is no date word", "Up, unpublishe, 1990, T: S",
       "Up, unpublishe", "1990", "T", "S", "", "", ""},
      {"in pre that is no date word", "Smith, J., in preface, Title: Series",
       "Smith, J.", "in preface, Title", "in preface, Title", "Series", "", "",
       ""},
      {"letter after the year is cut from the date",
       "Vale, C., 1990a, First report: Field Notes 3", "Vale, C.", "1990",
       "First report", "Field Notes", "3", "", ""},
      {"year too early", "Vale, C., 1650, Old map: Archive Series 7",
       "Vale, C.", "1650", "Old map", "Archive Series", "7", "",
       warning("1650")},
      {"octal reading stops at 8", "Smith, J., 08, Title: Series", "Smith, J.",
       "08", "Title", "Series", "", "", warning("0")},
      {"hexadecimal year, read past its decimal digits",
       "Smith, J., 0x7DA, Title: Series", "Smith, J.", "0", "7DA, Title",
       "Series", "", "", ""},
      {"year beyond 32 bits saturates", "Smith, J., 99999999999, T: S",
       "Smith, J.", "99999999999", "T", "S", "", "", warning("2147483647")},
      {"1800 is plausible", "Smith, J., 1800, T: S", "Smith, J.", "1800", "T",
       "S", "", "", ""},
      {"2050 is plausible", "Smith, J., 2050, T: S", "Smith, J.", "2050", "T",
       "S", "", "", ""},
      {"1799 is not", "Smith, J., 1799, T: S", "Smith, J.", "1799", "T", "S",
       "", "", warning("1799")},
      {"2051 is not", "Smith, J., 2051, T: S", "Smith, J.", "2051", "T", "S",
       "", "", warning("2051")},
      {"year range runs on", "Smith, J., 1990-91, Title: Series", "Smith, J.",
       "1990-91, Title", "-91, Title", "Series", "", "", ""},
      {"full stop after the year", "Smith, J., 1990., Title: Series",
       "Smith, J.", "1990", ", Title", "Series", "", "", ""},
      {"author part is the year", "1990, Title: Series", "1990", "1990",
       "Title", "Series", "", "", ""},
      {"author touches the year", "Smith1990, Title: Series", "Smith1990",
       "1990", "Title", "Series", "", "", ""},
      {"empty author part", ", 1990, Title: Series", "", "1990", "Title",
       "Series", "", "", ""},
      {"no date", "Some organisation name", "Some organisation name", "", "",
       "", "", "", ""},
      {"sheet count collected too",
       "A, 1990, T: Map Series 5, scale 1:250,000, 2 sheets", "A", "1990", "T",
       "Map Series", "5", "2500002", ""},
      {"Scale and words before the figures",
       "A, 1990, T: Map Series 5, Scale approximately 1:100,000.", "A", "1990",
       "T", "Map Series", "5", "100000", ""},
      {"sixteen figures at most",
       "A, 1990, T: Map Series 5, scale 1:12345678901234567890", "A", "1990",
       "T", "Map Series", "5", "1234567890123456", ""},
      {"rightmost scale wins",
       "A, 1990, T: Series scale 1:24,000 scale 1:50,000", "A", "1990", "T",
       "Series scale", "1:24,000", "50000", ""},
      {"scale inside a word", "A, 1990, T: Series, small-scale edition", "A",
       "1990", "T", "Series", "small-", "", ""},
      {"short series never searched", "A, 1990, T: Scale", "A", "1990", "T",
       "Scale", "", "", ""},
      {"Scale opens the series part", "A, 1990, T: Scale 1:24,000 map", "A",
       "1990", "T", "", "", "24000", ""},
      {"cale inside a word is no scale", "A, 1990, T: locale series 5", "A",
       "1990", "T", "locale series", "5", "", ""},
      {"scale word without figures", "A, 1990, T: Map Series 5, scale unknown",
       "A", "1990", "T", "Map Series", "5", "", ""},
  };
  for (const fields_case& c : cases) {
    SCOPED_TRACE(c.label);
    // The parser writes NULs into this copy and fields points into it, so it has to live until the
    // last comparison.
    std::string reference = c.reference;
    captured_warnings err;
    const citation_fields fields =
        parse_reference(reference.data(), err.writer());
    EXPECT_EQ(author_part_before_split(fields.author_part,
                                       std::strlen(c.author_part)),
              c.author_part);
    EXPECT_STREQ(fields.date, c.date);
    EXPECT_STREQ(fields.title, c.title);
    EXPECT_STREQ(fields.series_name, c.series_name);
    EXPECT_STREQ(fields.issue_identification, c.issue_identification);
    EXPECT_STREQ(fields.scale_denominator.data(), c.scale_denominator);
    // The table exists exactly when there is an author part; «, 1990» loses its blank and comma
    // and so has none.
    EXPECT_EQ(fields.authors.has_value(), c.author_part[0] != '\0');
    EXPECT_EQ(err.text(), c.err);
  }
}

// The date begins at the first digit, «in pre» or «unpublished», or at the
// end: checked byte by byte on texts made mostly of those words' letters.
TEST(ParseReference, DateBeginsAtTheFirstDigitOrDateWord) {
  // The rule itself, tried at each position in turn. The end is tested first, so text[i] is read
  // only inside the text, and compare takes no more than what is left, so a date word cut short by
  // the end does not match.
  const auto naive_date = [](const std::string& text) {
    for (std::size_t i = 0;; ++i) {
      if (i == text.size() || (text[i] >= '0' && text[i] <= '9') ||
          text.compare(i, 6, "in pre") == 0 ||
          text.compare(i, 11, "unpublished") == 0) {
        return i;
      }
    }
  };
  // The pieces join into whole date words («in » and «pre») as well as near misses («unp» and
  // «x»), and put many a stray «p», the letter the parser searches for, before the date.
  const std::string pieces[] = {"in pre", "unpublished", "i",  "n", "u",
                                "p",      "pre",         " ",  ",", "1",
                                "x",      "unp",         "in "};
  unsigned state = 12345;
  // A linear congruential generator that relies on unsigned wraparound. It drops the low 16 bits,
  // because the lowest bits of such a generator repeat after short periods. bound must not be 0.
  const auto next = [&state](unsigned bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string reference;
    // 1 to 12 pieces, none of them empty, so the reference is never empty, as parse_reference
    // requires.
    const unsigned count = 1 + next(12);
    for (unsigned i = 0; i < count; ++i)
      reference += pieces[next(std::size(pieces))];
    const std::size_t expected = naive_date(reference);
    captured_warnings err;
    std::string text = reference;
    const citation_fields fields = parse_reference(text.data(), err.writer());
    // Compares offsets, because date points into text. The offset equals the length when there is
    // no date. The first mismatch ends the test and shows the uncut reference.
    ASSERT_EQ(static_cast<std::size_t>(fields.date - text.data()), expected)
        << reference;
  }
}

// A digit opens the series part, so both fields start at the same byte. The blank and comma at the
// end are then cut for both at once, which leaves «12th report».
TEST(ParseReference, IssueIdentificationMayBeTheSeriesName) {
  std::string reference = "Hill, A.B., 1987, Soils: 12th report, ";
  captured_warnings err;
  const citation_fields fields =
      parse_reference(reference.data(), err.writer());
  // Both are pointers, so this compares addresses; equal text at two places would not pass.
  EXPECT_EQ(fields.issue_identification, fields.series_name);
  EXPECT_STREQ(fields.series_name, "12th report");
}

std::string convert(const char* reference, std::string* err_text = nullptr) {
  std::string text = reference;
  std::string out;
  captured_warnings err;
  {
    kit::block_writer writer(&out);
    convert_reference(text.data(), writer, err.writer());
    writer.flush();
  }
  if (err_text != nullptr)
    *err_text = err.text();
  return out;
}

// Spells the block out in full, blanks at line ends included, where the tests below build theirs
// with source_block. The «1:», the comma and the closing full stop of the scale are left out,
// which gives 24000.
TEST(ConvertReference, WritesTheWholeBlock) {
  EXPECT_EQ(convert("Hill, A.B., and Vale, C., 1987, Soils of the lower river "
                    "basin: Regional Map Series RM-42, scale 1:24,000."),
            "Source_Information:\n"
            "  Source_Citation:\n"
            "    Citation_Information:\n"
            "      Originator: Hill, A.B.\n"
            "      Originator: Vale, C.\n"
            "      Title: Soils of the lower river basin\n"
            "      Publication_Date: 1987\n"
            "      Series_Information:\n"
            "        Series_Name: Regional Map Series\n"
            "        Issue_Identification: RM-42\n"
            "      Other_Citation_Details: \n"
            "  Source_Scale_Denominator: 24000\n"
            "  Type_of_Source_Media: paper\n"
            "  Source_Time_Period_of_Content: \n"
            "    Time_Period_Information: \n"
            "      Single_Date/Time: \n"
            "        Calendar_Date: 1987\n"
            "    Source_Currentness_Reference: publication date\n"
            "  Source_Citation_Abbreviation: Hill and Vale (1987)\n"
            "  Source_Contribution: \n"
            "\n");
}

struct block_case {
  const char* label;
  const char* reference;
  std::string block;
};

// Two cases look alike but differ: «, 1990» has an empty author part and prints one blank
// Originator line, while «ed., 1990» has a table without entries and prints none. Both are
// abbreviated « (1990)». From three entries on, the abbreviation is the first surname with «and
// others»; an entry without a comma counts whole as a surname.
TEST(ConvertReference, Blocks) {
  const block_case cases[] = {
      {"without a scale the denominator line is missing",
       "Hill, A.B., and Vale, C., 1987, Soils of the lower river basin: "
       "Regional Map Series RM-42.",
       source_block(
           {"Hill, A.B.", "Vale, C."}, "Soils of the lower river basin", "1987",
           "Regional Map Series", "RM-42.", "", "Hill and Vale (1987)")},
      {"one author",
       "Reed, T., 1975, Faults of the northern range: Journal of Applied "
       "Mapping, v. 12, p. 45-67.",
       source_block({"Reed, T."}, "Faults of the northern range", "1975",
                    "Journal of Applied Mapping", "v. 12, p. 45-67.", "",
                    "Reed (1975)")},
      {"three authors",
       "Smith, J.A., Jr., Doe, B.C., and Roe, R., III, 1990, T: S",
       source_block({"Smith, J.A., Jr.", "Doe, B.C.", "Roe, R., III"}, "T",
                    "1990", "S", "", "", "Smith and others (1990)")},
      {"entry without a comma used whole",
       "Hill, A.B., and State Mapping Office, 1990, T: S",
       source_block({"Hill, A.B.", "State Mapping Office"}, "T", "1990", "S",
                    "", "", "Hill and State Mapping Office (1990)")},
      {"organisation with a date word",
       "State Mapping Office, unpublished, T: S",
       source_block({"State Mapping Office"}, "T", "unpublished", "S", "", "",
                    "State Mapping Office (unpublished)")},
      {"persons joined by and without a comma",
       "Smith, J.A. and Doe, B.C., 1990, T: S",
       source_block({"Smith, J.A.", "Doe, B.C."}, "T", "1990", "S", "", "",
                    "Smith and Doe (1990)")},
      {"letters after the year tell two works apart in the abbreviation only",
       "Vale, C., 1990a, T: S",
       source_block({"Vale, C."}, "T", "1990", "S", "", "", "Vale (1990a)")},
      {"letter after the year of two persons",
       "Hill, A.B., and Vale, C., 1987b: T: S",
       source_block({"Hill, A.B.", "Vale, C."}, "T", "1987", "S", "", "",
                    "Hill and Vale (1987b)")},
      {"date word in the abbreviation", "Hill, A.B., in press, T: S",
       source_block({"Hill, A.B."}, "T", "in press", "S", "", "",
                    "Hill (in press)")},
      {"empty date", "Some organisation name",
       source_block({"Some organisation name"}, "", "", "", "", "",
                    "Some organisation name ()")},
      {"no author part", ", 1990, T: S",
       source_block({""}, "T", "1990", "S", "", "", " (1990)")},
      {"author table with no entry", "ed., 1990, T: S",
       source_block({}, "T", "1990", "S", "", "", " (1990)")},
      {"long abbreviation is never cut",
       "Abcdefghijklmnopqrstuvwxyz Abcdefghijklmnopqrstuvwxyz, A., and "
       "Zyxwvutsrqponmlkjihgfedcba Zyxwvutsrqponmlkjihgfedcba, B., 1990, T: S",
       source_block(
           {"Abcdefghijklmnopqrstuvwxyz Abcdefghijklmnopqrstuvwxyz, A.",
            "Zyxwvutsrqponmlkjihgfedcba Zyxwvutsrqponmlkjihgfedcba, B."},
           "T", "1990", "S", "", "",
           "Abcdefghijklmnopqrstuvwxyz Abcdefghijklmnopqrstuvwxyz and "
           "Zyxwvutsrqponmlkjihgfedcba Zyxwvutsrqponmlkjihgfedcba (1990)")},
  };
  for (const block_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(convert(c.reference), c.block);
  }
}

// The contribution goes after the blank that the line keeps without it; the
// abbreviation is the block's, whole.
TEST(ConvertReference, ContributionFillsItsLine) {
  std::string text = "Reed, T., 1975, Faults: Journal, v. 12";
  std::string out;
  captured_warnings err;
  {
    kit::block_writer writer(&out);
    convert_reference(text.data(), writer, err.writer(), "Base map");
    writer.flush();
  }
  std::string expected = source_block({"Reed, T."}, "Faults", "1975", "Journal",
                                      "v. 12", "", "Reed (1975)");
  const std::string empty_line = "  Source_Contribution: \n";
  // If the line were missing, find would return npos and replace would throw std::out_of_range, so
  // the exchange cannot silently do nothing.
  expected.replace(expected.find(empty_line), empty_line.size(),
                   "  Source_Contribution: Base map\n");
  EXPECT_EQ(out, expected);
}

TEST(CitationAbbreviation, IsTheBlocksWholeAbbreviation) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Reed, T., 1975, T", "Reed (1975)"},
      {"Reed, T., 1975c, T", "Reed (1975c)"},
      {"Hill, A.B., and Vale, C., in press, T", "Hill and Vale (in press)"},
      {"Smith, J., Doe, B., and Roe, R., 1990, T", "Smith and others (1990)"},
      {", 1990, T", " (1990)"},
      {"Some organisation name", "Some organisation name ()"},
  };
  for (const auto& [reference, abbreviation] : cases) {
    SCOPED_TRACE(reference);
    std::string text = reference;
    captured_warnings err;
    // The parsed fields are a temporary that lives to the end of this statement, long enough for
    // the views into them, such as that of the year's letter. The returned string owns its text.
    EXPECT_EQ(citation_abbreviation(parse_reference(text.data(), err.writer())),
              abbreviation);
  }
}

// Both calls return before parsing, which requires a text that is not empty. The flush makes sure
// that nothing is left waiting in the writer.
TEST(ConvertReference, NullOrEmptyWritesNothing) {
  std::string out;
  kit::block_writer writer(&out);
  captured_warnings err;
  convert_reference(nullptr, writer, err.writer());
  char empty[] = "";
  convert_reference(empty, writer, err.writer());
  writer.flush();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.text(), "");
}

// A doubtful year is reported but not changed: 1650 lies below 1800, yet it goes into the date and
// the abbreviation as it is. Comparing the whole warning text shows that the line comes just once.
TEST(ConvertReference, WarnsOnceAndStillWritesTheBlock) {
  std::string err;
  EXPECT_EQ(convert("Vale, C., 1650, Old map: Archive Series 7", &err),
            source_block({"Vale, C."}, "Old map", "1650", "Archive Series", "7",
                         "", "Vale (1650)"));
  EXPECT_EQ(err, warning("1650"));
}

// Each block ends one unit of output. In interactive mode that passes the block on to the stream;
// otherwise this short block waits in the writer until the flush.
TEST(ConvertReference, InteractiveOutputPassesEachBlockOnAtOnce) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "interactive" : "buffered");
    // Declared before the writer, so the stream is closed only after the writer is gone.
    captured_stream out;
    captured_warnings err;
    kit::block_writer writer(out.get());
    writer.set_interactive(interactive);
    std::string reference = "Reed, T., 1975, Faults: Journal, v. 12";
    convert_reference(reference.data(), writer, err.writer());
    const std::string expected = source_block(
        {"Reed, T."}, "Faults", "1975", "Journal", "v. 12", "", "Reed (1975)");
    EXPECT_EQ(out.text(), interactive ? expected : "");
    writer.flush();
    // After the flush both modes have written the block exactly once; what interactive mode
    // already passed on is not repeated.
    EXPECT_EQ(out.text(), expected);
  }
}

}  // namespace
}  // namespace cite2source
