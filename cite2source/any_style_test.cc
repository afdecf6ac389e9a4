/*
 * Exercises read_any_style on short made-up references and compares the fields it fills with the
 * expected ones. The larger groups are tables: a row holds a reference and its expected fields,
 * and a loop reads it through the helper read and compares. Tests that expect a refusal, cut the
 * input to a view or reuse one record call read_any_style directly. The tests share no state, so
 * their order does not matter, and a new form is usually covered by adding a row.
 */
#include "cite2source/any_style.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cite2source {
namespace {

// Reads with EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. A
// refused reference is therefore reported with its text, and the caller goes on to compare
// whatever the record holds. Returning by value is sound for temporary strings too, since the
// record owns its strings.
any_style_citation read(const std::string& reference) {
  any_style_citation c;
  EXPECT_TRUE(read_any_style(reference, c)) << reference;
  return c;
}

// The expected names stand in the order of the reference, one element for each person or
// organisation.
struct authors_case {
  const char* reference;
  std::vector<std::string> originators;
};

// Persons come out as surname, comma, initials, whatever order or punctuation the reference uses:
// "C. D. Rowe" gives "Rowe, C. D.", and "Hill A.B." gains its comma. A suffix such as "Jr." stays
// with its person, while "eds." and "et al." vanish. An "and" does not always part two names:
// "Brown and Caldwell Consulting Engineers" must stay one entry.
TEST(ReadAnyStyle, AuthorForms) {
  const authors_case cases[] = {
      {"Hill, A.B., Rowe, C., and Vale, D., 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C.", "Vale, D."}},
      {"Hill, A.B., Rowe, C. and Vale, D., 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C.", "Vale, D."}},
      {"Hill, A. B., & Vale, D. (1987). Soils. Map, 7, 1-2.",
       {"Hill, A. B.", "Vale, D."}},
      {"Hill, A. B., C. D. Rowe, and E. van der Vale (1987), Soils, Map, 7, "
       "1-2.",
       {"Hill, A. B.", "Rowe, C. D.", "van der Vale, E."}},
      {"Hill A.B., Vale D., 1987. Soils. Map 7, 1-2.",
       {"Hill, A.B.", "Vale, D."}},
      {"Hill, A.B., Jr., and Rowe, C., III, 1987, Soils: Map 7",
       {"Hill, A.B., Jr.", "Rowe, C., III"}},
      {"Hill, A.B., and Vale, D., eds., 1987, Soils: Map 7",
       {"Hill, A.B.", "Vale, D."}},
      {"Hill, A.B., et al., 1987, Soils: Map 7", {"Hill, A.B."}},
      {"Hill, A. B. & al. (1987). Soils. Map, 7, 1-2.", {"Hill, A. B."}},
      {"U.S. Geological Survey, 1987, Soils: Map 7",
       {"U.S. Geological Survey"}},
      {"Brown and Caldwell Consulting Engineers, 1987, Soils: Map 7",
       {"Brown and Caldwell Consulting Engineers"}},
      {"Woodward, Donald; Hawkins, Richard; and Quan, Quan, 1987, Soils: Map 7",
       {"Woodward, Donald", "Hawkins, Richard", "Quan, Quan"}},
      {"Hill A.B.; Rowe C.; Vale D., 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C.", "Vale, D."}},
      {"Hill; A.B., 1987, Soils: Map 7", {"Hill, A.B."}},
      {"Hill, AnnaB and Rowe, C and Vale, DM, 1987, Soils: Map 7",
       {"Hill, AnnaB", "Rowe, C", "Vale, DM"}},
      // Words dropped from the author part, and the double blanks that
      // emptied brackets leave between a person's words.
      {"Hill, A.B., and others, 1987, Soils: Map 7", {"Hill, A.B."}},
      {"Hill, A.B., Rowe, C., and Coauthors, 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C."}},
      {"Hill, A.B., Rowe, C., et al. and others, 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C."}},
      {"Hill () A.B. and Rowe () C.D. and Vale, E., 1987, Soils: Map 7",
       {"Hill, A.B.", "Rowe, C.D.", "Vale, E."}},
      {"Hill, A.B., Soil () Survey Office, 1987, Soils: Map 7",
       {"Hill, A.B.", "Soil Survey Office"}},
  };
  for (const authors_case& c : cases) {
    // Rows have no names, so the trace puts the reference into a failure message, which would
    // otherwise show only the differing values.
    SCOPED_TRACE(c.reference);
    // Comparing whole vectors checks count and order as well, so an empty entry left behind by a
    // dropped "et al." would fail here.
    EXPECT_EQ(read(c.reference).originators, c.originators);
  }
}

struct date_case {
  const char* reference;
  // The year without its letter, or the date words as written, with their own full stops but
  // without the brackets round them.
  const char* date;
  // A NUL stands for a year without a letter.
  char letter;
  const char* title;
};

TEST(ReadAnyStyle, DateForms) {
  // "1999a" is split into "1999" and 'a', whereas "in prep." and "n.d." are kept whole as dates.
  // The rows also vary what follows the date: a comma, a colon, a full stop or a closing bracket.
  const date_case cases[] = {
      {"Hill, A.B., 1999, Soils: Map 7", "1999", '\0', "Soils"},
      {"Hill, A. B. (1999). Soils. Map, 7, 1-2.", "1999", '\0', "Soils"},
      {"Hill, A. B. (1999), Soils, Map, 7, 1-2.", "1999", '\0', "Soils"},
      {"Hill, A. B., 1999: Soils. Map, 7, 1-2.", "1999", '\0', "Soils"},
      {"Hill, A.B., 1999. Soils. Map 7, 1-2.", "1999", '\0', "Soils"},
      {"Hill, A.B., 1999a, Soils: Map 7", "1999", 'a', "Soils"},
      {"Hill, A. B. (1999b). Soils. Map, 7, 1-2.", "1999", 'b', "Soils"},
      {"Hill, A.B., in press, Soils: Map 7", "in press", '\0', "Soils"},
      {"Hill, A.B., in prep., Soils: Map 7", "in prep.", '\0', "Soils"},
      {"Hill, A. B. (n.d.). Soils. Map, 7, 1-2.", "n.d.", '\0', "Soils"},
      {"Hill, A.B., unpublished, Soils: Map 7", "unpublished", '\0', "Soils"},
  };
  for (const date_case& c : cases) {
    SCOPED_TRACE(c.reference);
    const any_style_citation citation = read(c.reference);
    EXPECT_EQ(citation.date, c.date);
    EXPECT_EQ(citation.year_letter, c.letter);
    // The title is compared too, because punctuation left over from the date would turn up at its
    // front.
    EXPECT_EQ(citation.title, c.title);
  }
}

struct address_case {
  // Appended to a reference that is complete without it, so the row's address is the only thing
  // that varies.
  const char* tail;
  const char* link;
};

// The address, wherever it stands and however it is written, and nothing of
// it left in the issue.
TEST(ReadAnyStyle, AddressForms) {
  const address_case cases[] = {
      {", https://doi.org/10.3133/sim3400.", "https://doi.org/10.3133/sim3400"},
      {", http://dx.doi.org/10.3133/sim3400,",
       "http://dx.doi.org/10.3133/sim3400"},
      {", doi:10.3133/sim3400.", "https://doi.org/10.3133/sim3400"},
      {", doi: 10.3133/sim3400", "https://doi.org/10.3133/sim3400"},
      {". DOI 10.3133/sim3400", "https://doi.org/10.3133/sim3400"},
      {" (https://example.org/map.pdf)", "https://example.org/map.pdf"},
      {", [the map](https://example.org/map.pdf).",
       "https://example.org/map.pdf"},
      {", <https://example.org/a_b_c>.", "https://example.org/a_b_c"},
      {", https://example.org/(old)map.", "https://example.org/(old)map"},
      {", https://a.org/first, https://b.org/last.", "https://b.org/last"},
  };
  for (const address_case& c : cases) {
    SCOPED_TRACE(c.tail);
    const any_style_citation citation =
        read(std::string("Hill, A.B., 1999, Soils: Survey Map 7") + c.tail);
    EXPECT_EQ(citation.online_linkage, c.link);
    // Series and issue must be the same for every tail, which shows that taking the address out
    // leaves the text before it unharmed.
    EXPECT_EQ(citation.series_name, "Survey Map");
    EXPECT_EQ(citation.issue_identification, "7");
  }
}

TEST(ReadAnyStyle, CleanUp) {
  // List markers in front of a reference. One that was not removed would end up in the first
  // author's name, or put a figure into the author part, which makes the reader refuse the
  // reference.
  for (const char* marker : {"12. ", "[12] ", "(12) ", "- ", "* "}) {
    SCOPED_TRACE(marker);
    const any_style_citation c =
        read(std::string(marker) + "Hill, A.B., 1999, Soils: Map 7");
    EXPECT_EQ(c.originators, std::vector<std::string>{"Hill, A.B."});
  }
  // Emphasis and code marks go but the words inside them stay, in the title as well as in the
  // series.
  const any_style_citation marked = read(
      "Hill,  A. B. (1999). _Soils_ and **rocks** of `here`. *Map*, 7, "
      "1-2.");
  EXPECT_EQ(marked.title, "Soils and rocks of here");
  EXPECT_EQ(marked.series_name, "Map");
  // Roles of reStructuredText, after text that stays as it is.
  const any_style_citation roles = read(
      "Hill, A.B., 1999, Soils of :math:`x` here: Map 7, "
      ":doi:`10.3133/sim3400`");
  // The colons of the math role must not be taken for the end of the title; that is the colon
  // after "here".
  EXPECT_EQ(roles.title, "Soils of x here");
  EXPECT_EQ(roles.series_name, "Map");
  EXPECT_EQ(roles.online_linkage, "https://doi.org/10.3133/sim3400");
}

// The reference is a view: nothing behind its end is read, and a NUL in it
// is a byte like any other, not its end (the blanks behind it are made one
// as well).
TEST(ReadAnyStyle, ReadsTheViewItIsGivenWhole) {
  const std::string text =
      "Hill, A.B., 1999, Soils: Map 7(https://example.org/x)";
  any_style_citation c;
  // The first 30 bytes end just behind the "7", so the bracket and the address lie directly behind
  // the view. Reading on would fill online_linkage or change the issue.
  ASSERT_TRUE(read_any_style(std::string_view(text).substr(0, 30), c));
  EXPECT_EQ(c.title, "Soils");
  EXPECT_EQ(c.series_name, "Map");
  EXPECT_EQ(c.issue_identification, "7");
  EXPECT_EQ(c.online_linkage, "");
  // The length 42 is given because a string built from the literal alone would end at the NUL. It
  // must be counted anew when the text changes.
  const std::string with_nul("Hill, A.B., 1999, Soils\0 of  Alaska: Map 7", 42);
  ASSERT_TRUE(read_any_style(with_nul, c));
  // 16 bytes: "Soils", the NUL, a blank, "of", a blank and "Alaska". The two blanks before
  // "Alaska" have become one.
  EXPECT_EQ(c.title, std::string("Soils\0 of Alaska", 16));
  EXPECT_EQ(c.series_name, "Map");
}

// An empty string in a row means that the field must come out empty.
struct cut_case {
  const char* reference;
  const char* title;
  const char* series;
  const char* issue;
  const char* scale;
  const char* details;
  const char* link;
};

// What the reader takes out of the text before the rules read it (blanks
// made one, empty brackets, the scale, an access note, a DOI), in texts
// with no marks, links or addresses for the clean-up to meet.
TEST(ReadAnyStyle, TextTakenOutBeforeTheRules) {
  // The scale is stored as its denominator without the thousands comma: "scale 1:24,000" gives
  // "24000". "scale 1:x" has no figure after the colon, so it stays in the title and the search
  // must go on to the real scale behind it. Tabs and line ends count as blanks, and an access note
  // moves to the details without its closing full stop.
  const cut_case cases[] = {
      {"Hill,  A.B.,\t1999,  Soils  of\n Alaska:  Map   7", "Soils of Alaska",
       "Map", "7", "", "", ""},
      {"Hill, A.B., 1999, Soils (): Map 7", "Soils", "Map", "7", "", "", ""},
      {"Hill, A.B., 1999, Soils []: Map 7", "Soils", "Map", "7", "", "", ""},
      {"Hill, A.B., 1999, Soils: Map 7, scale 1:24,000.", "Soils", "Map", "7",
       "24000", "", ""},
      {"Hill, A.B., 1999, Soils at scale 1:x: Map 7, scale 1:24,000.",
       "Soils at scale 1:x", "Map", "7", "24000", "", ""},
      {"Hill, A.B., 1999, Soils: Map 7, accessed June 1, 2020.", "Soils", "Map",
       "7", "", "accessed June 1, 2020", ""},
      {"Hill, A.B., 1999, Soils: Map 7. Retrieved June 1, 2020", "Soils", "Map",
       "7", "", "Retrieved June 1, 2020", ""},
      {"Hill, A.B., 1999, Soils: Map 7, doi:\t10.3133/sim3400", "Soils", "Map",
       "7", "", "", "https://doi.org/10.3133/sim3400"},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.reference);
    const any_style_citation citation = read(c.reference);
    // Authors and year are the same in every row, so they are compared with constants. The first
    // row has extra blanks and a tab in that part as well.
    EXPECT_EQ(citation.originators, std::vector<std::string>{"Hill, A.B."});
    EXPECT_EQ(citation.date, "1999");
    EXPECT_EQ(citation.title, c.title);
    EXPECT_EQ(citation.series_name, c.series);
    EXPECT_EQ(citation.issue_identification, c.issue);
    EXPECT_EQ(citation.scale_denominator, c.scale);
    EXPECT_EQ(citation.other_citation_details, c.details);
    EXPECT_EQ(citation.online_linkage, c.link);
  }
}

TEST(ReadAnyStyle, TitleEnds) {
  // The last colon before a series when the title holds colons; the full
  // stop before an APA journal; the closing quote; the comma of AGU.
  EXPECT_EQ(read("Hill, A.B., 1999, Soils: a review: Geological Society of "
                 "America Bulletin, v. 12, p. 1-2.")
                .title,
            "Soils: a review");
  // The colon belongs to the title here and the full stop ends it. Checking the series shows that
  // "A review" was not carried over into it.
  EXPECT_EQ(read("Hill, A. B. (1999). Soils: A review. Journal of Soils, "
                 "12(3), 1-2.")
                .series_name,
            "Journal of Soils");
  EXPECT_EQ(read("Hill, A. (1999) 'Soils, rocks and sand', Journal of Soils, "
                 "12(3), pp. 1-2.")
                .title,
            "Soils, rocks and sand");
  // The title holds a comma of its own, so the first comma after the year cannot be taken as its
  // end.
  EXPECT_EQ(read("Hill, A. B., and C. Rowe (1999), Soils, rocks and sand, "
                 "Journal of Soils, 12(3), 1-2.")
                .title,
            "Soils, rocks and sand");
}

struct plain_form_case {
  const char* reference;
  const char* title;
  const char* series;
  const char* issue;
};

// The author-and-year form as the program reads it without the option:
// what follows the title's colon is the series, whatever colons, figures
// and abbreviations stand in it.
TEST(ReadAnyStyle, SeriesOfThePlainForm) {
  // The series ends before its number and the rest is the issue, later colons included: "Survey
  // Bulletin 29: 67-90" gives "Survey Bulletin" and "29: 67-90". With no number, as in "Nature",
  // the issue is empty. A scale or DOI in the middle is lifted out and the text round it joined,
  // so "273DM, scale 1:24,000, M-273DM" leaves "273DM, M-273DM".
  const plain_form_case cases[] = {
      {"Hill, A.B., 1972, Soils of the range: Survey Bulletin 29: 67-90.",
       "Soils of the range", "Survey Bulletin", "29: 67-90"},
      {"Hill, A.B., 1990, Soils: Journal of Soils 12(4): 59-73 Fig.2.", "Soils",
       "Journal of Soils", "12(4): 59-73 Fig.2"},
      {"Hill, A.B., 2010, Soils: Tectonics 29: TC4022.", "Soils", "Tectonics",
       "29: TC4022"},
      {"Hill, A.B., 2000, Soils: Annals 82A: Plates 4&5 Fig 2.", "Soils",
       "Annals", "82A: Plates 4&5 Fig 2"},
      {"Hill, A.B., 2015, Soils of the shelf: Nature.", "Soils of the shelf",
       "Nature", ""},
      {"Hill, A.B., 1981, Soils: Geol. Soc. of Australia Special Paper 7: "
       "71-83.",
       "Soils", "Geol. Soc. of Australia Special Paper", "7: 71-83"},
      {"Hill, A.B., 2002, Soils: Roy. Soc. NZ Bulletin 35: 143-151.", "Soils",
       "Roy. Soc. NZ Bulletin", "35: 143-151"},
      {"Hill, A.B., 2015, Soils: Utah Geological Survey Map 273DM, scale "
       "1:24,000, M-273DM.",
       "Soils", "Utah Geological Survey Map", "273DM, M-273DM"},
      {"Hill, A.B., 1986, Soils: GSA Memoir 170, Plate I.", "Soils",
       "GSA Memoir", "170, Plate I"},
      {"Hill, A.B., 2007, Soils: USGS Report 2007-1047 doi:10.3133/of2007 "
       "Fig.2.",
       "Soils", "USGS Report", "2007-1047 Fig.2"},
  };
  for (const plain_form_case& c : cases) {
    SCOPED_TRACE(c.reference);
    const any_style_citation citation = read(c.reference);
    EXPECT_EQ(citation.title, c.title);
    EXPECT_EQ(citation.series_name, c.series);
    EXPECT_EQ(citation.issue_identification, c.issue);
    // Names such as "Geol. Soc. of Australia" must not make the reader take the series for a
    // publisher.
    EXPECT_EQ(citation.publisher, "");
  }
  EXPECT_EQ(read("Hill, A.B., 2015, Soils: Utah Geological Survey Map 273DM, "
                 "scale 1:24,000.")
                .scale_denominator,
            "24000");
}

TEST(ReadAnyStyle, PublicationAndChapters) {
  // Place and publisher follow the title's colon just as a series would, so the reader has to tell
  // the two apart. The page count goes to the details.
  const any_style_citation book = read(
      "Hill, A.B., 1999, Soils: New York, Cambridge University Press, "
      "304 p.");
  EXPECT_EQ(book.publication_place, "New York");
  EXPECT_EQ(book.publisher, "Cambridge University Press");
  EXPECT_EQ(book.series_name, "");
  EXPECT_EQ(book.other_citation_details, "304 p.");

  const any_style_citation chapter = read(
      "Hill, A.B., 1999, Soils, in Rowe, C., and Vale, D., eds., "
      "Landscapes: Boulder, Colorado, Geological Society of America, "
      "p. 53-72.");
  EXPECT_EQ(chapter.title, "Soils");
  EXPECT_TRUE(chapter.has_larger_work);
  // The single "eds." in the text is attached to both editors, unlike the one after the authors,
  // which is dropped. The outer parentheses keep the preprocessor from splitting the macro's
  // arguments at the comma between the two names.
  EXPECT_EQ(chapter.editors,
            (std::vector<std::string>{"Rowe, C., eds.", "Vale, D., eds."}));
  EXPECT_EQ(chapter.book_title, "Landscapes");
  // The place itself holds a comma, so the publisher begins only after "Colorado".
  EXPECT_EQ(chapter.book_publication_place, "Boulder, Colorado");
  EXPECT_EQ(chapter.book_publisher, "Geological Society of America");
  // The pages belong to the chapter, so they are in the outer record and not among the book's
  // fields.
  EXPECT_EQ(chapter.other_citation_details, "p. 53-72");

  // What follows the colon is an access note, not a series. The "at" that leads to the address is
  // dropped with it.
  const any_style_citation web = read(
      "Hill, A.B., 1999, Soils of the basin: accessed Jan 26, 2024, at "
      "https://example.org/soils.");
  EXPECT_EQ(web.title, "Soils of the basin");
  EXPECT_EQ(web.other_citation_details, "accessed Jan 26, 2024");
  EXPECT_EQ(web.online_linkage, "https://example.org/soils");

  const any_style_citation layer = read(
      "Hill, A.B., 2011, Soils [GIS shapefile]: downloaded from the viewer, "
      "<http://example.org/soils.html>, date accessed, March 30, 2011");
  // Only the access date is kept as a detail. "downloaded from the viewer" must appear neither
  // here nor in the series.
  EXPECT_EQ(layer.other_citation_details, "date accessed, March 30, 2011");
  EXPECT_EQ(layer.online_linkage, "http://example.org/soils.html");
  EXPECT_EQ(layer.series_name, "");
}

// Texts the fuzzer found: an «edited by» that opens what follows the title.
TEST(ReadAnyStyle, OddTextsAreReadWithoutFault) {
  any_style_citation c;
  EXPECT_TRUE(
      read_any_style("Hill, A. (2007). Soils, *edited by Rowe*, Map.", c));
  EXPECT_EQ(c.title, "Soils");
  // The editor phrase alone makes a larger work, even though no book title was found, so
  // book_title can be empty while the flag is set.
  EXPECT_TRUE(c.has_larger_work);
  EXPECT_EQ(c.book_title, "");
}

TEST(ReadAnyStyle, RefusesWhatNoRuleReadsWhole) {
  // One record serves all the calls below, so the last, successful read starts from a record that
  // refused references have already passed through.
  any_style_citation c;
  // The last two: an author part with a figure, early in it or near its end.
  for (const char* reference :
       {"Some organisation name", "1999, Soils: Map 7", "Hill, A.B., 1999",
        "Hill, A.B., 1999, ", "", "Hill 2nd, A.B., 1999, Soils: Map 7",
        "Hill, A.B., and Rowe, C.2, 1999, Soils: Map 7"}) {
    SCOPED_TRACE(reference);
    EXPECT_FALSE(read_any_style(reference, c));
  }
  // A text far longer than any reference, as a file without blank lines
  // read as one paragraph gives, is left to the default form at once.
  std::string endless = "Hill, A.B., 1999, Soils: Map 7";
  // Starts at 30 bytes and grows by 32 a round, so it stops at 4126, just over the limit of 4096.
  while (endless.size() <= 4096)
    endless += ", Hill, A.B., 1999, Soils: Map 7";
  EXPECT_FALSE(read_any_style(endless, c));
  // The same text cut to 4000 bytes is accepted, so it is the length and not the repetition that
  // causes the refusal above. The cut falls after 125 whole copies and the comma and blank behind
  // them.
  EXPECT_TRUE(read_any_style(endless.substr(0, 4000), c));
}

}  // namespace
}  // namespace cite2source
