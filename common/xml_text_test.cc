/*
 * Tests the conversion of raw bytes to XML text, the escaping, the element writer and the two
 * messages, mostly with tables of input and expected output. Expected text is spelled in UTF-8
 * bytes: EF BF BD is U+FFFD, and E2 82 AC is U+20AC, which is what the byte 0x80 stands for in
 * Windows-1252. Several tests begin with text already in the output string, because the functions
 * append and must keep what is there. The last test needs no table: it decodes the output for
 * every pair of bytes and checks each character.
 */
#include "common/xml_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kit {
namespace {

using namespace std::string_view_literals;

struct chars_case {
  const char* label;
  // A view built from a plain literal ends at its first NUL, so the NUL case uses the sv suffix to
  // keep all three bytes.
  std::string_view bytes;
  std::string_view expected;
  // Both flags default to false, so a row that names neither also checks that no change is
  // reported.
  bool windows_1252 = false;
  bool unfit = false;
};

// The edges of well-formed UTF-8, each byte of an ill-formed sequence read
// on its own as Windows-1252, and the characters XML cannot hold.
TEST(XmlText, AppendXmlCharsKeepsValidUtf8AndReadsOtherBytesAsWindows1252) {
  // In the overlong E0 9F BF, E0 needs a second byte of at least A0. It is therefore read alone as
  // U+00E0 (C3 A0), then 9F as U+0178 (C5 B8) and BF as U+00BF (C2 BF). Literals are split where a
  // letter after a hex escape would be read as one more hex digit.
  const std::vector<chars_case> cases = {
      {"ASCII", "Soils & <maps>", "Soils & <maps>"},
      {"empty", "", ""},
      {"tab, line feed, carriage return and DEL stay", "a\tb\nc\rd\x7F",
       "a\tb\nc\rd\x7F"},
      {"two bytes, lowest", "\xC2\x80", "\xC2\x80"},
      {"two bytes, highest", "\xDF\xBF", "\xDF\xBF"},
      {"overlong two bytes C0", "\xC0\x80", "\xC3\x80\xE2\x82\xAC", true},
      {"overlong two bytes C1", "\xC1\xBF", "\xC3\x81\xC2\xBF", true},
      {"three bytes, lowest", "\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"overlong three bytes", "\xE0\x9F\xBF", "\xC3\xA0\xC5\xB8\xC2\xBF",
       true},
      {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"surrogate D800", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", true},
      {"surrogate DFFF", "\xED\xBF\xBF", "\xC3\xAD\xC2\xBF\xC2\xBF", true},
      {"first after the surrogates", "\xEE\x80\x80", "\xEE\x80\x80"},
      {"replacement character itself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"noncharacter FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBD", false, true},
      {"noncharacter FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBD", false, true},
      {"four bytes, lowest", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF",
       "\xC3\xB0\xEF\xBF\xBD\xC2\xBF\xC2\xBF", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC", true},
      {"lead byte F5", "\xF5\x80\x80\x80",
       "\xC3\xB5\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true},
      {"sequence cut by the end", "\xE2\x82", "\xC3\xA2\xE2\x80\x9A", true},
      {"sequence cut by ASCII",
       "\xE2\x82"
       "A",
       "\xC3\xA2\xE2\x80\x9A"
       "A",
       true},
      {"four bytes cut after three",
       "\xF0\x9F\x98"
       "!",
       "\xC3\xB0\xC5\xB8\xCB\x9C!", true},
      {"lone continuation byte", "\x80", "\xE2\x82\xAC", true},
      {"Windows-1252 quotes and dashes", "\x93Quoted\x94 \x96 \x97 \x85",
       "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94 "
       "\xE2\x80\xA6",
       true},
      {"Latin-1 range", "caf\xE9 \xA0\xFF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF",
       true},
      {"both encodings in one value", "caf\xE9 caf\xC3\xA9",
       "caf\xC3\xA9 caf\xC3\xA9", true},
      {"C0 controls",
       "a\x01"
       "b\x0B"
       "c\x0C"
       "d\x1F",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c\xEF\xBF\xBD"
       "d\xEF\xBF\xBD",
       false, true},
      {"NUL", "a\0b"sv,
       "a\xEF\xBF\xBD"
       "b",
       false, true},
      {"control and Windows-1252 together", "\x1B\xE9", "\xEF\xBF\xBD\xC3\xA9",
       true, true},
  };
  for (const chars_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out = "kept:";
    const xml_text_changes changes = append_xml_chars(c.bytes, out);
    EXPECT_EQ(out, "kept:" + std::string(c.expected));
    EXPECT_EQ(changes.windows_1252, c.windows_1252);
    EXPECT_EQ(changes.unfit_characters, c.unfit);
  }
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252.
TEST(XmlText, Windows1252UnassignedBytesAreReplacementCharacters) {
  // The assigned bytes among the five would show a table shifted by one place. 0xA9 lies beyond
  // the table and keeps its own value, U+00A9, written C2 A9.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"\x80", "\xE2\x82\xAC"}, {"\x81", "\xEF\xBF\xBD"},
      {"\x8A", "\xC5\xA0"},     {"\x8D", "\xEF\xBF\xBD"},
      {"\x8E", "\xC5\xBD"},     {"\x8F", "\xEF\xBF\xBD"},
      {"\x90", "\xEF\xBF\xBD"}, {"\x91", "\xE2\x80\x98"},
      {"\x99", "\xE2\x84\xA2"}, {"\x9D", "\xEF\xBF\xBD"},
      {"\x9F", "\xC5\xB8"},     {"\xA9", "\xC2\xA9"},
  };
  for (const auto& [byte, expected] : cases) {
    // Traced as a number, since the byte alone is not valid UTF-8 to print: 0x81 shows as 129.
    // Without the unsigned step it could come out negative.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte[0])));
    std::string out;
    const xml_text_changes changes = append_xml_chars(byte, out);
    EXPECT_EQ(out, expected);
    // A single byte from 0x80 up is never a whole UTF-8 sequence, so every row must report
    // Windows-1252.
    EXPECT_TRUE(changes.windows_1252);
    // U+FFFD for an unassigned byte counts as a Windows-1252 reading, not as an unfit character.
    EXPECT_FALSE(changes.unfit_characters);
  }
}

TEST(XmlText, TrimSpaceRemovesTheSixWhitespaceBytesAtBothEnds) {
  // The whitespace-only row makes the two ends meet, where the second loop must stop. In the last
  // row a control character, which is no whitespace, shields the blanks next to it.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\r\n  Soils of the basin \t\v\f", "Soils of the basin"},
      {"inner  \t blanks stay", "inner  \t blanks stay"},
      // A no-break space is no whitespace byte: bytes above 0x7F never are.
      {"\xC2\xA0"
       "a\xA0",
       "\xC2\xA0"
       "a\xA0"},
      {"\x01 a \x01", "\x01 a \x01"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(trim_space(value), expected);
  }
}

TEST(XmlText, AppendEscapedEscapesMarkupAndCarriageReturn) {
  // The input is plain text, so an ampersand that already begins &amp; is escaped again. In <<>>
  // the pieces between special characters are empty, and a carriage return at the end leaves an
  // empty rest. Quotes need no escape in element content, only in attribute values.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", ""},
      {"plain", "plain"},
      {"A&B <C> D", "A&amp;B &lt;C&gt; D"},
      {"&amp;", "&amp;amp;"},
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"one\rtwo\r", "one&#13;two&#13;"},
      {"\"quotes' stay\"\t\n", "\"quotes' stay\"\t\n"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::string out = "kept:";
    append_escaped(text, out);
    EXPECT_EQ(out, "kept:" + std::string(expected));
  }
}

TEST(XmlText, MakeXmlValueTrimsBeforeConvertingAndFillsBlanks) {
  struct value_case {
    const char* label;
    std::string_view value;
    std::string_view expected;
    bool windows_1252 = false;
    bool unfit = false;
  };
  // The ampersand in "A & B" stays bare because escaping is left to append_escaped. The default
  // for blank values shows up only in the first two rows, and with both flags false.
  const std::vector<value_case> cases = {
      {"blank", " \t\r\n", "Unknown"},
      {"empty", "", "Unknown"},
      {"trimmed, not escaped", "  A & B\r", "A & B"},
      // Vertical tab and form feed at the ends are whitespace and go; inside
      // a value they are controls.
      {"controls at the ends go", "\vTitle\f", "Title"},
      {"control inside stays replaced", "Ti\vtle", "Ti\xEF\xBF\xBDtle", false,
       true},
      {"Windows-1252", " Jos\xE9 ", "Jos\xC3\xA9", true},
      // A no-break space read as Windows-1252 is not trimmed: only the six
      // whitespace bytes are.
      {"Windows-1252 no-break space", "\xA0x", "\xC2\xA0x", true},
  };
  for (const value_case& c : cases) {
    SCOPED_TRACE(c.label);
    const xml_value v = make_xml_value(c.value, "Unknown");
    EXPECT_EQ(v.text, c.expected);
    EXPECT_EQ(v.changes.windows_1252, c.windows_1252);
    EXPECT_EQ(v.changes.unfit_characters, c.unfit);
  }
}

TEST(XmlText, ChangesCombine) {
  xml_text_changes all;
  all |= xml_text_changes{true, false};
  EXPECT_TRUE(all.windows_1252);
  EXPECT_FALSE(all.unfit_characters);
  // A false on the right must not clear a flag set earlier: windows_1252 stays true through this
  // line and the next.
  all |= xml_text_changes{false, true};
  all |= xml_text_changes{};
  EXPECT_TRUE(all.windows_1252);
  EXPECT_TRUE(all.unfit_characters);
}

TEST(XmlText, WriterIndentsTwoBlanksPerLevelAndClosesInOrder) {
  // Text already in the string stays in front and has no effect on the indentation, which counts
  // only open elements.
  std::string out = "before\n";
  xml_writer xml(&out);
  xml.open("srcinfo");
  xml.open("srccite");
  // Two elements are open here, so the line gets four blanks; after the close below, typesrc gets
  // two.
  xml.element("title", "Maps & <charts>\r");
  EXPECT_EQ(xml.depth(), 2u);
  xml.close();
  xml.element("typesrc", "paper");
  xml.close();
  EXPECT_EQ(xml.depth(), 0u);
  EXPECT_EQ(out,
            "before\n"
            "<srcinfo>\n"
            "  <srccite>\n"
            "    <title>Maps &amp; &lt;charts&gt;&#13;</title>\n"
            "  </srccite>\n"
            "  <typesrc>paper</typesrc>\n"
            "</srcinfo>\n");
}

TEST(XmlText, MessagesNameTheFileAndThePlace) {
  std::string err;
  {
    block_writer writer(&err);
    write_windows_1252_note(writer, "refs.txt");
    write_unfit_characters_warning(writer, "reference 3");
    // The text is compared only after a successful flush and the end of the writer's block, so the
    // check does not depend on when the writer passes its text on.
    EXPECT_TRUE(writer.flush());
  }
  EXPECT_EQ(err,
            "Note: refs.txt is not all UTF-8; its other bytes were read as "
            "Windows-1252\n"
            "Warning: reference 3 holds characters that XML cannot hold; each "
            "became U+FFFD\n");
}

// Every pair of bytes comes out as UTF-8 of XML characters only, so any
// value, however broken, makes well-formed text.
TEST(XmlText, EveryPairOfBytesBecomesXmlCharacters) {
  std::string out;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      // Two bytes suffice for each lead byte followed by a fitting or unfitting one; three- and
      // four-byte sequences are met only cut short. The length is given to the view outright, as
      // either byte may be NUL.
      const char bytes[2] = {static_cast<char>(a), static_cast<char>(b)};
      // append_xml_chars appends, so without this the output of earlier pairs would be decoded
      // again.
      out.clear();
      append_xml_chars(std::string_view(bytes, 2), out);
      // Decode out and check every character.
      std::size_t i = 0;
      while (i < out.size()) {
        const auto lead = static_cast<unsigned char>(out[i]);
        // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Stops the test on failure, because the loop below would read past the end of out.
        ASSERT_LE(i + n, out.size()) << a << ' ' << b;
        // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for two, three or four bytes.
        // For EF BF BD that is 0xF, and two steps of six bits make it 0xFFFD.
        char32_t c = n == 1   ? lead
                     : n == 2 ? lead & 0x1F
                     : n == 3 ? lead & 0x0F
                              : lead & 7;
        for (std::size_t k = 1; k < n; ++k) {
          const auto next = static_cast<unsigned char>(out[i + k]);
          ASSERT_EQ(next & 0xC0, 0x80) << a << ' ' << b;
          c = (c << 6) | (next & 0x3F);
        }
        // The smallest code point that needs n bytes, indexed by n, with entry 0 as a filler. An
        // overlong C0 80 would decode to 0, below the 0x80 required for two bytes.
        const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        ASSERT_GE(c, lowest[n]) << a << ' ' << b;
        // The characters XML 1.0 allows, which leaves out the other C0 controls, the surrogates,
        // U+FFFE and U+FFFF. NUL passes the check above and is caught here.
        const bool xml_char =
            c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
            (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        ASSERT_TRUE(xml_char) << a << ' ' << b;
        i += n;
      }
    }
  }
}

}  // namespace
}  // namespace kit
