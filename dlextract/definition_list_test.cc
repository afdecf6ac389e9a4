/*
 * Runs find_list_window and strip_markup over small buffers laid out as both require, the input
 * bytes followed by one NUL. The helper extract chains the two on one buffer, the window found by
 * the first being handed to the second, and its results are compared with expected text. Further
 * tests take each function alone: the window's offsets and the byte cut from the closing tag, then
 * stripping in hand-made windows with other bytes around them. Inputs may hold NUL bytes
 * themselves, so lengths come from std::string and not from a search for the terminator.
 */
#include "dlextract/definition_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dlextract {
namespace {

using namespace std::string_literals;

// The whole-file text buffer for bytes: the bytes, then one NUL.
std::vector<char> text_buffer(const std::string& bytes) {
  // Copying by iterators keeps NUL bytes inside the input; the one added below is the text[n] that
  // find_list_window requires.
  std::vector<char> text(bytes.begin(), bytes.end());
  text.push_back('\0');
  return text;
}

// Besides returning the text, this checks on each call what strip_markup promises: the result
// starts at the window's start, is no longer than the window and is followed by a NUL. The result
// is copied into a string because the view points into text, which ends with this function.
std::string extract(const std::string& bytes) {
  std::vector<char> text = text_buffer(bytes);
  const list_window window = find_list_window(text.data(), bytes.size());
  const std::string_view result = strip_markup(text.data(), window);
  EXPECT_EQ(result.data(), text.data() + window.start);
  EXPECT_LE(result.size(), window.end - window.start);
  EXPECT_EQ(result.data()[result.size()], '\0');
  return std::string(result);
}

struct extract_case {
  const char* label;
  // A std::string and not a char pointer, so that an input written with the s suffix keeps the
  // bytes behind a NUL.
  std::string input;
  std::string output;
};

TEST(Extract, KeepsTheWindowDropsTagsMarksTerms) {
  // A skip runs from "<" to the next ">" whatever lies between: "if a<b then c>d" loses "<b then
  // c>" and leaves "if ad". A NUL ends the skip as well but stays as text, so "a<b", NUL, "c>d"
  // gives "a", NUL, "c>d". A tag cut by the window's end stops at the NUL that replaced the
  // closing tag's "<".
  const extract_case cases[] = {
      {"glossary",
       "Intro<DL>\n<dt><em>Alpha</em>\n<dd>First &amp; best\n<DT><EM>Beta</EM>"
       "\n<DD>Second\n</DL>Tail",
       "\n@@Alpha\nFirst &amp; best\n@@Beta\nSecond\n"},
      {"no list tags: the whole file", "<p>One</p> two", "One two"},
      {"blank inside the term opening", "<DL><dt> <em>X</em></DL>", " X"},
      {"tag open at the window's end", "<DL>ab<cd</DL>", "ab"},
      {"< in text swallows to the next >", "<DL>if a<b then c>d</DL>", "if ad"},
      {"> outside a tag is text", "<DL>a > b</DL>", "a > b"},
      {"two lists and what lies between", "<DL>x</DL>middle<DL>y</DL>",
       "xmiddley"},
      {"opening tag with attributes", "Head<DL COMPACT>x</DL>", "Headx"},
      {"closing tag only before the opening", "</DL>abc<DL>def", "def"},
      {"comment holding >", "<DL><!-- a > b -->z</DL>", " b -->z"},
      {"term opening cut by the window's end", "<DL>a<dt><e</DL>", "a"},
      {"empty list", "<DL></DL>", ""},
      {"line ends pass through", "<DL>\r\n<dt><em>A</em>\r\n</DL>",
       "\r\n@@A\r\n"},
      {"letter case of the tags", "<dl><Dt><eM>a<DT><EM>b</dL>", "@@a@@b"},
      {"text outside the window", "a</DL>b<DL>c</DL>d</DL>e", "cd"},
      {"closing tag at the very start, no opening", "</DL>rest", ""},
      {"closing tag at the very end, no opening", "abc</DL>", "abc"},
      {"file shorter than a closing tag", "ab", "ab"},
      {"opening tag alone", "<DL>", ""},
      {"opening tag cut by the end of the file", "x<DL", "x"},
      {"entities and high bytes pass through", "<DL>&lt;\xE9\xFF&gt;</DL>",
       "&lt;\xE9\xFF&gt;"},
      {"NUL byte in text is ordinary", "<DL>a\0b<i>c</i></DL>"s, "a\0bc"s},
      {"NUL byte ends a tag skip, then is copied", "<DL>a<b\0c>d</DL>"s,
       "a\0c>d"s},
      {"NUL byte inside a tag name stops the match", "<D\0L>x</DL>"s, "\0L>x"s},
      {"NUL byte before the closing tag", "<DL>a\0</DL>"s, "a\0"s},
      {"NUL byte inside the term opening", "<DL><dt>\0<em>t</DL>"s, "\0t"s},
  };
  for (const extract_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(extract(c.input), c.output);
  }
}

struct window_case {
  const char* label;
  std::string input;
  // Offsets into the input: start is the "<" of the opening tag, or 0; end is the "<" of the
  // closing tag, or the input's size.
  std::size_t start;
  std::size_t end;
};

TEST(FindListWindow, FindsFirstOpeningAndLastClosing) {
  // The opening tag belongs to the window and the closing tag does not: in "ab<DL>cd</DL>ef" start
  // is 2, and end is 2 + 4 + 2 = 8. In "</DL><DL>x" the only closing tag lies before start 5, so
  // end stays at the size, 10.
  const window_case cases[] = {
      {"one list", "ab<DL>cd</DL>ef", 2, 8},
      {"no tags", "abc", 0, 3},
      {"no closing tag", "a<dl>b", 1, 6},
      {"no opening tag", "ab</dl>", 0, 2},
      {"closing tag only before the opening", "</DL><DL>x", 5, 10},
      {"last of several closing tags", "<DL></DL></DL>x", 0, 9},
      {"closing tag ending the file", "<DL></DL>", 0, 4},
      {"shorter than a closing tag", "<DL>", 0, 4},
      {"empty text", "", 0, 0},
  };
  for (const window_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<char> text = text_buffer(c.input);
    const list_window window = find_list_window(text.data(), c.input.size());
    EXPECT_EQ(window.start, c.start);
    EXPECT_EQ(window.end, c.end);
    // Either the cut closing tag or the buffer's own terminator puts the NUL here; strip_markup
    // relies on it to stop.
    EXPECT_EQ(text[window.end], '\0');
  }
}

TEST(FindListWindow, CutsOnlyTheFirstByteOfTheClosingTag) {
  std::vector<char> text = text_buffer("<DL>x</DL>y");
  find_list_window(text.data(), 11);
  // The explicit length carries the comparison past the NUL now at index 5, to show that "/DL>y"
  // behind it is untouched.
  EXPECT_EQ(std::string(text.data(), 11), "<DL>x\0/DL>y"s);
}

// The window's bytes with the input around them: what lies before the window
// and the NUL that ends it, then more input behind it.
struct in_place_case {
  const char* label;
  std::string before;
  std::string window;
  std::string after;
  std::string output;
};

TEST(StripMarkup, RewritesTheWindowInPlaceAndNothingElse) {
  // Long enough to overlap its own old place when moved back a little: behind "<b>" it moves 3
  // bytes, so 297 of its 300 bytes are both source and target, and the copy has to allow for
  // overlap.
  const std::string long_run(300, 'r');
  const in_place_case cases[] = {
      {"window all tags", "", "<DL><a href=\"x\"><b></b><br></DL>", "", ""},
      {"window all tags after text", "text ", "<i></i>", " more", ""},
      {"term mark right at the start", "", "<dt><em>Alpha</em>", "", "@@Alpha"},
      {"term marks back to back", "", "<DT><EM><dt><em>x", "", "@@@@x"},
      {"text before the first tag stays where it is", "", "abc<i>def", "",
       "abcdef"},
      {"long run moved back over a short tag", "", "<b>" + long_run, "",
       long_run},
      {"long run moved back behind a marker", "",
       "<dt><em>" + long_run + "<dt><em>" + long_run, "",
       "@@" + long_run + "@@" + long_run},
      {"window inside the text", "Intro<p>", "<DL>a<i>b</i>c", "/DL>tail",
       "abc"},
      {"NUL byte in the window moves with the text", "", "<i>a\0b</i>c"s, "",
       "a\0bc"s},
      {"term opening cut by the window's end", "x", "<dt><e", "/DL>", ""},
  };
  for (const in_place_case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string input = c.before + c.window + '\0' + c.after;
    std::vector<char> text = text_buffer(input);
    // Built by hand, so that strip_markup is tested apart from find_list_window; end is the index
    // of the NUL joined in above.
    const list_window window{c.before.size(),
                             c.before.size() + c.window.size()};
    const std::string_view result = strip_markup(text.data(), window);
    EXPECT_EQ(result.data(), text.data() + window.start);
    EXPECT_EQ(std::string(result), c.output);
    EXPECT_EQ(result.data()[result.size()], '\0');
    EXPECT_EQ(std::string(text.data(), window.start), c.before);
    // From the window's end on, the buffer must still hold the NUL, the bytes of after and the
    // terminator that text_buffer added.
    EXPECT_EQ(std::string(text.data() + window.end, text.size() - window.end),
              '\0' + c.after + '\0');
  }
}

TEST(StripMarkup, LongRunsAndManyTermsKeepEveryByte) {
  std::string input = "<DL>";
  std::string expected;
  // Each entry drops 25 bytes: 6 at the term opening, 14 for "</EM></DT><DD>" and 5 for "</DD>".
  // The distance between reading and writing so grows from the 4 bytes of "<DL>" to 125,004. The
  // 37 d's move back 24 bytes in the first entry, overlapping their old place, and 49 in the
  // second, clear of it.
  for (int i = 0; i < 5000; ++i) {
    const std::string term = "term" + std::to_string(i);
    input +=
        "<DT><EM>" + term + "</EM></DT><DD>" + std::string(37, 'd') + "</DD>\n";
    expected += "@@" + term + std::string(37, 'd') + "\n";
  }
  input += "</DL>";
  EXPECT_EQ(extract(input), expected);
}

}  // namespace
}  // namespace dlextract
