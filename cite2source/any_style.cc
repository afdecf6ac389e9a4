#include "cite2source/any_style.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <forward_list>
#include <optional>
#include <span>
#include <string>

#include "common/case_compare.h"
#include "common/char_class.h"

namespace cite2source {
namespace {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

// The longest text read as a reference of the styles.
constexpr std::size_t max_reference_size = 4096;

// ---------------------------------------------------------------------------
// Small text helpers. Bytes above 0x7F are letters of some script: a name
// that begins with one counts as capitalised.

bool is_upper(char c) {
  return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) {
  return kit::is_alpha(c) || static_cast<unsigned char>(c) >= 0x80;
}

// A set of bytes that rules ask of many bytes of every reference: a table
// answers at once where a chain of comparisons would not.
class byte_set {
 public:
  constexpr explicit byte_set(string_view bytes) {
    for (const char c : bytes)
      add(c);
  }

  constexpr void add(char c) { in_[static_cast<unsigned char>(c)] = true; }

  // The set with the bytes for which also holds.
  template <typename Predicate>
  constexpr byte_set with(Predicate also) const {
    byte_set both = *this;
    for (std::size_t c = 0; c < both.in_.size(); ++c)
      both.in_[c] = both.in_[c] || also(static_cast<unsigned char>(c));
    return both;
  }

  constexpr bool has(char c) const {
    return in_[static_cast<unsigned char>(c)];
  }

 private:
  std::array<bool, 256> in_{};
};

// The bytes that trimming takes off the ends of a text: blanks, and the
// marks of punctuation of trim_chars; asked first, as most texts have none.
constexpr byte_set blank_bytes =
    byte_set("").with([](unsigned char c) { return kit::is_space(c); });

string_view trim(string_view s) {
  if (!s.empty() && !blank_bytes.has(s.front()) && !blank_bytes.has(s.back()))
    return s;
  while (!s.empty() && kit::is_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && kit::is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

// Whether c is one of the few characters of chars: a plain loop, as the
// library's search costs more than the handful of comparisons.
bool is_one_of(char c, string_view chars) {
  for (const char x : chars) {
    if (x == c)
      return true;
  }
  return false;
}

// s without the characters of chars at its ends, and without blanks; chars
// holds marks of punctuation only.
string_view trim_chars(string_view s, string_view chars) {
  // Most words begin and end with a letter or a figure, which stay.
  static constexpr byte_set stay_bytes = byte_set("").with([](unsigned char c) {
    return kit::is_alpha(c) || kit::is_digit(c) || c >= 0x80;
  });
  if (!s.empty() && stay_bytes.has(s.front()) && stay_bytes.has(s.back()))
    return s;
  const auto cut = [chars](char c) {
    return kit::is_space(c) || is_one_of(c, chars);
  };
  while (!s.empty() && cut(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && cut(s.back()))
    s.remove_suffix(1);
  return s;
}

// Compared byte by byte: the prefixes and suffixes asked for are a few
// bytes long, shorter than a call of the library's comparison, and most
// differ at their first byte.
bool starts_with(string_view s, string_view prefix) {
  if (s.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (s[i] != prefix[i])
      return false;
  }
  return true;
}
bool ends_with(string_view s, string_view suffix) {
  return s.size() >= suffix.size() &&
         starts_with(s.substr(s.size() - suffix.size()), suffix);
}

bool has_digit(string_view s) {
  for (const char c : s) {
    if (kit::is_digit(c))
      return true;
  }
  return false;
}

// A list of pieces of a reference (its words, its parts): a few dozen at
// most in a real reference, so they stand in the list itself, and only a
// longer list takes room from the heap. The rules build such lists again
// and again for each reference; taken from the heap each time, they cost
// more than the rules that read them.
class view_list {
 public:
  using iterator = string_view*;
  using const_iterator = const string_view*;

  view_list() = default;
  view_list(const_iterator first, const_iterator last) {
    insert(end(), first, last);
  }
  view_list(const view_list& other) : view_list(other.begin(), other.end()) {}
  view_list& operator=(const view_list& other) {
    if (this != &other) {
      clear();
      insert(end(), other.begin(), other.end());
    }
    return *this;
  }
  ~view_list() = default;

  void push_back(string_view piece) {
    if (size_ < inline_capacity) {
      inline_.pieces[size_] = piece;
      ++size_;
    } else {
      spill(piece);
    }
  }
  // Appends [first, last), which lies in another list.
  void insert(const_iterator /*at the end*/, const_iterator first,
              const_iterator last) {
    for (; first != last; ++first)
      push_back(*first);
  }
  // Removes the first piece.
  void erase(const_iterator /*the first*/) {
    view_list rest(begin() + 1, end());
    *this = rest;
  }
  void clear() {
    size_ = 0;
    spilled_.clear();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  string_view* data() {
    return size_ <= inline_capacity ? inline_.pieces.data() : spilled_.data();
  }
  const string_view* data() const {
    return size_ <= inline_capacity ? inline_.pieces.data() : spilled_.data();
  }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  string_view& operator[](std::size_t i) { return data()[i]; }
  string_view operator[](std::size_t i) const { return data()[i]; }
  string_view front() const { return data()[0]; }
  string_view back() const { return data()[size_ - 1]; }

 private:
  static constexpr std::size_t inline_capacity = 32;
  // Left unset: a piece is written before it is read, and setting all of
  // them cost as much as the list's use.
  union storage {
    storage() {}  // NOLINT: sets nothing on purpose
    std::array<string_view, inline_capacity> pieces;
  };
  storage inline_;
  std::size_t size_ = 0;
  std::vector<string_view> spilled_;

  // The rare push_back beyond the list's own room, kept out of line so that
  // the common one is inlined where it is called.
  [[gnu::noinline]] void spill(string_view piece) {
    if (size_ == inline_capacity)
      spilled_.assign(inline_.pieces.begin(), inline_.pieces.end());
    spilled_.push_back(piece);
    ++size_;
  }
};

// Where the first blank of s at or after from stands; s.size() when there
// is none. Eight bytes are looked at together, as most words are about that
// long and the library's search costs a call for them: a byte of their xor
// with blanks is zero where a blank stands, and the subtraction borrows
// into the top bit of a byte only past a zero one, so the lowest top bit
// set marks the first.
std::size_t next_blank(string_view s, std::size_t from) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101U;
    constexpr std::uint64_t tops = ones * 0x80U;
    for (; from + 8 <= s.size(); from += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, s.data() + from, sizeof bytes);
      bytes ^= ones * ' ';
      const std::uint64_t blanks = (bytes - ones) & ~bytes & tops;
      if (blanks != 0)
        return from + static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
    }
  }
  while (from < s.size() && s[from] != ' ')
    ++from;
  return from;
}

// The words of s one at a time, where they lie: the rules ask most often
// for a part's first or last word or its number of words, which needs no
// list of them.
string_view first_word(string_view s) {
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ')
    ++start;
  const std::size_t end = next_blank(s, start);
  return s.substr(start, end - start);
}

string_view last_word(string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ')
    --end;
  std::size_t start = end;
  while (start > 0 && s[start - 1] != ' ')
    --start;
  return s.substr(start, end - start);
}

// Whether visit returns true for some blank-separated word of s, asked of
// the words in order until one does.
template <typename Visit>
bool any_word(string_view s, Visit visit) {
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ')
      ++i;
    const std::size_t start = i;
    i = next_blank(s, i);
    if (i > start && visit(s.substr(start, i - start)))
      return true;
  }
  return false;
}

// The blank-separated words of s.
view_list words_of(string_view s) {
  view_list words;
  any_word(s, [&words](string_view w) {
    words.push_back(w);
    return false;
  });
  return words;
}

std::size_t word_count(string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ' && (i == 0 || s[i - 1] == ' '))
      ++count;
  }
  return count;
}

// The bytes that next_outside stops at whatever the separator: brackets and
// the commas and semicolons that most parts are cut at.
constexpr byte_set bracket_or_separator("([)],;");

// Where the first separator (a mark of punctuation) of s at or after from
// stands outside brackets; s.size() when there is none. depth carries the
// brackets open at from.
std::size_t next_outside(string_view s, char separator, std::size_t from,
                         int& depth) {
  // Outside brackets, the separator and the next opening bracket before it
  // are found with the library's search, as most parts hold no bracket.
  // Closing brackets there change nothing.
  if (separator == ',' || separator == ';') {
    while (depth == 0 && from < s.size()) {
      const std::size_t at = std::min(s.find(separator, from), s.size());
      const string_view before = s.substr(from, at - from);
      const std::size_t open = std::min(before.find('('), before.find('['));
      if (open != npos) {
        from += open;
        break;
      }
      if (at == s.size() || separator != ',' || at + 1 == s.size() ||
          s[at + 1] == ' ' || is_upper(s[at + 1]))
        return at;
      from = at + 1;
    }
  }
  const auto stops = [](char c) { return bracket_or_separator.has(c); };
  // The separators the rules cut at are all in the table.
  const bool known = stops(separator);
  for (std::size_t i = from; i < s.size(); ++i) {
    // Most bytes are neither a bracket nor a separator: passed over first,
    // four at a time.
    if (known) {
      while (i + 4 <= s.size() && !(stops(s[i]) || stops(s[i + 1]) ||
                                    stops(s[i + 2]) || stops(s[i + 3])))
        i += 4;
      if (i == s.size())
        break;
    }
    const char c = s[i];
    if (!stops(c) && c != separator)
      continue;
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == separator && depth == 0 &&
               (separator != ',' || i + 1 == s.size() || s[i + 1] == ' ' ||
                is_upper(s[i + 1]))) {
      return i;
    }
  }
  return s.size();
}

// s cut at each separator that stands outside brackets and quotes.
view_list split_outside(string_view s, char separator) {
  view_list parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = next_outside(s, separator, 0, depth); i < s.size();
       i = next_outside(s, separator, i + 1, depth)) {
    parts.push_back(trim(s.substr(start, i - start)));
    start = i + 1;
  }
  parts.push_back(trim(s.substr(start)));
  return parts;
}

// The parts that split_outside cuts, one at a time, for the rules that
// mostly stop after the first few.
class outside_parts {
 public:
  outside_parts(string_view s, char separator) : s_(s), separator_(separator) {}

  // The next part; false after the last.
  bool next(string_view& part) {
    if (start_ > s_.size())
      return false;
    const std::size_t end = next_outside(s_, separator_, start_, depth_);
    part = trim(s_.substr(start_, end - start_));
    start_ = end + 1;
    return true;
  }

 private:
  string_view s_;
  char separator_;
  std::size_t start_ = 0;
  int depth_ = 0;
};

// The first part that split_outside would cut, without cutting the rest.
string_view first_part(string_view s, char separator) {
  int depth = 0;
  return trim(s.substr(0, next_outside(s, separator, 0, depth)));
}

// The lists of words the rules know. Every word of a reference is looked up
// in several of them, part after part, so all of them go into one table
// (known_words, below) that answers for every list at once: each list has
// its own bit, and a word's entry holds the bits of the lists it is in.
enum word_kind : unsigned {
  series_kind = 1U << 0,
  product_kind = 1U << 1,
  publisher_kind = 1U << 2,
  meeting_kind = 1U << 3,
  organisation_kind = 1U << 4,
  particle_kind = 1U << 5,
  joining_kind = 1U << 6,
  abbreviation_kind = 1U << 7,
  issue_mark_kind = 1U << 8,
  detail_kind = 1U << 9,
};

template <std::size_t N>
struct word_list {
  word_kind kind;
  std::array<string_view, N> words;
};

// Words that name a series or a journal.
constexpr word_list<44> series_words = {
    series_kind,
    {"Survey",  "Journal",        "Bulletin",     "Report",      "Reports",
     "Map",     "Maps",           "Society",      "Press",       "University",
     "Review",  "Letters",        "Research",     "Proceedings", "Transactions",
     "Paper",   "Papers",         "Circular",     "Series",      "Atlas",
     "atlas",   "Investigations", "Methods",      "Release",     "release",
     "Sheet",   "Guidebook",      "Annals",       "Bull",        "J",
     "Rev",     "Lett",           "Res",          "Proc",        "Trans",
     "Today",   "Publication",    "Publications", "Science",     "Sciences",
     "Geology", "Geomorphology",  "Hydrology",    "Magazine"}};

// Words that name what a series or journal is, beside those of the body
// that issues it.
constexpr word_list<38> product_words = {product_kind,
                                         {"Journal",      "Bulletin",
                                          "Report",       "Reports",
                                          "Map",          "Maps",
                                          "Review",       "Letters",
                                          "Research",     "Proceedings",
                                          "Transactions", "Paper",
                                          "Papers",       "Circular",
                                          "Series",       "Atlas",
                                          "atlas",        "Investigations",
                                          "Methods",      "Release",
                                          "release",      "Sheet",
                                          "Guidebook",    "Annals",
                                          "Bull",         "J",
                                          "Rev",          "Lett",
                                          "Res",          "Proc",
                                          "Trans",        "Today",
                                          "Publication",  "Publications",
                                          "Science",      "Sciences",
                                          "Magazine",     "Geology"}};

// Words that name a publisher rather than a series.
constexpr word_list<16> publisher_words = {
    publisher_kind,
    {"Press", "Publishers", "Publisher", "Publishing", "Elsevier", "Wiley",
     "Springer", "Verlag", "Inc", "Ltd", "Sons", "Books", "Freeman",
     "Incorporated", "Co", "McGraw-Hill"}};

// Words that name a meeting, whose papers stand in its proceedings.
constexpr word_list<7> meeting_words = {
    meeting_kind,
    {"Symposium", "Conference", "Workshop", "Meeting", "Congress", "Colloquium",
     "Symposia"}};

// Words that name an organisation rather than a person or a place.
constexpr word_list<46> organisation_words = {
    organisation_kind,
    {"University", "Survey",       "Department",   "Office",
     "Service",    "Agency",       "Division",     "Center",
     "Centre",     "Institute",    "Institution",  "Association",
     "Branch",     "Laboratory",   "Commission",   "Council",
     "Extension",  "Organization", "Organisation", "Union",
     "Academy",    "Foundation",   "Society",      "Administration",
     "Engineers",  "Bureau",       "Ministry",     "Program",
     "Programme",  "Staff",        "Group",        "Force",
     "Inc",        "Company",      "Co",           "Corporation",
     "Authority",  "Congress",     "Workshop",     "Station",
     "Associates", "Press",        "Publishers",   "Team",
     "Committee",  "Agriculture"}};

// Lower-case particles of surnames («van den Hurk», «de Molenaar»).
constexpr word_list<12> surname_particles = {
    particle_kind,
    {"van", "Van", "von", "Von", "den", "der", "de", "De", "du", "la", "Le",
     "da"}};

// Words that join the words of a name: an organisation's, not a person's.
constexpr word_list<5> joining_words = {joining_kind,
                                        {"and", "of", "for", "on", "the"}};

// Words whose full stop ends an abbreviation, not a sentence. The last row:
// the abbreviations of journal and society names («Geol. Soc. of
// Australia», «Jour. Metamorphic Geology»), which no title ends with.
constexpr word_list<38> abbreviations = {
    abbreviation_kind,
    {"Vol",  "vol",  "ed",   "eds",   "al",   "U.S",    "St",   "Dr",
     "no",   "No",   "v",    "p",     "pp",   "Fig",    "vs",   "e.g",
     "i.e",  "Mt",   "Jr",   "Ft",    "Co",   "Inc",    "Sr",   "Ed",
     "Soc",  "Geol", "Jour", "Bull",  "Univ", "Dept",   "Inst", "Assoc",
     "Natl", "Amer", "Proc", "Trans", "Roy",  "Geophys"}};

// Words that open a volume, number or page count.
constexpr word_list<17> issue_marks = {
    issue_mark_kind,
    {"v.", "vol.", "Vol.", "volume", "Volume", "no.", "No.", "nos.", "p.",
     "pp.", "book", "chap.", "Chapter", "pt.", "article", "issue", "Issue"}};

// Words that name other citation details: theses, editions, extents.
constexpr word_list<14> detail_words = {
    detail_kind,
    {"thesis", "Thesis", "dissertation", "Dissertation", "Masterthesis",
     "Ph.D.", "PhD", "M.S.", "MSc", "Master", "edition", "ed.", "paginated",
     "pamphlet"}};

// The table of known words: open addressing on a hash of the word's bytes,
// built by the compiler from the lists above.
struct known_word {
  string_view text;
  unsigned kinds = 0;
};
constexpr std::size_t known_words_size = 512;
using known_word_table = std::array<known_word, known_words_size>;

// Of the word's length and three of its bytes, not all of them: a few
// words more share a slot, and the look-up, asked of most words of a
// reference several times, costs the same for a long word as a short one.
constexpr std::size_t word_hash(string_view w) {
  const auto byte = [w](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(w[i]));
  };
  const std::uint32_t hash = (byte(0) * 131U) ^ (byte(w.size() / 2) * 31U) ^
                             (byte(w.size() - 1) * 7U) ^
                             static_cast<std::uint32_t>(w.size() * 97U);
  return hash % known_words_size;
}

template <std::size_t N>
constexpr void add_words(known_word_table& table, const word_list<N>& list) {
  for (const string_view w : list.words) {
    std::size_t slot = word_hash(w);
    while (!table[slot].text.empty() && table[slot].text != w)
      slot = (slot + 1) % known_words_size;
    table[slot].text = w;
    table[slot].kinds |= list.kind;
  }
}

// Room for every word of every list with most slots left free, so that a
// look-up ends soon at an empty one.
static_assert(series_words.words.size() + product_words.words.size() +
                      publisher_words.words.size() +
                      meeting_words.words.size() +
                      organisation_words.words.size() +
                      surname_particles.words.size() +
                      joining_words.words.size() + abbreviations.words.size() +
                      issue_marks.words.size() + detail_words.words.size() <=
                  known_words_size / 2,
              "the table of known words is too full");

constexpr known_word_table known_words = [] {
  known_word_table table{};
  add_words(table, series_words);
  add_words(table, product_words);
  add_words(table, publisher_words);
  add_words(table, meeting_words);
  add_words(table, organisation_words);
  add_words(table, surname_particles);
  add_words(table, joining_words);
  add_words(table, abbreviations);
  add_words(table, issue_marks);
  add_words(table, detail_words);
  return table;
}();

// For each first byte, the lengths of the known words that begin with it,
// one bit a length (words of 32 bytes or more have none): most words of a
// reference are no known word, and this tells so without hashing them.
constexpr std::array<std::uint32_t, 256> known_lengths = [] {
  std::array<std::uint32_t, 256> lengths{};
  for (const known_word& entry : known_words) {
    if (!entry.text.empty() && entry.text.size() < 32) {
      lengths[static_cast<unsigned char>(entry.text[0])] |=
          std::uint32_t{1} << entry.text.size();
    }
  }
  return lengths;
}();

// The bits of the lists that hold word, which may be a known word by its
// first byte and length; 0 for none.
[[gnu::noinline]] unsigned probed_kinds(string_view word) {
  for (std::size_t slot = word_hash(word); !known_words[slot].text.empty();
       slot = (slot + 1) % known_words_size) {
    // Compared here, as the library's comparison costs a call for a few
    // bytes.
    const string_view entry = known_words[slot].text;
    if (entry.size() != word.size())
      continue;
    std::size_t i = 0;
    while (i < word.size() && entry[i] == word[i])
      ++i;
    if (i == word.size())
      return known_words[slot].kinds;
  }
  return 0;
}

// The bits of the lists that hold word exactly; 0 for none. The test of
// the first byte and length, which most words fail, stands where the word
// is looked up; the table is probed out of line.
unsigned kinds_of(string_view word) {
  if (word.empty() || word.size() >= 32 ||
      ((known_lengths[static_cast<unsigned char>(word[0])] >> word.size()) &
       1U) == 0)
    return 0;
  return probed_kinds(word);
}

// word without the blanks and the marks «.,;:()» at its ends, as the word
// lists are looked up: a table rather than trim_chars, as it is asked of
// most words of a reference several times.
constexpr byte_set word_edge_bytes =
    byte_set(".,;:()").with([](unsigned char c) { return kit::is_space(c); });

string_view trim_word(string_view word) {
  const auto edge = [](char c) { return word_edge_bytes.has(c); };
  while (!word.empty() && edge(word.front()))
    word.remove_prefix(1);
  while (!word.empty() && edge(word.back()))
    word.remove_suffix(1);
  return word;
}

// Whether word is one of list.
template <std::size_t N>
bool in_list(string_view word, const word_list<N>& list) {
  return (kinds_of(word) & list.kind) != 0;
}

// Whether word, without its punctuation, is one of list, compared exactly.
template <std::size_t N>
bool word_in(string_view word, const word_list<N>& list) {
  return in_list(trim_word(word), list);
}

// Whether any blank-separated word of text, without its punctuation, is in
// one of the lists of kinds. Called for most parts of every reference, so it
// walks the words where they lie.
bool any_word_of(string_view text, unsigned kinds) {
  return any_word(text, [kinds](string_view w) {
    return (kinds_of(trim_word(w)) & kinds) != 0;
  });
}

// Whether any blank-separated word of text is one of list.
template <std::size_t N>
bool any_word_in(string_view text, const word_list<N>& list) {
  return any_word_of(text, list.kind);
}

// The bits of the lists that hold some blank-separated word of text, without
// its punctuation: one walk for the rules that ask of several lists.
unsigned kinds_in(string_view text) {
  unsigned kinds = 0;
  any_word(text, [&kinds](string_view w) {
    kinds |= kinds_of(trim_word(w));
    return false;
  });
  return kinds;
}

// ---------------------------------------------------------------------------
// Clean-up: list numbers, emphasis and code marks, links. Addresses met on
// the way are noted by their place in the cleaned text.

struct address {
  std::size_t at;  // where it stood in the cleaned text
  std::string text;
};

bool is_address_start(string_view s) {
  // Most bytes are no «h» or «w»: the test that fails at once comes first.
  if (s.empty() || (s[0] != 'h' && s[0] != 'H' && s[0] != 'w'))
    return false;
  // Every address has a «t» or «w» second, which most words beginning with
  // these letters have not.
  if (s.size() < 8 || (s[1] != 't' && s[1] != 'T' && s[1] != 'w'))
    return false;
  return (s.size() > 8 && kit::equal_ignore_case(s.substr(0, 8), "https://")) ||
         (s.size() > 7 && kit::equal_ignore_case(s.substr(0, 7), "http://")) ||
         (s.size() > 8 && starts_with(s, "www."));
}

// The length of the address at the start of s: up to a blank, less the
// punctuation that ends a sentence or closes a bracket the address did not
// open.
std::size_t address_length(string_view s) {
  std::size_t n = 0;
  while (n < s.size() && !kit::is_space(s[n]))
    ++n;
  for (;;) {
    if (n == 0)
      return 0;
    const char last = s[n - 1];
    if (last == '.' || last == ',' || last == ';' || last == ':' ||
        last == '\'' || last == '"') {
      --n;
      continue;
    }
    if (last == ')' || last == ']') {
      const char open = last == ')' ? '(' : '[';
      const string_view body = s.substr(0, n);
      if (std::count(body.begin(), body.end(), open) <
          std::count(body.begin(), body.end(), last)) {
        --n;
        continue;
      }
    }
    return n;
  }
}

// A DOI written with its scheme or label («doi:10.», «DOI: 10.», «DOI 10.»)
// at the start of s: the length of the label and blanks before «10.».
std::size_t doi_label_length(string_view s) {
  if (s.size() < 4 || (s[1] != 'o' && s[1] != 'O') ||
      !kit::equal_ignore_case(s.substr(0, 3), "doi"))
    return 0;
  std::size_t n = 3;
  if (n < s.size() && s[n] == ':')
    ++n;
  while (n < s.size() && s[n] == ' ')
    ++n;
  if (n == 3 || !starts_with(s.substr(n), "10."))
    return 0;
  return n;
}

bool is_word_boundary(string_view s, std::size_t i) {
  return i == 0 || i >= s.size() || kit::is_space(s[i]) ||
         (kit::is_punct(s[i]) && s[i] != '_');
}

// Appends s to out with blanks collapsed.
void append_collapsed(string_view s, std::string& out) {
  for (const char c : s) {
    if (kit::is_space(c)) {
      if (!out.empty() && out.back() != ' ')
        out += ' ';
    } else {
      out += c;
    }
  }
}

// A leading list number or bullet: «12.», «[12]», «(12)», «- », «* », «#.».
std::size_t list_marker_length(string_view s) {
  // Most references begin with a name, which no marker does.
  if (s.empty() || kit::is_alpha(s[0]))
    return 0;
  std::size_t n = 0;
  if (starts_with(s, "- ") || starts_with(s, "* ") || starts_with(s, "#. "))
    return s[0] == '#' ? 3 : 2;
  if (!s.empty() && (s[0] == '[' || s[0] == '(')) {
    const char close = s[0] == '[' ? ']' : ')';
    n = 1;
    while (n < s.size() && kit::is_digit(s[n]))
      ++n;
    if (n > 1 && n < s.size() && s[n] == close)
      return n + 1;
    return 0;
  }
  while (n < s.size() && kit::is_digit(s[n]))
    ++n;
  if (n > 0 && n <= 3 && n + 1 < s.size() && (s[n] == '.' || s[n] == ')') &&
      s[n + 1] == ' ')
    return n + 1;
  return 0;
}

// Whether each byte is copied as it stands: no blank, and nothing that may
// begin a link, a role, an address or a mark; nor an opening bracket, which
// is noted (few references hold one). A table, as it is asked for every
// byte of every reference.
constexpr std::array<bool, 256> plain_bytes = [] {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0; c < plain.size(); ++c)
    plain[c] = !kit::is_space(static_cast<unsigned char>(c));
  for (const char c : string_view("[(`:<hHw*_"))
    plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// Eight bytes of text from p as one number, to look at them together.
std::uint64_t eight_bytes(const char* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

// Whether s holds two blanks together. Eight places to a number, two
// numbers at a time: a byte of the xor with blanks is zero where a blank
// stands, and the subtraction borrows into the top bit of a byte only past
// a zero one.
bool has_double_blank(string_view s) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t blanks = ones * ' ';
  constexpr std::uint64_t tops = ones * 0x80U;
  const auto apart = [&s](std::size_t at) {
    return (eight_bytes(s.data() + at) ^ blanks) |
           (eight_bytes(s.data() + at + 1) ^ blanks);
  };
  const auto zero_bytes = [](std::uint64_t bytes) {
    return (bytes - ones) & ~bytes & tops;
  };
  std::size_t at = 0;
  for (; at + 17 <= s.size(); at += 16) {
    if ((zero_bytes(apart(at)) | zero_bytes(apart(at + 8))) != 0)
      return true;
  }
  for (; at + 9 <= s.size(); at += 8) {
    if (zero_bytes(apart(at)) != 0)
      return true;
  }
  for (; at + 1 < s.size(); ++at) {
    if (s[at] == ' ' && s[at + 1] == ' ')
      return true;
  }
  return false;
}

// What clean may copy as it stands, by what the whole text holds: plain
// bytes always; blanks too where no two stand together, as each blank
// inside a run then follows a plain byte; «h» and «H» too where no «/»
// stands, which every address beginning with them holds; colons too where
// no «`» stands, which every role holds. Indexed by single_blanks |
// no_slash | no_backtick.
constexpr unsigned single_blanks = 1;
constexpr unsigned no_slash = 2;
constexpr unsigned no_backtick = 4;
constexpr std::size_t run_kinds = 8;
constexpr std::array<std::array<bool, 256>, run_kinds> run_bytes = [] {
  std::array<std::array<bool, 256>, run_kinds> runs{};
  for (unsigned kind = 0; kind < runs.size(); ++kind) {
    runs[kind] = plain_bytes;
    if ((kind & single_blanks) != 0)
      runs[kind][' '] = true;
    if ((kind & no_slash) != 0) {
      runs[kind]['h'] = true;
      runs[kind]['H'] = true;
    }
    if ((kind & no_backtick) != 0) {
      runs[kind][':'] = true;
      runs[kind]['`'] = true;
    }
  }
  return runs;
}();

// Whether the «h», «H» or «w» at in[at] begins an address. Every address has
// a «t» or «w» second, which most words beginning with these letters have
// not: asked here, it spares them the call.
bool address_at(string_view in, std::size_t at) {
  if (at + 1 >= in.size())
    return false;
  const char second = in[at + 1];
  return (second == 't' || second == 'T' || second == 'w') &&
         is_address_start(in.substr(at));
}

// The bytes that end a run of each kind of run_bytes, as the library's
// search for a span takes them: most references hold one of these every
// few dozen bytes, and the search, which compares sixteen bytes of the text
// with all of them at once, passes over the rest sooner than a look at each
// byte.
using run_stop_bytes = std::array<char, 32>;
constexpr std::array<run_stop_bytes, run_kinds> run_stops = [] {
  std::array<run_stop_bytes, run_kinds> stops{};
  for (unsigned kind = 0; kind < stops.size(); ++kind) {
    std::size_t count = 0;
    for (std::size_t c = 1; c < 256; ++c) {
      if (!run_bytes[kind][c])
        stops[kind][count++] = static_cast<char>(c);
    }
  }
  return stops;
}();

// Where the run of text that clean copies as it stands, begun at in[from],
// ends: plain bytes, a single blank after one, and an «h», «H» or «w» that
// begins no address; kind (of run_bytes) tells which of these the table
// answers for. terminated holds the bytes of in with a NUL after them, for
// the library's search.
std::size_t plain_end(string_view in, const char* terminated, std::size_t from,
                      unsigned kind) {
  const char* const p = in.data();
  const std::size_t n = in.size();
  if (p[from] == ' ')
    return from;
  std::size_t at = from;
  for (;;) {
    at += std::strcspn(terminated + at, run_stops[kind].data());
    if (at == n)
      return at;
    const char c = p[at];
    // A NUL in the text is a plain byte, where the search stops as at the
    // end.
    const bool copied =
        c == '\0' ||
        (c == ' ' ? p[at - 1] != ' '
                  : (c == 'h' || c == 'H' || c == 'w') && !address_at(in, at));
    if (!copied)
      return at;
    ++at;
  }
}

struct cleaned {
  std::string text;
  std::vector<address> addresses;
  // Where emphasised spans began and ended in text.
  std::vector<std::pair<std::size_t, std::size_t>> emphasis;
  // Whether clean only copied the reference and made its blanks one: it met
  // no link, role, mark or address (it asks at every «w», and at every «h»
  // and «H» of a text with a «/», whether one begins there).
  bool copied_only = false;
  // Whether clean met an opening bracket, which it copies byte by byte:
  // in a text it only copied, it met every one.
  bool opening_bracket = false;
  // The text clean reads, with a NUL after it for the library's searches,
  // once clean has changed a byte of text, which held it until then.
  std::string terminated;
};

void clean(string_view in, cleaned& out) {
  out.text.clear();
  out.addresses.clear();
  out.emphasis.clear();
  in = trim(in);
  for (std::size_t n = list_marker_length(in); n > 0;
       n = list_marker_length(in))
    in = trim(in.substr(n));

  // Most references come out as they go in: the text is taken whole at
  // first, and cut back to what came before the first byte that clean
  // changes, to be built on from there, only where it meets one. Until then
  // it is also the copy, ended by a NUL, that the library's searches read.
  out.text.assign(in);
  const char* terminated = out.text.c_str();
  bool as_is = true;
  // Called before a byte at in[at] is changed.
  const auto change_at = [&](std::size_t at) {
    if (!as_is)
      return;
    out.terminated.assign(in);
    terminated = out.terminated.c_str();
    out.text.resize(at);
    as_is = false;
  };
  // Two blanks together, found by the library's search up to the first NUL,
  // and past it, where one stands in the text, by a look at the whole.
  const bool double_blank =
      std::strstr(terminated, "  ") != nullptr ||
      (std::strlen(terminated) < in.size() && has_double_blank(in));
  const unsigned kind = (double_blank ? 0 : single_blanks) |
                        (in.find('/') == npos ? no_slash : 0) |
                        (in.find('`') == npos ? no_backtick : 0);
  out.copied_only = true;
  out.opening_bracket = false;
  std::size_t emphasis_start = npos;
  std::size_t i = 0;
  while (i < in.size()) {
    // Most of a reference is plain text, taken a run at a time; an «h» or
    // «w» that begins no address is plain too, and so is a single blank
    // after a plain byte, which is copied as it stands where blanks are
    // collapsed.
    const std::size_t plain = plain_end(in, terminated, i, kind);
    if (plain > i) {
      if (!as_is)
        out.text += in.substr(i, plain - i);
      i = plain;
      continue;
    }
    const string_view rest = in.substr(i);
    const char c = in[i];
    if (c == '(' || c == '[')
      out.opening_bracket = true;
    // A link in Markdown, [text](address), or reStructuredText,
    // `text <address>`_: the address is noted, the text kept unless it is
    // an address itself.
    if (c == '[' || c == '`') {
      string_view text;
      string_view target;
      std::size_t used = 0;
      if (c == '[') {
        const std::size_t end = rest.find(']', 1);
        if (end != npos && end + 1 < rest.size() && rest[end + 1] == '(') {
          const std::size_t stop = rest.find(')', end + 2);
          if (stop != npos &&
              rest.substr(end + 2, stop - end - 2).find(' ') == npos) {
            text = rest.substr(1, end - 1);
            target = rest.substr(end + 2, stop - end - 2);
            used = stop + 1;
          }
        }
      } else {
        // The target is the last «<…>» before the closing «>`».
        const std::size_t stop = rest.find(">`", 1);
        const std::size_t open =
            stop == npos ? npos : rest.substr(0, stop).rfind(" <");
        if (open != npos && open > 0 &&
            rest.substr(1, open - 1).find('`') == npos) {
          text = rest.substr(1, open - 1);
          target = rest.substr(open + 2, stop - open - 2);
          used = stop + 2;
          while (used < rest.size() && rest[used] == '_')
            ++used;
        }
      }
      if (used > 0 && !target.empty()) {
        change_at(i);
        text = trim(text);
        if (!is_address_start(text) && doi_label_length(text) == 0 &&
            !starts_with(text, "10.")) {
          append_collapsed(text, out.text);
        }
        out.addresses.push_back({out.text.size(), std::string(target)});
        i += used;
        out.copied_only = false;
        continue;
      }
    }
    // A role of reStructuredText, :doi:`…` or :math:`…`: its text stays,
    // a DOI with its label.
    if (c == ':' && i + 1 < in.size() && kit::is_alpha(in[i + 1])) {
      std::size_t r = 1;
      while (r < rest.size() && kit::is_alpha(rest[r]))
        ++r;
      if (r + 1 < rest.size() && rest[r] == ':' && rest[r + 1] == '`') {
        change_at(i);
        if (kit::equal_ignore_case(rest.substr(1, r - 1), "doi"))
          out.text += "doi:";
        i += r + 2;
        out.copied_only = false;
        continue;
      }
    }
    // An address in angle brackets, <https://…>.
    if (c == '<' && is_address_start(rest.substr(1))) {
      const std::size_t stop = rest.find('>');
      if (stop != npos) {
        change_at(i);
        out.text += rest.substr(1, stop - 1);
        i += stop + 1;
        out.copied_only = false;
        continue;
      }
    }
    // An address is copied whole, its underscores and asterisks included.
    // The first letter is looked at here, as this runs for every byte.
    if ((c == 'h' || c == 'H' || c == 'w') && is_address_start(rest)) {
      std::size_t n = 0;
      while (n < rest.size() && !kit::is_space(rest[n]))
        ++n;
      if (!as_is)
        out.text += rest.substr(0, n);
      i += n;
      out.copied_only = false;
      continue;
    }
    if (c == '*' || c == '`' ||
        (c == '_' &&
         (is_word_boundary(in, i + 1) || (i == 0 || in[i - 1] == ' ')))) {
      change_at(i);
      if (c == '*' || c == '_') {
        if (emphasis_start == npos) {
          emphasis_start = out.text.size();
        } else if (out.text.size() > emphasis_start) {
          out.emphasis.emplace_back(emphasis_start, out.text.size());
          emphasis_start = npos;
        }
        while (i + 1 < in.size() && in[i + 1] == c)
          ++i;
      }
      ++i;
      out.copied_only = false;
      continue;
    }
    // A blank after a byte other than a blank stays as it is; any other
    // blank is made one or dropped.
    if (kit::is_space(c) && (c != ' ' || i == 0 || in[i - 1] == ' '))
      change_at(i);
    if (as_is) {
      ++i;
      continue;
    }
    if (kit::is_space(c)) {
      if (!out.text.empty() && out.text.back() != ' ')
        out.text += ' ';
    } else {
      out.text += c;
    }
    ++i;
  }
  while (!out.text.empty() && out.text.back() == ' ')
    out.text.pop_back();
}

// ---------------------------------------------------------------------------
// The address: the last DOI or web address of the reference, taken out of
// the text with the label before it.

// Words before an address that say only that an address follows.
void cut_address_label(std::string& text, std::size_t& at) {
  static constexpr std::array<string_view, 12> labels = {"available at",
                                                         "Available at",
                                                         "Retrieved from",
                                                         "retrieved from",
                                                         "from",
                                                         "at",
                                                         "URL",
                                                         "(pdf)",
                                                         "pdf",
                                                         "online",
                                                         "Online:",
                                                         "doi:"};
  for (;;) {
    std::size_t end = at;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '(' ||
                       text[end - 1] == '<' || text[end - 1] == ','))
      --end;
    bool cut = false;
    for (const string_view label : labels) {
      if (end >= label.size() &&
          kit::equal_ignore_case(
              string_view(text).substr(end - label.size(), label.size()),
              label) &&
          (end == label.size() || !is_letter(text[end - label.size() - 1]))) {
        text.erase(end - label.size(), at - (end - label.size()));
        at = end - label.size();
        cut = true;
        break;
      }
    }
    if (!cut)
      return;
  }
}

// The bytes an address or a DOI's label may begin with.
constexpr const char* address_first_bytes = "hHwdD";

// Whether text holds pattern, found by pattern[rare], its byte that is
// rarest in references: the library's search stops at few places of it,
// where it would stop at many of the pattern's first byte.
bool holds(string_view text, string_view pattern, std::size_t rare) {
  for (std::size_t at = text.find(pattern[rare], rare); at != npos;
       at = text.find(pattern[rare], at + 1)) {
    if (at + pattern.size() - rare <= text.size() &&
        std::equal(pattern.begin(), pattern.end(), text.begin() + (at - rare)))
      return true;
  }
  return false;
}

// Whether text may hold an address: each holds «://» or «www.». Most
// references hold neither, and two searches of the library tell so sooner
// than a look at every letter that may begin one.
bool may_hold_address(string_view text) {
  return holds(text, "://", 1) || holds(text, "www.", 0);
}

// Whether the «d» at text[at] ends «ccessed» or «Retrieved», which every word
// of an access note ends with.
bool ends_note_word(string_view text, std::size_t at) {
  // Both end in «ed», which most words with a «d» do not.
  if (at == 0 || text[at - 1] != 'e')
    return false;
  const auto ends_with_word = [text, at](string_view word) {
    return at + 1 >= word.size() &&
           std::equal(word.begin(), word.end(),
                      text.begin() + (at + 1 - word.size()));
  };
  return ends_with_word("ccessed") || ends_with_word("Retrieved");
}

// Whether text holds a word of an access note, found by its last byte.
bool holds_note_word(string_view text) {
  for (std::size_t at = text.find('d'); at != npos;
       at = text.find('d', at + 1)) {
    if (ends_note_word(text, at))
      return true;
  }
  return false;
}

// What the «d»s of a text tell: whether one may begin a DOI's label («doi»
// in any case), and whether one ends a word of an access note. Few
// references hold either, and one search for each «d» answers both, where
// a search for the «10.» of a DOI would stop at every year.
struct d_words {
  bool doi_label = false;
  bool access_note = false;
};

d_words words_with_d(string_view text) {
  const auto doi_at = [text](std::size_t at) {
    return at + 3 <= text.size() &&
           (text[at + 1] == 'o' || text[at + 1] == 'O') &&
           (text[at + 2] == 'i' || text[at + 2] == 'I');
  };
  d_words found;
  for (std::size_t at = text.find('d'); at != npos;
       at = text.find('d', at + 1)) {
    if (doi_at(at))
      found.doi_label = true;
    if (ends_note_word(text, at))
      found.access_note = true;
  }
  for (std::size_t at = text.find('D'); !found.doi_label && at != npos;
       at = text.find('D', at + 1)) {
    if (doi_at(at))
      found.doi_label = true;
  }
  return found;
}

// Takes every address out of text and sets link to the last one, a bare DOI
// as https://doi.org/10.…; leaves link as it is when there is none.
void take_addresses(cleaned& c, bool may_hold_doi_label, std::string& link) {
  // A text that clean only copied holds no address, as clean would have
  // met it, and no link was noted in it: only a DOI's label may be there.
  const bool may_hold =
      may_hold_doi_label || (!c.copied_only && may_hold_address(c.text));
  if (!may_hold && c.addresses.empty())
    return;
  std::string& text = c.text;
  std::vector<address> found = c.addresses;
  std::size_t i = may_hold ? 0 : text.size();
  while (i < text.size()) {
    // Most bytes begin no address: passed over by the library's search for
    // a span, which a NUL in the text also ends.
    i += std::strcspn(text.c_str() + i, address_first_bytes);
    if (i == text.size())
      break;
    if (text[i] == '\0') {
      ++i;
      continue;
    }
    const string_view rest = string_view(text).substr(i);
    const bool boundary = i == 0 || !is_letter(text[i - 1]);
    std::size_t label = boundary ? doi_label_length(rest) : 0;
    if (is_address_start(rest) || label > 0) {
      const std::size_t n = label + address_length(rest.substr(label));
      std::string target(rest.substr(label, n - label));
      if (label > 0)
        target = "https://doi.org/" + target;
      std::size_t end = i + n;
      // The brackets around the address go with it.
      if (i > 0 && text[i - 1] == '(' && end < text.size() &&
          text[end] == ')') {
        ++end;
        --i;
      }
      text.erase(i, end - i);
      std::size_t at = i;
      cut_address_label(text, at);
      // The blanks on both sides of an address in running text are one.
      while (at > 0 && at < text.size() && text[at - 1] == ' ' &&
             text[at] == ' ')
        text.erase(at, 1);
      found.push_back({at, target});
      // Later notes stood behind what was cut.
      for (address& a : c.addresses) {
        if (a.at > at)
          a.at -= std::min(a.at - at, end - at);
      }
      i = at;
      continue;
    }
    ++i;
  }
  // Labels left before a link's noted place.
  for (const address& a : c.addresses) {
    std::size_t at = std::min(a.at, text.size());
    cut_address_label(text, at);
  }
  if (found.empty())
    return;
  const auto last = std::max_element(
      found.begin(), found.end(),
      [](const address& a, const address& b) { return a.at <= b.at; });
  link = last->text;
  if (starts_with(link, "10."))
    link = "https://doi.org/" + link;
}

// ---------------------------------------------------------------------------
// The date.

struct date_place {
  std::size_t start = npos;  // where the date (or its bracket) begins
  std::size_t end = 0;       // behind the date, its letter and bracket
  string_view date;          // into the text, or a date word's own form
  char letter = '\0';
  bool bracketed = false;
};

constexpr std::array<string_view, 8> date_phrases = {
    "in press", "In press", "in preparation", "in prep.",
    "in prep",  "n.d.",     "unpublished",    "Unpublished"};

bool is_date_boundary(char c) { return c == ' ' || c == '(' || c == ','; }

// Whether a date may begin with c: a year's digit or a date word's letter.
// Most words begin otherwise, and are passed over without a call.
constexpr byte_set date_first_bytes("0123456789iInuU");

// Notes in d the date found in text[i, e), with the brackets around it
// where one opens right before it and closes right after.
void place_date(string_view text, std::size_t i, std::size_t e,
                string_view date, char letter, date_place& d) {
  d.start = i;
  d.date = date;
  d.letter = letter;
  if (text[i - 1] == '(' && e < text.size() && text[e] == ')') {
    d.bracketed = true;
    d.start = i - 1;
    ++e;
  }
  d.end = e;
}

// Whether a date begins at text[i], behind a blank, bracket or comma; d
// says where when it does.
bool date_at(string_view text, std::size_t i, date_place& d) {
  std::size_t n = 0;
  while (i + n < text.size() && kit::is_digit(text[i + n]))
    ++n;
  if (n == 4) {
    int year = 0;
    for (std::size_t k = i; k < i + 4; ++k)
      year = year * 10 + (text[k] - '0');
    std::size_t e = i + 4;
    char letter = '\0';
    if (e < text.size() && is_lower(text[e]) &&
        (e + 1 == text.size() || !is_letter(text[e + 1]))) {
      letter = text[e];
      ++e;
    }
    const bool ends = e == text.size() || !kit::is_alpha(text[e]);
    if (year >= 1500 && year <= 2099 && ends &&
        (e == text.size() || text[e] != '-' || text[i - 1] == '(')) {
      place_date(text, i, e, text.substr(i, 4), letter, d);
      return true;
    }
  }
  // Each date word is known by its first bytes («in p», «n.d.», «unp»),
  // which few words beginning with the same letter share.
  const string_view rest = text.substr(i);
  const char first = text[i];
  const bool may_be_phrase =
      first == 'i' || first == 'I'   ? starts_with(rest.substr(1), "n p")
      : first == 'n'                 ? starts_with(rest, "n.d.")
      : first == 'u' || first == 'U' ? starts_with(rest.substr(1), "np")
                                     : false;
  if (!may_be_phrase)
    return false;
  for (const string_view phrase : date_phrases) {
    if (starts_with(text.substr(i), phrase)) {
      place_date(text, i, i + phrase.size(),
                 phrase == "In press"      ? string_view("in press")
                 : phrase == "Unpublished" ? string_view("unpublished")
                                           : phrase,
                 '\0', d);
      return true;
    }
  }
  return false;
}

// The first date of text behind a blank, an opening bracket or a comma.
// Eight bytes are looked at together for these: the three are below «-»,
// and a byte below it sets the top bit of its place in the subtraction,
// as bytes above it do only behind one that is below.
bool find_date(string_view text, date_place& d) {
  const auto begins_date = [&](std::size_t boundary) {
    const std::size_t i = boundary + 1;
    return is_date_boundary(text[boundary]) && i < text.size() &&
           date_first_bytes.has(text[i]) && date_at(text, i, d);
  };
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t below = ones * '-';
  constexpr std::uint64_t tops = ones * 0x80U;
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 8 <= text.size(); at += 8) {
      const std::uint64_t bytes = eight_bytes(text.data() + at);
      for (std::uint64_t low = (bytes - below) & ~bytes & tops; low != 0;
           low &= low - 1) {
        if (begins_date(at +
                        static_cast<std::size_t>(std::countr_zero(low)) / 8))
          return true;
      }
    }
  }
  for (; at < text.size(); ++at) {
    if (begins_date(at))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Authors.

// The bytes of a word of initials by kind, looked up once each: every word
// of an author part is asked whether it is initials, most of them more than
// once.
enum initials_byte : unsigned char {
  not_in_initials,
  upper_letter,
  lower_letter,
  full_stop,
  hyphen,
  // Blanks, commas and semicolons: cut off the word's ends.
  word_end,
};

constexpr std::array<unsigned char, 256> initials_bytes = [] {
  std::array<unsigned char, 256> kinds{};
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || b >= 0x80)
      kinds[c] = upper_letter;
    else if (b >= 'a' && b <= 'z')
      kinds[c] = lower_letter;
    else if (kit::is_space(b) || b == ',' || b == ';')
      kinds[c] = word_end;
  }
  kinds['.'] = full_stop;
  kinds['-'] = hyphen;
  return kinds;
}();

// «A.», «A.B.», «J.-P.», «JI», «Th.», «a.»: a word of initials.
bool is_initials(string_view w) {
  const auto kind = [](char c) {
    return initials_bytes[static_cast<unsigned char>(c)];
  };
  // Most words are told by their first four bytes, all letters, before the
  // rest: neither the trimming nor the words below change what they tell.
  const auto letter = [&kind](char c) {
    return kind(c) == upper_letter || kind(c) == lower_letter;
  };
  if (w.size() >= 4 && letter(w[0]) && letter(w[1]) && letter(w[2]) &&
      letter(w[3]))
    return false;
  while (!w.empty() && kind(w.front()) == word_end)
    w.remove_prefix(1);
  while (!w.empty() && kind(w.back()) == word_end)
    w.remove_suffix(1);
  if (w.empty())
    return false;
  // «Jr.», «II» and «III» are initials by the rules below; «Jr» alone is
  // not.
  if (w.size() == 2 && w[0] == 'J' && w[1] == 'r')
    return true;
  bool dotted = false;
  std::size_t letters = 0;
  std::size_t uppers = 0;
  std::size_t run = 0;
  std::size_t longest_run = 0;
  for (const char c : w) {
    switch (kind(c)) {
      case upper_letter:
        ++uppers;
        [[fallthrough]];
      case lower_letter:
        ++letters;
        longest_run = std::max(longest_run, ++run);
        // Four letters in a row are initials neither with full stops nor
        // without: most words are told at their fourth letter.
        if (run > 3)
          return false;
        break;
      case full_stop:
        dotted = true;
        run = 0;
        break;
      case hyphen:
        run = 0;
        break;
      default:
        return false;
    }
  }
  // With full stops, every letter run is at most two letters long: «A.B.»,
  // «Th.».
  if (dotted)
    return longest_run <= 2 && letters > 0;
  return letters > 0 && letters <= 3 && uppers == letters;
}

bool all_initials(string_view s) {
  return !first_word(s).empty() &&
         !any_word(s, [](string_view w) { return !is_initials(w); });
}

bool is_suffix(string_view s) {
  // A text longer than the suffixes, with nothing to trim at its ends, is
  // none: most segments are told so without trimming.
  const auto trimmed = [](char c) { return c == ',' || kit::is_space(c); };
  if (s.size() > 3 && !trimmed(s.front()) && !trimmed(s.back()))
    return false;
  s = trim_chars(s, ",");
  return s == "Jr." || s == "Jr" || s == "III" || s == "II" || s == "Sr.";
}

bool is_capitalised(string_view w) { return !w.empty() && is_upper(w[0]); }

// For each first byte, the lengths of the words of the lists that a word of
// an author part is looked up in (particles, organisations and the words
// that join them), one bit a length (words of 32 bytes or more have none):
// fewer than the lengths of all known words, and most words of names match
// none of them.
constexpr std::array<std::uint32_t, 256> name_list_lengths = [] {
  std::array<std::uint32_t, 256> lengths{};
  const auto add = [&lengths](const auto& list) {
    for (const string_view w : list.words) {
      if (!w.empty() && w.size() < 32)
        lengths[static_cast<unsigned char>(w[0])] |= std::uint32_t{1}
                                                     << w.size();
    }
  };
  add(surname_particles);
  add(organisation_words);
  add(joining_words);
  return lengths;
}();

// Whether the word t, without its punctuation, is one of organisation_words
// or joining_words.
bool is_organisation_word(string_view t) {
  return !t.empty() && t.size() < 32 &&
         ((name_list_lengths[static_cast<unsigned char>(t[0])] >> t.size()) &
          1U) != 0 &&
         (kinds_of(t) & (organisation_words.kind | joining_words.kind)) != 0;
}

// Whether s names an organisation rather than a person.
bool is_organisation(string_view s) {
  return any_word(
      s, [](string_view w) { return is_organisation_word(trim_word(w)); });
}

// «Surname, Given» of a name in natural order («M. L. Bell», «Florence
// Habets», «B. J. J. Van den Hurk»).
std::string inverted(string_view name) {
  const view_list words = words_of(name);
  std::size_t surname = words.size() - 1;
  while (surname > 1 && word_in(words[surname - 1], surname_particles))
    --surname;
  std::string result;
  for (std::size_t k = surname; k < words.size(); ++k) {
    if (k > surname)
      result += ' ';
    result += words[k];
  }
  result += ", ";
  for (std::size_t k = 0; k < surname; ++k) {
    if (k > 0)
      result += ' ';
    result += words[k];
  }
  return result;
}

// A full stop after a whole word ends the author part, not the name.
string_view drop_sentence_stop(string_view s) {
  if (!ends_with(s, "."))
    return s;
  std::size_t k = s.size() - 1;
  std::size_t letters = 0;
  while (k > 0 && is_letter(s[k - 1])) {
    --k;
    ++letters;
  }
  if (letters >= 4 && (k == 0 || s[k - 1] == ' ' || s[k - 1] == '-'))
    s.remove_suffix(1);
  return s;
}

// Removes every occurrence of word in s.
void erase_all(std::string& s, string_view word) {
  for (std::size_t at = s.find(word); at != std::string::npos;
       at = s.find(word, at))
    s.erase(at, word.size());
}

// What the rules ask of a word of an author part, found in one walk over
// the part: a segment is read as a person, as the given names of the one
// before it and as a person again, each asking the same of its words.
struct name_word {
  string_view text;
  bool initials = false;
  bool capitalised = false;
  bool particle = false;
  // One of the words of organisations or of the words that join them.
  bool organisation = false;
  // More than one blank before the word.
  bool spaced = false;
  // «and», «&» or «And», which may join two persons.
  bool joiner = false;
};

// What the rules ask of the word w of an author part. Most words of names
// are neither initials nor in the lists, and are told so here by the first
// tests of is_initials and of name_list_lengths, without calling is_initials
// or kinds_of. Returned rather than appended, so that the list grows in the
// caller's loop.
name_word name_word_of(string_view w, bool spaced) {
  const auto letter = [](char c) {
    return initials_bytes[static_cast<unsigned char>(c)] == upper_letter ||
           initials_bytes[static_cast<unsigned char>(c)] == lower_letter;
  };
  const bool initials = !(w.size() >= 4 && letter(w[0]) && letter(w[1]) &&
                          letter(w[2]) && letter(w[3])) &&
                        is_initials(w);
  const string_view t = trim_word(w);
  const unsigned kinds =
      !t.empty() && t.size() < 32 &&
              ((name_list_lengths[static_cast<unsigned char>(t[0])] >>
                t.size()) &
               1U) != 0
          ? kinds_of(t)
          : 0;
  return {w,
          initials,
          is_capitalised(w),
          (kinds & particle_kind) != 0,
          (kinds & (organisation_words.kind | joining_words.kind)) != 0,
          spaced,
          w == "and" || w == "&" || w == "And"};
}

// Appends the blank-separated words of s to words.
void list_name_words(string_view s, std::vector<name_word>& words) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t blanks = i;
    while (i < s.size() && s[i] == ' ')
      ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ')
      ++i;
    if (i == start)
      break;
    words.push_back(
        name_word_of(s.substr(start, i - start), start - blanks > 1));
  }
}

// The words [first, first + count) of a list of name words.
struct name_words {
  const name_word* first = nullptr;
  std::size_t count = 0;

  const name_word* begin() const { return first; }
  const name_word* end() const { return first + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const name_word& front() const { return first[0]; }
  const name_word& back() const { return first[count - 1]; }
  name_words from(std::size_t k) const { return {first + k, count - k}; }
};

// is_organisation and all_initials of the text whose words are words.
bool names_organisation(name_words words) {
  return std::any_of(words.begin(), words.end(),
                     [](const name_word& w) { return w.organisation; });
}
bool all_initials(name_words words) {
  return !words.empty() &&
         std::all_of(words.begin(), words.end(),
                     [](const name_word& w) { return w.initials; });
}
// Given names: initials, or one to three capitalised words («Dirk»,
// «Luna B.», «M. Todd»).
bool is_given_names(name_words words) {
  if (words.empty() || words.size() > 3 || names_organisation(words) ||
      std::any_of(words.begin(), words.end(),
                  [](const name_word& w) { return has_digit(w.text); }))
    return false;
  return std::all_of(words.begin(), words.end(), [](const name_word& w) {
    return w.capitalised || w.initials;
  });
}

// An author segment, or a person split from one, and where its words stand
// in the list of the author part's words.
struct name_part {
  string_view text;
  std::size_t first = 0;
  std::size_t count = 0;
};

bool is_role_word(string_view t) {
  // Most persons are told by their length or their first byte.
  if (t.empty() || t.size() > 7 || (t[0] != 'e' && t[0] != 'E' && t[0] != '('))
    return false;
  return t == "ed." || t == "eds." || t == "editor" || t == "editors" ||
         t == "(ed.)" || t == "(eds.)" || t == "Ed." || t == "Eds." ||
         t == "(Eds.)" || t == "(Ed.)";
}

// The rare persons of split_joined that are not where their words lie, kept
// out of line so that the common ones are read without their cost.

// The words [from, to) with one blank between them, kept in copies.
[[gnu::noinline]] string_view joined_copy(
    const std::vector<name_word>& words, std::size_t from, std::size_t to,
    std::forward_list<std::string>& copies) {
  std::string joined;
  for (std::size_t j = from; j < to; ++j) {
    if (j > from)
      joined += ' ';
    joined += words[j].text;
  }
  copies.push_front(std::move(joined));
  return copies.front();
}

// Appends t to parts, with its words listed anew.
[[gnu::noinline]] void add_listed_part(string_view t,
                                       std::vector<name_word>& words,
                                       std::vector<name_part>& parts) {
  const std::size_t from = words.size();
  list_name_words(t, words);
  parts.push_back({t, from, words.size() - from});
}

// Splits a person joined by «and» or «&» from the one before it: at «, and»,
// and at a bare «and» where initials show persons rather than one
// organisation's name. Appends the persons to parts, role words dropped:
// each the words between two splits, a view into the segment where one
// blank stands between them, else a copy, with one blank between them, kept
// in copies. The segment's words are words[first, words.size()); a person
// whose text is not where they lie has its words listed anew.
void split_joined(std::size_t first, std::vector<name_word>& words,
                  std::vector<name_part>& parts,
                  std::forward_list<std::string>& copies) {
  const std::size_t last = words.size();
  // Most segments are one person, with no joiner, one blank between words
  // and no tab at their ends: the segment as it lies, unless it is a role
  // word, as the walk below would find it.
  if (first < last &&
      std::none_of(words.begin() + static_cast<std::ptrdiff_t>(first),
                   words.end(), [](const name_word& w) { return w.joiner; }) &&
      std::none_of(words.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                   words.end(), [](const name_word& w) { return w.spaced; })) {
    const string_view front = words[first].text;
    const string_view back = words[last - 1].text;
    const string_view run(
        front.data(),
        static_cast<std::size_t>(back.data() + back.size() - front.data()));
    if (!kit::is_space(run.front()) && !kit::is_space(run.back())) {
      if (!is_role_word(run))
        parts.push_back({run, first, last - first});
      return;
    }
  }
  const auto words_from = [&words, last](std::size_t k) {
    return name_words{words.data() + k, last - k};
  };
  // Asked only at a joiner that initials before it do not settle.
  std::optional<bool> any_initials;
  const auto any_initials_from = [&words_from](std::size_t k) {
    const name_words after = words_from(k);
    return std::any_of(after.begin(), after.end(),
                       [](const name_word& w) { return w.initials; });
  };
  const auto persons = [&any_initials, &any_initials_from, first] {
    if (!any_initials)
      any_initials = any_initials_from(first);
    return *any_initials;
  };
  // The words of the person being read: [current, k).
  std::size_t current = first;
  const auto add_current = [&](std::size_t end) {
    if (current == end)
      return;
    const string_view front = words[current].text;
    const string_view back = words[end - 1].text;
    const string_view run(
        front.data(),
        static_cast<std::size_t>(back.data() + back.size() - front.data()));
    const string_view person =
        std::any_of(words.begin() + static_cast<std::ptrdiff_t>(current) + 1,
                    words.begin() + static_cast<std::ptrdiff_t>(end),
                    [](const name_word& w) { return w.spaced; })
            ? joined_copy(words, current, end, copies)
            : run;
    // Words end at blanks only: a tab at the person's ends is trimmed.
    const string_view t =
        kit::is_space(person.front()) || kit::is_space(person.back())
            ? trim(person)
            : person;
    if (t.empty() || is_role_word(t))
      return;
    if (t.data() == run.data() && t.size() == run.size())
      parts.push_back({t, current, end - current});
    else
      add_listed_part(t, words, parts);
  };
  for (std::size_t k = first; k < last; ++k) {
    if (!words[k].joiner)
      continue;
    // Whether a person follows the joiner, up to the segment's end.
    const auto person_after = [&words_from, &any_initials_from, last, k] {
      const std::size_t count = last - k - 1;
      return count >= 1 && count <= 4 &&
             !names_organisation(words_from(k + 1)) &&
             (all_initials(words_from(k + 1)) || any_initials_from(k + 1) ||
              (count >= 2 && count <= 3));
    };
    if (k == first || words[k - 1].initials || (persons() && person_after())) {
      add_current(k);
      current = k + 1;
    }
  }
  add_current(last);
}

// The bytes that the walk over an author part stops at: the blanks between
// words, the commas between segments and the brackets that commas in them
// do not part.
enum author_byte : unsigned char {
  in_word,
  blank,
  comma,
  opening_bracket,
  closing_bracket,
};

constexpr std::array<unsigned char, 256> author_bytes = [] {
  std::array<unsigned char, 256> kinds{};
  kinds[' '] = blank;
  kinds[','] = comma;
  kinds['('] = opening_bracket;
  kinds['['] = opening_bracket;
  kinds[')'] = closing_bracket;
  kinds[']'] = closing_bracket;
  return kinds;
}();

// The persons of the segments between the commas of p, as split_joined
// appends them to segments: the segments and their words found in one walk
// over p, cut where split_outside cuts and trimmed as it trims them.
void split_segments(string_view p, std::vector<name_word>& words,
                    std::vector<name_part>& segments,
                    std::forward_list<std::string>& copies) {
  int depth = 0;
  std::size_t segment_start = 0;
  std::size_t first = words.size();
  // The blanks since the last word.
  std::size_t blanks = 0;
  const auto end_segment = [&](std::size_t at) {
    blanks = 0;
    string_view raw = p.substr(segment_start, at - segment_start);
    while (!raw.empty() && raw.front() == ' ')
      raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == ' ')
      raw.remove_suffix(1);
    // Words end at blanks only: a segment with a tab at its ends has its
    // words listed again from the trimmed segment.
    if (!raw.empty() &&
        (kit::is_space(raw.front()) || kit::is_space(raw.back()))) {
      words.resize(first);
      list_name_words(trim(raw), words);
    }
    if (words.size() > first)
      words[first].spaced = false;
    split_joined(first, words, segments, copies);
    segment_start = at + 1;
    first = words.size();
  };
  const auto kind = [p](std::size_t i) {
    return author_bytes[static_cast<unsigned char>(p[i])];
  };
  const auto parts = [p, &depth](std::size_t i) {
    return depth == 0 &&
           (i + 1 == p.size() || p[i + 1] == ' ' || is_upper(p[i + 1]));
  };
  std::size_t i = 0;
  while (i < p.size()) {
    if (kind(i) == blank) {
      ++blanks;
      ++i;
      continue;
    }
    if (kind(i) == comma && parts(i)) {
      end_segment(i);
      ++i;
      continue;
    }
    // A word, to the next blank or the comma that ends its segment; most of
    // its bytes are none of these, and are passed over first.
    const std::size_t start = i;
    for (; i < p.size(); ++i) {
      const unsigned char k = kind(i);
      if (k == in_word)
        continue;
      if (k == blank || (k == comma && parts(i)))
        break;
      if (k == opening_bracket)
        ++depth;
      else if (k == closing_bracket && depth > 0)
        --depth;
    }
    words.push_back(name_word_of(p.substr(start, i - start), blanks > 1));
    blanks = 0;
  }
  end_segment(p.size());
}

// «Surname, Given» of its two parts, built at its full length at once:
// appended piece by piece, each piece costs a call of the library.
std::string surname_and_given(string_view surname, string_view given) {
  std::string person(surname.size() + 2 + given.size(), ',');
  const auto at = person.begin() + static_cast<std::ptrdiff_t>(surname.size());
  std::copy(surname.begin(), surname.end(), person.begin());
  *(at + 1) = ' ';
  std::copy(given.begin(), given.end(), at + 2);
  return person;
}

// «Chapman, T.G.» of «Chapman T.G.»: s cut behind its word last_surname,
// where the initials that begin with the word first_given follow.
std::string initials_last(string_view s, string_view last_surname,
                          string_view first_given) {
  const auto offset = [s](string_view w) {
    return static_cast<std::size_t>(w.data() - s.data());
  };
  return surname_and_given(
      s.substr(0, offset(last_surname) + last_surname.size()),
      s.substr(offset(first_given)));
}

// The same of a name whose words are words.
std::string initials_last(string_view s, const view_list& words) {
  std::size_t cut = words.size();
  while (cut > 1 && is_initials(words[cut - 1]))
    --cut;
  return initials_last(s, words[cut - 1], words[cut]);
}

// The same, whose words are listed with what the rules ask of them.
std::string initials_last(string_view s, name_words words) {
  std::size_t cut = words.size();
  while (cut > 1 && words.first[cut - 1].initials)
    --cut;
  return initials_last(s, words.first[cut - 1].text, words.first[cut].text);
}

// «Chapman, T.G.» of «Chapman T.G.»; any other name as it is.
std::string surname_first(string_view s) {
  const view_list words = words_of(s);
  if (words.size() < 2 || !is_initials(words.back()) ||
      is_initials(words.front()) || s.find(',') != npos || is_organisation(s))
    return std::string(s);
  return initials_last(s, words);
}

// The persons of «Surname, Given and Surname, Given [and …]», each with
// exactly one comma and no more than three words after it, appended to
// persons; false when the author part is not of that form. Filled rather
// than returned: a list made empty by value has all its room set to zero.
bool and_joined_persons(string_view p, view_list& persons) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = p.find(" and ", from);
    const string_view person =
        trim(p.substr(from, at == npos ? npos : at - from));
    const std::size_t comma = person.find(',');
    if (comma == npos || person.find(',', comma + 1) != npos ||
        word_count(person.substr(comma + 1)) == 0 ||
        word_count(person.substr(comma + 1)) > 3 ||
        is_organisation(person.substr(0, comma)))
      return false;
    persons.push_back(person);
    if (at == npos)
      break;
    from = at + 5;
  }
  return persons.size() >= 2;
}

void read_authors(string_view part, std::vector<std::string>& originators) {
  originators.clear();
  // Each of these words holds « al» or «and »: most author parts hold
  // neither, and are read where they lie rather than copied. The copy keeps
  // its room from one author part to the next.
  static thread_local std::string text;
  string_view read = part;
  // All asked in one walk over the part's «a»s: a search of the library for
  // each stops at every blank or every «a».
  bool al = false;
  bool and_other = false;
  // Whether the part holds « and », without which it is not of the form of
  // and_joined_persons.
  bool and_between = false;
  for (std::size_t i = part.find('a'); i != npos && i + 1 < part.size();
       i = part.find('a', i + 1)) {
    if (part[i + 1] == 'l' && i > 0 && part[i - 1] == ' ') {
      al = true;
    } else if (part.substr(i, 4) == "and ") {
      and_between = and_between || (i > 0 && part[i - 1] == ' ');
      and_other = and_other || (i + 4 < part.size() &&
                                (part[i + 4] == 'C' || part[i + 4] == 'o'));
    }
  }
  if (al) {
    text.assign(part);
    for (const string_view drop : {"et al.", "& al.", "et al"})
      erase_all(text, drop);
    read = text;
    and_other = text.find("and ") != npos;
  }
  if (and_other) {
    if (!al)
      text.assign(part);
    for (const string_view drop : {"and Coauthors", "and others"})
      erase_all(text, drop);
    read = text;
  }
  if (al || and_other)
    and_between = read.find(" and ") != npos;
  string_view p = trim_chars(read, ",;&");
  p = drop_sentence_stop(p);

  // Persons separated by semicolons: each «Surname, Given» or «Surname
  // Given»; initials alone after a semicolon are the given names of the
  // surname before them («Clarkson; P.D.»).
  if (p.find(';') != npos) {
    for (string_view person : split_outside(p, ';')) {
      person = trim_chars(person, ",");
      if (starts_with(person, "and "))
        person = trim(person.substr(4));
      if (person.empty())
        continue;
      if (all_initials(person) && !originators.empty() &&
          originators.back().find(',') == std::string::npos) {
        originators.back() += ", ";
        originators.back() += person;
      } else {
        originators.push_back(surname_first(person));
      }
    }
    return;
  }

  // «Surname, Given and Surname, Given»: with one comma in each person, the
  // persons are told apart by «and» alone, whatever their initials look
  // like («Di, NicolaL and Baroni, C»).
  if (view_list persons; and_between && and_joined_persons(p, persons)) {
    for (const string_view person : persons)
      originators.emplace_back(person);
    return;
  }

  // The segments between commas, persons joined by «and» split apart, role
  // words dropped. Kept from one author part to the next, so that their
  // room is taken once.
  static thread_local std::vector<name_word> words;
  static thread_local std::vector<name_part> segments;
  words.clear();
  segments.clear();
  std::forward_list<std::string> copies;
  split_segments(p, words, segments, copies);
  const auto words_of_segment = [](const name_part& segment) {
    return name_words{words.data() + segment.first, segment.count};
  };
  std::size_t k = 0;
  bool first = true;
  while (k < segments.size()) {
    const string_view s = segments[k].text;
    const name_words s_words = words_of_segment(segments[k]);
    const bool has_next = k + 1 < segments.size();
    const string_view next = has_next ? segments[k + 1].text : string_view();
    const name_words next_words =
        has_next ? words_of_segment(segments[k + 1]) : name_words();
    // Asked by each reading below, and the same for all of them.
    const bool organisation = names_organisation(s_words);
    // The person read from k on, returned rather than assigned so that it is
    // built where it is kept; k moves past its segments.
    const auto read_person = [&]() -> std::string {
      if (s_words.size() >= 2 && s_words.back().initials &&
          !s_words.front().initials && !organisation) {
        ++k;
        // A comma in the segment's brackets leaves it as it stands.
        return s.find(',') == npos ? initials_last(s, s_words) : std::string(s);
      }
      if (has_next && !organisation &&
          (s_words.size() == 1 || all_initials(next_words) ||
           (first && is_given_names(next_words)) || s_words.front().particle ||
           is_suffix(s_words.back().text)) &&
          (all_initials(next_words) || is_given_names(next_words))) {
        // «Surname, Given».
        k += 2;
        return surname_and_given(s, next);
      }
      ++k;
      if (!first && s_words.size() >= 2 && !organisation &&
          std::all_of(s_words.begin(), s_words.end(), [](const name_word& w) {
            return w.capitalised || w.initials || w.particle;
          }))
        return inverted(s);
      return std::string(s);
    };
    std::string& person = originators.emplace_back(read_person());
    // «Jr.» or «III» stays with the person before it.
    while (k < segments.size() && is_suffix(segments[k].text)) {
      person += ", ";
      person += segments[k].text;
      ++k;
    }
    first = false;
  }
}

// ---------------------------------------------------------------------------
// Title, series, issue, publication.

// Whether the full stop at s[i] ends a sentence rather than an abbreviation
// or an initial.
bool is_sentence_end(string_view s, std::size_t i) {
  if (s[i] == '?' || s[i] == '!')
    return i + 1 == s.size() || s[i + 1] == ' ';
  if (s[i] != '.')
    return false;
  if (i + 1 < s.size() && s[i + 1] != ' ')
    return false;
  std::size_t k = i;
  while (k > 0 && s[k - 1] != ' ')
    --k;
  // «(Ed.» is the abbreviation, in its bracket.
  while (k < i && (s[k] == '(' || s[k] == '['))
    ++k;
  const string_view word = s.substr(k, i - k);
  if (word.empty())
    return false;
  // «2nd ed.» ends the title of an edition.
  if (word == "ed" && k >= 2) {
    std::size_t b = k - 1;
    while (b > 0 && s[b - 1] != ' ')
      --b;
    const string_view before = s.substr(b, k - 1 - b);
    if (!before.empty() && kit::is_digit(before[0]) &&
        !kit::is_digit(before.back()))
      return true;
  }
  if (in_list(word, abbreviations))
    return false;
  // An initial («A.») or a numbered part («Basin 1.»).
  if (word.size() == 1 && is_upper(word[0]))
    return false;
  if (std::all_of(word.begin(), word.end(),
                  [](char c) { return kit::is_digit(c); }))
    return false;
  if (word.size() <= 4 && word.find('.') != npos)
    return false;
  return true;
}

// The first sentence end in s at or after from; npos when there is none.
std::size_t sentence_end(string_view s, std::size_t from = 0) {
  static constexpr byte_set stops(".?!");
  const auto stop = [](char c) { return stops.has(c); };
  for (std::size_t i = from; i < s.size(); ++i) {
    // Most bytes end no sentence: passed over first, four at a time.
    while (i + 4 <= s.size() &&
           !(stop(s[i]) || stop(s[i + 1]) || stop(s[i + 2]) || stop(s[i + 3])))
      i += 4;
    if (i < s.size() && stop(s[i]) && is_sentence_end(s, i))
      return i;
  }
  return npos;
}

// The bytes that every mark and number begins with.
constexpr byte_set issue_first_bytes("0123456789vVnNpbcCaiI");

// The bytes a word that opens an issue may begin with before trimming.
constexpr byte_set issue_or_trimmed_first_bytes =
    byte_set("0123456789vVnNpbcCaiI,(").with([](unsigned char c) {
      return kit::is_space(c);
    });

// opens_issue of a word that may open one by its first byte.
[[gnu::noinline]] bool trimmed_opens_issue(string_view w) {
  const auto opens = [](char c) { return issue_first_bytes.has(c); };
  w = trim_chars(w, ",(");
  if (w.empty() || !opens(w[0]))
    return false;
  if (in_list(w, issue_marks))
    return true;
  if (starts_with(w, "pp.") || starts_with(w, "p.") || starts_with(w, "v."))
    return w.size() > 2 && (kit::is_digit(w.back()) || w.back() == ',');
  // A number, but not an ordinal («26th»): «12», «25(1)», «13:», «564p».
  if (!w.empty() && kit::is_digit(w[0])) {
    std::size_t n = 0;
    while (n < w.size() && kit::is_digit(w[n]))
      ++n;
    const string_view unit = w.substr(n);
    if (unit.empty() || !is_lower(unit[0]))
      return true;
    return unit == "p" || unit == "p." || unit == "pp" || unit == "pp.";
  }
  return false;
}

// A word that opens a volume, number or page count. Asked of most words
// after a title: a word that begins with none of the bytes, nor with one
// that trimming takes off, is told apart where it is asked, untrimmed.
bool opens_issue(string_view w) {
  return (w.empty() || issue_or_trimmed_first_bytes.has(w[0])) &&
         trimmed_opens_issue(w);
}

// A report number: a word holding a digit («MF-916», «1737–B», «3-B10»).
bool is_report_number(string_view w) {
  // Trimming takes off no figure: most words are told apart untrimmed.
  if (!has_digit(w))
    return false;
  w = trim_chars(w, ",.;");
  return has_digit(w) && w.size() <= 16 && !ends_with(w, "th") &&
         !ends_with(w, "st") && !ends_with(w, "nd") && !ends_with(w, "rd");
}

// A page count, sheet count or the like, which a book or map gives without
// any series.
bool is_extent(string_view s) {
  s = trim_chars(s, ".,");
  if (s == "variously paginated" || s == "Digital media")
    return true;
  const string_view first = first_word(s);
  if (first.empty() || !kit::is_digit(first[0]))
    return false;
  const std::size_t digits = s.find_first_not_of("0123456789");
  if (digits == npos)
    return false;
  const string_view tail = s.substr(digits);
  return starts_with(trim(tail), "p") || starts_with(trim(tail), "sheet") ||
         starts_with(trim(tail), "pl") || starts_with(trim(tail), "pp");
}

// Other citation details a part of the reference may be.
bool is_detail(string_view s) {
  // Asked of every part after a title: the first byte rules out the
  // openings for most parts.
  if (!s.empty() && is_one_of(s[0], "PpRTD") &&
      (starts_with(s, "Prepared for") || starts_with(s, "prepared for") ||
       starts_with(s, "Report prepared") || starts_with(s, "Translated") ||
       starts_with(s, "plus ") || starts_with(s, "Digital media")))
    return true;
  // The words counted and looked up in one walk; a word whose first byte
  // begins no detail word and is no comma is looked up no further.
  static constexpr byte_set may_begin = [] {
    byte_set first(",");
    for (const string_view w : detail_words.words)
      first.add(w[0]);
    return first;
  }();
  std::size_t words = 0;
  bool named = false;
  any_word(s, [&words, &named](string_view w) {
    if (++words > 8)
      return true;
    if (named || !may_begin.has(w[0]))
      return false;
    // Most words have no comma nor blank at their ends to trim.
    const bool edged = w[0] == ',' || w.back() == ',' || kit::is_space(w[0]) ||
                       kit::is_space(w.back());
    named = in_list(edged ? trim_chars(w, ",") : w, detail_words);
    return false;
  });
  return words <= 8 && named && s.find("University") == npos &&
         s.find("Institute") == npos;
}

// A place: one to four capitalised words without digits that name no
// organisation («Reston», «Va.», «New York», «Silver Spring», «D.C.»).
bool is_place(string_view s) {
  // Every test is of one word: asked in one walk, which stops at the first
  // word that no place has.
  static constexpr byte_set figure_or_colon("0123456789:");
  std::size_t words = 0;
  const bool other = any_word(s, [&words](string_view w) {
    return ++words > 4 || (!is_capitalised(w) && w != "and") ||
           (kinds_of(trim_word(w)) &
            (organisation_words.kind | series_words.kind |
             publisher_words.kind)) != 0 ||
           std::any_of(w.begin(), w.end(),
                       [](char c) { return figure_or_colon.has(c); });
  });
  return !other && words != 0;
}

void append_joined(std::string& out, string_view piece,
                   string_view joiner = ", ") {
  if (piece.empty())
    return;
  if (!out.empty())
    out += joiner;
  out += piece;
}

// The publication part, «Place, Publisher» or «Publisher, Place» or
// «Place: Publisher», into place and publisher.
void read_publication(std::span<const string_view> parts, std::string& place,
                      std::string& publisher) {
  view_list rest;
  for (const string_view part : parts) {
    const std::size_t colon = part.find(": ");
    if (colon != npos && is_place(part.substr(0, colon))) {
      append_joined(place, part.substr(0, colon));
      append_joined(publisher, trim(part.substr(colon + 2)));
      continue;
    }
    rest.push_back(part);
  }
  std::size_t k = 0;
  while (k < rest.size() && is_place(rest[k]) && rest.size() - k > 1) {
    append_joined(place, rest[k]);
    ++k;
  }
  std::size_t end = rest.size();
  while (end > k + 1 && is_place(rest[end - 1]) && place.empty())
    --end;
  for (std::size_t j = k; j < end; ++j)
    append_joined(publisher, rest[j]);
  for (std::size_t j = end; j < rest.size(); ++j)
    append_joined(place, rest[j]);
  if (publisher.empty() && !place.empty() && !is_place(place)) {
    publisher = place;
    place.clear();
  }
}

struct series_part {
  std::string series;
  std::string issue;
  std::string place;
  std::string publisher;
  std::string details;

  // Empties every field, keeping the room its strings have taken.
  void clear() {
    for (std::string* field : {&series, &issue, &place, &publisher, &details})
      field->clear();
  }
};

// Reads what follows a title: a series or journal with its issue, or the
// publication of a book, and the details among them. parts are the
// comma-separated pieces in order.
void read_series_part(const view_list& all_parts, series_part& out) {
  // Details first: they belong to no other field.
  view_list parts;
  for (const string_view part : all_parts) {
    if (part.empty())
      continue;
    if (is_detail(part)) {
      append_joined(out.details, trim_chars(part, "."), "; ");
    } else {
      parts.push_back(part);
    }
  }

  // Where the issue begins: a part that opens with a volume, number or
  // page mark, or a report number inside a part («Open-File Report 86–536»).
  std::size_t issue_part = parts.size();
  string_view issue_word;
  for (std::size_t k = 0; k < parts.size() && issue_part == parts.size(); ++k) {
    string_view previous;
    any_word(parts[k], [&](string_view w) {
      // The word before is asked first: it is told at its first byte.
      const bool number =
          opens_issue(w) ||
          (!previous.empty() &&
           (is_capitalised(previous) || previous == "atlas" ||
            previous == "release" || ends_with(previous, ")")) &&
           is_report_number(w));
      if (number) {
        issue_part = k;
        issue_word = w;
      }
      previous = w;
      return number;
    });
  }

  // The parts before the issue, and those after it, in the list itself.
  const std::span<const string_view> before(parts.data(), issue_part);
  string_view series_tail;
  if (issue_part < parts.size()) {
    const string_view part = parts[issue_part];
    const std::size_t at =
        static_cast<std::size_t>(issue_word.data() - part.data());
    series_tail = trim_chars(part.substr(0, at), ",");
    string_view issue = part.substr(at);
    out.issue.assign(issue);
    const std::span<const string_view> after(parts.data() + issue_part + 1,
                                             parts.size() - issue_part - 1);
    // A place and publisher after a report number belong to the
    // publication, not the issue.
    view_list publication;
    for (const string_view p : after) {
      // A plate, sheet or figure named by a letter or Roman figure («Plate
      // I») is part of the issue as much as one with a number.
      const bool plate = starts_with(p, "Plate") || starts_with(p, "Sheet") ||
                         starts_with(p, "Fig");
      if (!has_digit(p) && !plate && (is_place(p) || is_organisation(p)) &&
          !opens_issue(first_word(p))) {
        publication.push_back(p);
      } else {
        append_joined(out.issue, p);
      }
    }
    if (!publication.empty())
      read_publication(publication, out.place, out.publisher);
  }

  const bool extent_only =
      !out.issue.empty() && series_tail.empty() &&
      std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(issue_part),
                  parts.end(), [](string_view p) {
                    return is_extent(p) || starts_with(p, "p.") ||
                           starts_with(p, "pp.") || is_place(p);
                  });
  if (!series_tail.empty()) {
    out.series.assign(series_tail);
    // Organisations before a series that begins with an organisation's
    // unit are its name («…Conservation, Division of Mines…»), and so is a
    // survey or series that issues it with no place before it («Utah
    // Geological Survey, Map 179»).
    std::size_t k = 0;
    while (k < before.size() && is_place(before[k]))
      ++k;
    view_list publication(before.data(), before.data() + k);
    const auto issuer = [k, &before] {
      return k == 0 && !before.empty() &&
             std::all_of(before.begin(), before.end(), [](string_view p) {
               const unsigned kinds = kinds_in(p);
               return (kinds & series_words.kind) != 0 &&
                      (kinds & publisher_words.kind) == 0 &&
                      trim_chars(last_word(p), ".,;:()") != "University";
             });
    };
    if (word_in(first_word(series_tail), organisation_words) || issuer()) {
      // series_tail lies in the reference, not in out.series.
      out.series.clear();
      for (std::size_t j = k; j < before.size(); ++j)
        append_joined(out.series, before[j]);
      append_joined(out.series, series_tail);
    } else {
      publication.insert(publication.end(), before.data() + k,
                         before.data() + before.size());
    }
    if (!publication.empty())
      read_publication(publication, out.place, out.publisher);
    return;
  }
  if (before.empty())
    return;
  const bool named_series =
      std::any_of(before.begin(), before.end(), [](string_view p) {
        const unsigned kinds = kinds_in(p);
        return (kinds & product_words.kind) != 0 &&
               (kinds & publisher_words.kind) == 0;
      });
  if ((extent_only || out.issue.empty()) &&
      (!named_series || !out.details.empty() ||
       std::any_of(before.begin(), before.end(),
                   [](string_view p) { return is_place(p); }))) {
    read_publication(before, out.place, out.publisher);
    return;
  }
  // A journal: its name, less the place before it and a publisher after it.
  std::size_t first = 0;
  while (first + 1 < before.size() && is_place(before[first]))
    ++first;
  std::size_t last = before.size();
  while (last > first && any_word_in(before[last - 1], publisher_words) &&
         word_count(before[last - 1]) <= 3) {
    --last;
  }
  for (std::size_t j = first; j < last; ++j)
    append_joined(out.series, before[j]);
  view_list publication(before.data(), before.data() + first);
  publication.insert(publication.end(), before.data() + last,
                     before.data() + before.size());
  if (!publication.empty())
    read_publication(publication, out.place, out.publisher);
}

// Whether s ends in a short capitalised word with its full stop, as the
// abbreviations of states and provinces are written («Calif.», «Va.»).
bool is_place_abbreviation(string_view s) {
  const std::size_t start = s.rfind(' ') == npos ? 0 : s.rfind(' ') + 1;
  const string_view word = s.substr(start);
  return word.size() >= 3 && word.size() <= 6 && is_upper(word[0]) &&
         std::all_of(word.begin() + 1, word.end() - 1,
                     [](char c) { return is_lower(c); });
}

// The text after a title, cut into its comma-separated parts; a full stop
// that ends a sentence there separates parts too.
view_list parts_of(string_view s) {
  view_list parts;
  // Where the next mark that may end a sentence stands, found with the
  // library's search: most pieces hold none, and are not read for one.
  const auto next_stop = [s](std::size_t from) {
    return std::min({s.find('.', from), s.find('?', from), s.find('!', from)});
  };
  std::size_t stop = next_stop(0);
  outside_parts pieces(s, ',');
  for (string_view piece; pieces.next(piece);) {
    // The pieces are trimmed already.
    const std::size_t piece_end =
        static_cast<std::size_t>(piece.data() - s.data()) + piece.size();
    if (stop >= piece_end) {
      if (!piece.empty())
        parts.push_back(piece);
      continue;
    }
    // A full stop that ends the piece is dealt with below.
    for (std::size_t end = sentence_end(piece);
         end != npos && end + 1 < piece.size(); end = sentence_end(piece)) {
      parts.push_back(trim(piece.substr(0, end)));
      piece = trim(piece.substr(end + 1));
    }
    piece = trim(piece);
    if (!piece.empty() && piece.back() == '.' &&
        is_sentence_end(piece, piece.size() - 1) &&
        !is_place_abbreviation(piece))
      piece.remove_suffix(1);
    if (!piece.empty())
      parts.push_back(piece);
    stop = next_stop(piece_end);
  }
  return parts;
}

// Whether the text after a colon reads as a series, journal or publisher:
// its first part holds a series word, is followed by a volume, or is a
// place or a name in capitals.
bool reads_as_series(string_view after) {
  outside_parts parts(after, ',');
  string_view first;
  parts.next(first);
  if (any_word_of(first, series_words.kind | publisher_words.kind |
                             organisation_words.kind))
    return true;
  string_view part;
  const bool more = parts.next(part);
  if (more) {
    const string_view next = first_word(part);
    if (!next.empty() && opens_issue(next))
      return true;
    // A journal's volume further on («Computer vision, graphics, and image
    // processing, v. 28»).
    do {
      // A journal's own name before the volume leaves the colon to the
      // title.
      if (any_word_in(part, product_words))
        break;
      const string_view word = first_word(part);
      if (word == "v." || word == "vol." || word == "Vol.")
        return sentence_end(after.substr(
                   0, static_cast<std::size_t>(part.data() - after.data()))) ==
               npos;
    } while (parts.next(part));
  }
  if (is_place(first) && more)
    return true;
  // A report number ends it.
  const string_view last = last_word(first);
  return !last.empty() && is_report_number(last) && word_count(first) <= 8;
}

// Where the title of the author-and-year form ends: the last colon whose
// text after it reads as a series; else the last comma or full stop before
// such text. npos when nothing ends it.
std::size_t usgs_title_end(string_view rest, bool first_colon = false) {
  std::size_t found = npos;
  for (std::size_t i = rest.find(':'); i != npos && i + 1 < rest.size();
       i = rest.find(':', i + 1)) {
    if (rest[i + 1] != ' ' && !is_upper(rest[i + 1]))
      continue;
    const string_view after = trim(rest.substr(i + 1));
    if (after.empty())
      continue;
    // Figures after a colon are a journal's pages or article number
    // («29(3): 345-358», «29: TC4022»), and plates or figures its extent,
    // all behind the journal, not after the title.
    if (!is_letter(after[0]) || has_digit(first_word(after)) ||
        starts_with(after, "Plate") || starts_with(after, "Fig"))
      continue;
    if (reads_as_series(after))
      found = i;
  }
  if (found != npos)
    return found;
  static constexpr byte_set ends(",.?!");
  const auto end = [](char c) { return ends.has(c); };
  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    // Most bytes end no part: passed over first, four at a time.
    while (i + 5 <= rest.size() && !(end(rest[i]) || end(rest[i + 1]) ||
                                     end(rest[i + 2]) || end(rest[i + 3])))
      i += 4;
    const char c = rest[i];
    if (!end(c) || i + 1 == rest.size())
      continue;
    if ((c == ',' || is_sentence_end(rest, i)) && rest[i + 1] == ' ') {
      const string_view after = trim(rest.substr(i + 1));
      const string_view first = first_part(after, ',');
      if (word_count(first) < 2 || !is_capitalised(first_word(first)) ||
          sentence_end(first) != npos)
        continue;
      // The parts after it are cut only for the few commas whose first part
      // names a series or is all capitals: this loop runs for every comma.
      const bool series = any_word_in(first, series_words);
      if (series && is_report_number(last_word(first)))
        return i;
      const bool capitals = !any_word(first, [](string_view w) {
        return !(is_capitalised(w) || w == "of" || w == "and" || w == "the" ||
                 w == "for");
      });
      if (!series && !capitals)
        continue;
      const view_list parts = split_outside(after, ',');
      if (series && parts.size() > 1 && !first_word(parts[1]).empty() &&
          opens_issue(first_word(parts[1])))
        return i;
      // An organisation in capitals, then the extent of a book or report.
      if (capitals && is_organisation(parts.front()) &&
          std::any_of(parts.begin() + 1, parts.end(),
                      [](string_view p) { return is_extent(p); }))
        return i;
    }
  }
  // As the default form reads it: the first colon with text after it.
  for (std::size_t i = first_colon ? rest.find(':') : npos;
       i != npos && i + 1 < rest.size(); i = rest.find(':', i + 1)) {
    if (rest[i + 1] == ' ' && !trim(rest.substr(i + 1)).empty())
      return i;
  }
  return npos;
}

// Where text, which begins with a comma, first stands in s; npos when it
// does not, or begins at or after limit. The commas are few: each is looked
// at, where the library's search would compare at each.
std::size_t find_after_comma(string_view s, string_view text,
                             std::size_t limit) {
  const std::size_t end = std::min(s.size(), limit);
  for (std::size_t i = s.find(','); i < end; i = s.find(',', i + 1)) {
    if (starts_with(s.substr(i), text))
      return i;
  }
  return npos;
}

// Where the issue begins in the text after a title in the journal styles:
// the first word that opens one after a comma or blank; npos when none does.
std::size_t issue_start(string_view s) {
  const view_list words = words_of(s);
  for (std::size_t k = 1; k < words.size(); ++k) {
    if (opens_issue(words[k]))
      return static_cast<std::size_t>(words[k].data() - s.data());
  }
  return npos;
}

// Parses a chapter's book: «Editor, A., ed., Book: publication» or «Book
// (pp. 1–10). Place: Publisher».
bool read_chapter(string_view rest, any_style_citation& c) {
  static constexpr std::array<string_view, 10> roles = {
      ", eds.,", ", ed.,",     " eds.,",    " ed.,",    " (eds.),",
      " (ed.),", ", editors,", ", editor,", " (Eds.),", " (Ed.),"};
  std::size_t role_at = npos;
  string_view role;
  for (const string_view r : roles) {
    const std::size_t at = rest.find(r);
    if (at != npos && at < role_at) {
      role_at = at;
      role = r;
    }
  }
  string_view book = rest;
  if (role_at != npos && role_at < 200) {
    std::vector<std::string> editors;
    read_authors(rest.substr(0, role_at), editors);
    const bool plural = role.find("eds") != npos || role.find("Eds") != npos ||
                        role.find("editors") != npos;
    for (std::string& e : editors)
      c.editors.push_back(e + (plural ? ", eds." : ", ed."));
    book = trim(rest.substr(role_at + role.size()));
  }
  c.has_larger_work = true;
  // «Book (Vol. 4, pp. 288–293). Place: Publisher»
  for (std::size_t open = book.find(" ("); open != npos;
       open = book.find(" (", open + 1)) {
    const string_view inside = book.substr(open + 2);
    if (!(starts_with(inside, "pp.") || starts_with(inside, "p.") ||
          starts_with(inside, "Vol.") || starts_with(inside, "vol.")))
      continue;
    const std::size_t close = book.find(')', open);
    c.book_title.assign(trim_chars(book.substr(0, open), ".,:"));
    append_joined(
        c.other_citation_details,
        trim(book.substr(open + 2, close == npos ? npos : close - open - 2)),
        "; ");
    if (close != npos) {
      read_publication(parts_of(trim_chars(book.substr(close + 1), ".,")),
                       c.book_publication_place, c.book_publisher);
    }
    return true;
  }
  // The book's title ends at the colon before its publication, or at the
  // bracket of the pages, or at the first full stop.
  std::size_t end = usgs_title_end(book);
  if (book.find(": ") == npos) {
    // «Book, Place, Publisher, p. 1–2», without the colon of the
    // author-and-year form.
    for (std::size_t i = 0; i + 2 < std::min(book.size(), end); ++i) {
      if (book[i] == ',' && book[i + 1] == ' ' &&
          sentence_end(book.substr(0, i)) == npos) {
        const view_list parts = split_outside(book.substr(i + 2), ',');
        if (parts.size() > 1 && is_place(parts[0]) &&
            (is_place(parts[1]) || any_word_in(parts[1], publisher_words) ||
             is_organisation(parts[1]))) {
          end = i;
          break;
        }
      }
    }
  }
  if (end == npos) {
    end = book.find(" (");
    const std::size_t stop = sentence_end(book);
    if (stop != npos && (end == npos || stop < end))
      end = stop;
  }
  if (end == npos) {
    c.book_title.assign(trim_chars(book, ".,:"));
    return true;
  }
  c.book_title.assign(trim_chars(book.substr(0, end), ".,:"));
  string_view after = trim(book.substr(end + 1));
  series_part part;
  if (book[end] == ' ' && book[end + 1] == '(') {
    const std::size_t close = book.find(')', end);
    after = close == npos ? string_view() : trim(book.substr(close + 1));
    part.issue.assign(trim_chars(
        book.substr(end + 2, close == npos ? npos : close - end - 2), ".,"));
  }
  series_part read;
  read_series_part(parts_of(after), read);
  c.book_series_name = read.series;
  c.book_publisher = read.publisher;
  c.book_publication_place = read.place;
  std::string issue = part.issue.empty() ? read.issue : part.issue;
  // The pages of the chapter are its own details.
  append_joined(c.other_citation_details, issue, "; ");
  append_joined(c.other_citation_details, read.details, "; ");
  if (!read.series.empty()) {
    c.book_issue_identification = issue;
    // A chapter of a numbered series is cited by that series.
    c.series_name = read.series;
    c.issue_identification = issue;
  }
  return true;
}

// Where a chapter's «in Editor…» or «In Book» begins in rest before limit:
// the position of the «in»; npos when rest cites no chapter there.
std::size_t chapter_start(string_view rest, std::size_t limit = npos) {
  // Found by its «n», the rarer letter, with the library's search.
  for (std::size_t n = rest.find('n', 2); n != npos && n + 2 < rest.size();
       n = rest.find('n', n + 1)) {
    const std::size_t i = n - 1;
    if (i >= limit)
      return npos;
    if ((rest[i] != 'i' && rest[i] != 'I') || rest[i - 1] != ' ')
      continue;
    // «in: Editors (Eds.), Book» opens a chapter whatever stands before it.
    if (rest[i + 2] == ':' && rest[i + 3] == ' ')
      return i;
    if (rest[i + 2] != ' ')
      continue;
    const char before = i >= 2 ? rest[i - 2] : ',';
    const string_view after = rest.substr(i + 3);
    if (rest[i] == 'I' && (before == '.' || before == ':'))
      return i;
    if (rest[i] != 'i' || !is_upper(after.empty() ? 'a' : after[0]))
      continue;
    // Looked for last: every «in» of a title comes this far.
    const auto editors = [window = after.substr(0, 200)] {
      return window.find(" ed.,") != npos || window.find("eds.,") != npos ||
             window.find("(ed") != npos || window.find("editor") != npos;
    };
    if (before == ',' || before == ':' || before == '.' || editors())
      return i;
  }
  return npos;
}

// Takes «accessed DATE» or «Retrieved DATE» out of text into details;
// nothing when may_hold says text holds no word of such a note.
void take_access_note(std::string& text, std::string& details, bool may_hold) {
  if (!may_hold)
    return;
  for (const string_view word :
       {"date accessed", "accessed ", "Accessed ", "Retrieved "}) {
    const std::size_t at = text.find(word);
    if (at == std::string::npos)
      continue;
    string_view note = trim(string_view(text).substr(at));
    // What follows the date («, at», «, from») went with the address.
    for (const string_view tail : {" at", " from", ",", ".", " at:"}) {
      if (ends_with(note, tail))
        note.remove_suffix(tail.size());
    }
    note = trim_chars(note, ",.");
    if (word == "Retrieved " && note == "Retrieved")
      note = {};
    append_joined(details, note, "; ");
    std::size_t cut = at;
    while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == ','))
      --cut;
    text.erase(cut);
    return;
  }
}

// Where «scale 1:24,000» stands in text (its «s»), the first with a
// denominator; npos when none does.
std::size_t scale_at(string_view text) {
  // Found by its colon, a rarer byte than its «c».
  for (std::size_t colon = text.find(':', 6); colon != npos;
       colon = text.find(':', colon + 1)) {
    const std::size_t at = colon - 6;
    constexpr string_view cale = "cale 1";
    if (!std::equal(cale.begin(), cale.end(), text.begin() + at))
      continue;
    if (at == 0 || (text[at - 1] != 's' && text[at - 1] != 'S'))
      continue;
    if (colon + 1 < text.size() &&
        (kit::is_digit(text[colon + 1]) ||
         (text[colon + 1] == ',' && colon + 2 < text.size() &&
          kit::is_digit(text[colon + 2]))))
      return at - 1;
  }
  return npos;
}

// Appends to digits the denominator of the scale that scale_at found at
// text[at].
void scale_of(string_view text, std::size_t at, std::string& digits) {
  for (std::size_t i = at + 8; i < text.size(); ++i) {
    if (kit::is_digit(text[i])) {
      digits += text[i];
    } else if (text[i] != ',' ||
               !(i + 1 < text.size() && kit::is_digit(text[i + 1]))) {
      break;
    }
  }
}

// Cuts «, scale 1:24,000» from text where it stands as a part of its own:
// the scale has its own field, and left in place it would run into the
// issue. A scale inside a title's brackets is the title's. from is where
// scale_at found the first scale: none before it has a denominator.
void cut_scale_part(std::string& text, std::size_t from) {
  for (std::size_t at = text.find(", scale 1:", from); at != std::string::npos;
       at = text.find(", scale 1:", at + 1)) {
    std::size_t end = at + 10;
    while (end < text.size() && (kit::is_digit(text[end]) ||
                                 (text[end] == ',' && end + 1 < text.size() &&
                                  kit::is_digit(text[end + 1]))))
      ++end;
    if (end == at + 10)
      continue;
    if (end == text.size() || text[end] == ',' || text[end] == '.' ||
        text[end] == ';') {
      text.erase(at, end - at);
      return;
    }
  }
}

// The issue as the reference gives it, less the full stop that ends the
// sentence (a page mark keeps its own).
string_view issue_text(string_view issue) {
  issue = trim_chars(issue, ",;");
  if (ends_with(issue, ".") && !ends_with(issue, " p.") &&
      !ends_with(issue, "pp.") && !ends_with(issue, "p."))
    issue.remove_suffix(1);
  return trim(issue);
}

// A report's number in brackets right after its title, as the journal
// styles write it: «Title (Nos. 2022–1876; Open-File Report). Publisher.»,
// «Title (Open-File Report No. 2012–5851). Place: Publisher.» or «Title (No.
// 2012–1227), Open-File Report. Publisher, Place.». False, and c unchanged,
// when the reference holds none.
bool read_numbered_report(string_view rest, any_style_citation& c) {
  const std::size_t stop = sentence_end(rest);
  const std::size_t open = rest.find(" (");
  if (open == npos || (stop != npos && stop < open))
    return false;
  const std::size_t close = rest.find(')', open);
  if (close == npos)
    return false;
  const string_view inside = rest.substr(open + 2, close - open - 2);
  const bool numbered = starts_with(inside, "No. ") ||
                        starts_with(inside, "Nos. ") ||
                        inside.find(" No. ") != npos;
  if (!numbered || !has_digit(inside))
    return false;
  std::string series;
  std::string issue;
  for (const string_view piece : split_outside(inside, ';')) {
    const std::size_t no = piece.find(" No. ");
    if (no != npos) {
      append_joined(series, piece.substr(0, no));
      append_joined(issue, piece.substr(no + 1));
    } else if (has_digit(piece)) {
      append_joined(issue, piece);
    } else {
      append_joined(series, piece);
    }
  }
  c.title.assign(trim_chars(rest.substr(0, open), ",."));
  view_list parts = parts_of(trim_chars(rest.substr(close + 1), ",.:; "));
  // «(No. 5), Series. Publisher, Place»: the series follows the bracket.
  if (series.empty() && rest.substr(close + 1, 1) == "," && !parts.empty()) {
    series = std::string(parts.front());
    parts.erase(parts.begin());
  }
  c.series_name = series;
  c.issue_identification = issue;
  read_publication(parts, c.publication_place, c.publisher);
  return true;
}

void read_rest(string_view rest, char separator, bool bracketed,
               const std::vector<std::pair<std::size_t, std::size_t>>& emphasis,
               std::size_t rest_at, any_style_citation& c) {
  // A quoted title.
  static constexpr std::array<std::pair<string_view, string_view>, 4> quotes = {
      {{"\"", "\""},
       {"'", "'"},
       {"\xE2\x80\x9C", "\xE2\x80\x9D"},
       {"\xE2\x80\x98", "\xE2\x80\x99"}}};
  std::size_t title_end = npos;
  std::size_t after_title = npos;
  bool emphasised_journal = false;
  for (const auto& [open, close] : quotes) {
    if (!starts_with(rest, open))
      continue;
    std::size_t end = rest.find(close, open.size());
    // A closing single quote is followed by a comma, full stop or blank.
    while (end != npos && close == "'" && end + 1 < rest.size() &&
           rest[end + 1] != ',' && rest[end + 1] != '.' && rest[end + 1] != ' ')
      end = rest.find(close, end + 1);
    if (end != npos) {
      c.title.assign(
          trim_chars(rest.substr(open.size(), end - open.size()), ",."));
      after_title = end + close.size();
      break;
    }
  }
  // An emphasised title right after the date (a book in the AMS form).
  if (after_title == npos) {
    for (const auto& [start, end] : emphasis) {
      const std::size_t length = std::min(end - start, rest.size());
      // Only a title marked whole, up to its punctuation.
      const string_view behind = trim(rest.substr(length));
      if (start == rest_at && end > start &&
          (behind.empty() || behind[0] == '.' || behind[0] == ',' ||
           behind[0] == ':')) {
        c.title.assign(trim_chars(rest.substr(0, length), ".,"));
        after_title = length;
      }
    }
  }
  if (after_title == npos && (separator != ',' || bracketed) &&
      read_numbered_report(rest, c))
    return;
  if (after_title == npos) {
    std::size_t chapter = npos;
    if (separator == ',' && !bracketed) {
      title_end = usgs_title_end(rest, true);
      // Only a chapter before the title's end counts: none is looked for
      // past it.
      chapter = chapter_start(rest, title_end);
      if (chapter != npos)
        title_end = npos;
    } else if (separator == ',' && bracketed) {
      chapter = chapter_start(rest);
      // The comma before the journal: the last comma before the issue, or
      // before the last part.
      const std::size_t issue = issue_start(rest);
      const string_view head =
          rest.substr(0, issue == npos ? rest.size() : issue);
      const std::size_t last = trim_chars(head, ", .").rfind(", ");
      title_end = last;
    } else {
      chapter = chapter_start(rest);
      title_end = sentence_end(rest);
      // An emphasised journal after the title ends it, whatever stands
      // between them (the AMS and SSA forms).
      for (const auto& [start, end] : emphasis) {
        if (start <= rest_at || start - rest_at >= rest.size())
          continue;
        const std::size_t at = start - rest_at;
        const string_view marked = trim(rest.substr(at, end - start));
        if (marked == "in" || marked == "In" || has_digit(marked.substr(0, 1)))
          continue;
        std::size_t stop = at;
        while (stop > 0 && rest[stop - 1] == ' ')
          --stop;
        // Only a journal set off by the punctuation that ends a title.
        if (stop == 0 || (rest[stop - 1] != ',' && rest[stop - 1] != '.' &&
                          rest[stop - 1] != '?'))
          continue;
        while (stop > 0 && (rest[stop - 1] == ',' || rest[stop - 1] == '.'))
          --stop;
        if (stop > 0) {
          title_end = stop;
          emphasised_journal = true;
        }
        break;
      }
      // Without a full stop, the comma or colon before a series.
      if (title_end == npos || title_end + 2 >= rest.size())
        title_end = usgs_title_end(rest);
      if (title_end == npos) {
        for (std::size_t i = 0; i + 2 < rest.size(); ++i) {
          if (rest[i] != ',' || rest[i + 1] != ' ')
            continue;
          const string_view next = first_part(rest.substr(i + 2), ',');
          if (reads_as_series(rest.substr(i + 2)) || is_detail(next)) {
            title_end = i;
            break;
          }
        }
      }
    }
    if (chapter != npos && (title_end == npos || chapter < title_end)) {
      c.title.assign(trim_chars(rest.substr(0, chapter), ",.:;"));
      // «chap. 6 of», «section 2 of» belongs to the chapter's place in the
      // book.
      for (const string_view of : {", chap.", ", section", ", Chapter"}) {
        const std::size_t at = c.title.find(of);
        if (at != std::string::npos) {
          append_joined(c.other_citation_details,
                        trim(string_view(c.title).substr(at + 2)), "; ");
          c.title.erase(at);
        }
      }
      read_chapter(
          trim(rest.substr(chapter + (rest[chapter + 2] == ':' ? 4 : 3))), c);
      return;
    }
    // «chap. N of Editor, ed., Book»
    for (const string_view of : {", chap. ", ", section "}) {
      const std::size_t at = find_after_comma(rest, of, title_end);
      if (at != npos) {
        const std::size_t of_at = rest.find(" of ", at);
        if (of_at != npos && of_at < at + 20) {
          c.title.assign(trim_chars(rest.substr(0, at), ",."));
          append_joined(c.other_citation_details,
                        trim(rest.substr(at + 2, of_at - at - 2)), "; ");
          read_chapter(trim(rest.substr(of_at + 4)), c);
          return;
        }
      }
    }
    if (title_end == npos) {
      // The title runs to the end.
      c.title.assign(trim_chars(rest, ".,:;"));
      return;
    }
    // A question or exclamation mark is the title's own.
    const bool own = rest[title_end] == '?' || rest[title_end] == '!';
    c.title.assign(
        trim_chars(rest.substr(0, title_end + (own ? 1 : 0)), ",:;"));
    if (rest[title_end] == '.')
      c.title = std::string(trim_chars(c.title, "."));
    after_title = title_end + 1;
  }
  if (!c.title.empty() && c.title.back() == '.' &&
      !(c.title.size() > 2 && c.title[c.title.size() - 3] == ' '))
    c.title = std::string(drop_sentence_stop(c.title));

  string_view after = trim_chars(rest.substr(after_title), ",:;");
  if (starts_with(after, "."))
    after = trim(after.substr(1));
  // The punctuation that ends the reference, but the full stop of an
  // abbreviation («p.», «Calif.»).
  while (!after.empty() && (after.back() == '.' || after.back() == ',' ||
                            after.back() == ';' || after.back() == ' ')) {
    if (after.back() == '.' && after.size() > 1 &&
        is_letter(after[after.size() - 2]) &&
        !is_sentence_end(after, after.size() - 1))
      break;
    after.remove_suffix(1);
  }
  // «In Book (pp. 1–10). Publisher» after the title.
  if (starts_with(after, "In ") || starts_with(after, "in ")) {
    const string_view book = trim(after.substr(3));
    const std::size_t issue = issue_start(book);
    const std::size_t comma = book.find(", ");
    // «In Journal, 28(2), 187–196» is a journal after all.
    if (!(issue != npos && comma != npos && issue == comma + 2)) {
      read_chapter(book, c);
      return;
    }
    after = book;
  }
  // A series in brackets behind the title: «Title (Report Series, Report
  // 34)».
  if (!c.title.empty() && c.title.back() == ')') {
    const std::size_t open = c.title.rfind(" (");
    if (open != std::string::npos) {
      const string_view inside =
          string_view(c.title).substr(open + 2, c.title.size() - open - 3);
      const std::size_t comma = inside.rfind(", ");
      if (comma != npos && any_word_in(inside, series_words) &&
          has_digit(inside.substr(comma))) {
        c.series_name.assign(inside.substr(0, comma));
        c.issue_identification.assign(inside.substr(comma + 2));
        c.title.erase(open);
        std::string place;
        std::string publisher;
        read_publication(parts_of(after), place, publisher);
        c.publication_place = place;
        c.publisher = publisher;
        return;
      }
    }
  }
  // Kept from one reference to the next, so that its strings keep their
  // room.
  static thread_local series_part reused;
  series_part& part = reused;
  part.clear();
  if (separator == ',' && !bracketed) {
    const view_list parts = parts_of(after);
    // One name after the title's colon, and nothing marks it a place or a
    // publisher: a journal or series without its volume («: Nature»), as
    // the form is read without this option.
    const bool journal_alone =
        after_title > 0 && rest[after_title - 1] == ':' && parts.size() == 1 &&
        !has_digit(parts[0]) && !is_organisation(parts[0]) &&
        !is_detail(parts[0]) && !any_word_in(parts[0], publisher_words);
    if (journal_alone)
      part.series.assign(parts[0]);
    else
      read_series_part(parts, part);
  } else if (after.find("edited by") != npos ||
             any_word_in(first_part(after, ','), meeting_words)) {
    // A paper in the proceedings of a meeting, or in an edited book.
    c.has_larger_work = true;
    const std::size_t edited = after.find("edited by");
    const view_list parts =
        parts_of(after.substr(0, edited == npos ? after.size() : edited));
    // «edited by» may open the text, leaving no book title before it.
    if (!parts.empty())
      c.book_title.assign(parts.front());
    view_list rest_parts(parts.empty() ? parts.end() : parts.begin() + 1,
                         parts.end());
    series_part book;
    read_series_part(rest_parts, book);
    c.book_publication_place = book.place;
    c.book_publisher = book.publisher;
    append_joined(c.other_citation_details, issue_text(book.issue), "; ");
    return;
  } else {
    // The journal styles: the journal runs to the issue.
    const std::size_t issue = issue_start(after);
    view_list parts;
    if (issue != npos) {
      string_view journal = trim_chars(after.substr(0, issue), ",:(");
      if (ends_with(journal, ".") &&
          is_sentence_end(journal, journal.size() - 1) &&
          !is_place_abbreviation(journal))
        journal.remove_suffix(1);
      // «Journal. Publisher, 6» names the publisher after the journal.
      const std::size_t stop = sentence_end(journal);
      if (stop != npos && any_word_in(journal.substr(stop), publisher_words)) {
        part.publisher =
            std::string(trim_chars(journal.substr(stop + 1), ",."));
        journal = trim(journal.substr(0, stop));
      }
      // «Place, Publisher. Series, 86»: the place and publisher first.
      const std::size_t last_stop = journal.rfind(". ");
      if (last_stop != npos && split_outside(journal, ',').size() > 1 &&
          is_place(split_outside(journal, ',').front())) {
        read_publication(parts_of(journal.substr(0, last_stop)), part.place,
                         part.publisher);
        journal = trim(journal.substr(last_stop + 1));
      }
      const string_view issue_part = trim(after.substr(issue));
      const bool pages_only =
          starts_with(issue_part, "p.") || starts_with(issue_part, "pp.");
      if (pages_only && !journal.empty()) {
        // Pages alone: the chapter of a book.
        c.has_larger_work = true;
        c.book_title.assign(journal);
        append_joined(c.other_citation_details, issue_text(issue_part), "; ");
        return;
      }
      // A journal's volume, unless the figures are a book's extent or the
      // name is a publisher's.
      const bool extent =
          is_extent(issue_part) || (is_extent(first_part(issue_part, ',')) &&
                                    !any_word_in(journal, series_words));
      const bool journal_named = !any_word_in(journal, publisher_words) ||
                                 any_word_in(journal, series_words);
      if (!extent && journal_named) {
        part.series.assign(journal);
        part.issue.assign(issue_part);
      } else {
        read_series_part(parts_of(after), part);
      }
    } else {
      parts = parts_of(after);
      // A journal without its volume, or a publisher.
      if (parts.size() == 1 && parts[0].find(": ") == npos &&
          (emphasised_journal || (any_word_in(parts[0], product_words) &&
                                  !any_word_in(parts[0], publisher_words) &&
                                  !is_organisation(parts[0])))) {
        part.series.assign(parts[0]);
      } else {
        read_series_part(parts, part);
        if (part.issue.empty() && !part.series.empty() &&
            (!any_word_in(part.series, product_words) ||
             !part.details.empty())) {
          append_joined(part.publisher, part.series);
          part.series.clear();
        }
      }
    }
  }
  // Without a series, the page count of a book or report is a detail of
  // it, not an issue.
  if (part.series.empty() && !part.issue.empty()) {
    append_joined(part.details, issue_text(part.issue), "; ");
    part.issue.clear();
  }
  c.series_name = part.series;
  c.issue_identification = issue_text(part.issue);
  c.publication_place = part.place;
  c.publisher = part.publisher;
  append_joined(c.other_citation_details, part.details, "; ");
}

// Empties c, keeping the room its strings have taken for the next reference.
void clear(any_style_citation& c) {
  c.originators.clear();
  c.date.clear();
  c.year_letter = '\0';
  for (std::string* field :
       {&c.title, &c.series_name, &c.issue_identification, &c.publication_place,
        &c.publisher, &c.other_citation_details, &c.online_linkage,
        &c.scale_denominator, &c.book_title, &c.book_series_name,
        &c.book_issue_identification, &c.book_publication_place,
        &c.book_publisher})
    field->clear();
  c.has_larger_work = false;
  c.editors.clear();
}

// Removes every pair of brackets with nothing between them from text, each
// found by its opening bracket and the byte after it.
void erase_empty(std::string& text, char open, char close) {
  for (std::size_t at = text.find(open); at != npos; at = text.find(open, at)) {
    if (at + 1 < text.size() && text[at + 1] == close)
      text.erase(at, 2);
    else
      ++at;
  }
}

// The text before the date without the blanks, commas, brackets and colons
// at its ends, as trim_chars would leave it: the author part.
string_view author_part(string_view s) {
  const auto cut = [](char c) {
    return c == ',' || c == '(' || c == ':' || kit::is_space(c);
  };
  while (!s.empty() && cut(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && cut(s.back()))
    s.remove_suffix(1);
  return s;
}

// Whether s holds a figure, eight bytes at a time: with the top bit of each
// byte set aside, the subtraction from 127 + «9» + 1 keeps its top bit only
// up to «9», the addition of 127 - «0» + 1 sets it only from «0» on, and no
// byte borrows from or carries into the next.
bool holds_figure(string_view s) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t lows = ones * 0x7FU;
  constexpr std::uint64_t tops = ones * 0x80U;
  const auto figures = [&s](std::size_t at) {
    const std::uint64_t bytes = eight_bytes(s.data() + at);
    const std::uint64_t low = bytes & lows;
    return (ones * (127 + '9' + 1) - low) & ~bytes &
           (low + ones * (127 - '0' + 1)) & tops;
  };
  std::size_t at = 0;
  for (; at + 16 <= s.size(); at += 16) {
    if ((figures(at) | figures(at + 8)) != 0)
      return true;
  }
  for (; at + 8 <= s.size(); at += 8) {
    if (figures(at) != 0)
      return true;
  }
  for (; at < s.size(); ++at) {
    if (kit::is_digit(s[at]))
      return true;
  }
  return false;
}

}  // namespace

bool read_any_style(string_view reference, any_style_citation& c) {
  static thread_local cleaned buffer;
  // Bound once: each use of the thread's own record asks for its place.
  cleaned& text = buffer;
  clear(c);
  // The rules look at a reference's parts again from each comma and colon,
  // which real references, a few hundred bytes long, never notice; a text
  // far longer than any reference is no reference of these styles.
  if (reference.size() > max_reference_size)
    return false;
  clean(reference, text);
  const d_words with_d = words_with_d(text.text);
  const std::size_t cleaned_size = text.text.size();
  take_addresses(text, with_d.doi_label, c.online_linkage);
  const bool address_cut = text.text.size() != cleaned_size;
  take_access_note(
      text.text, c.other_citation_details,
      address_cut ? holds_note_word(text.text) : with_d.access_note);
  // Brackets emptied by the address, or empty as the reference gives them:
  // where clean only copied the text and met no bracket, there are none.
  if (!text.copied_only || address_cut || text.opening_bracket) {
    erase_empty(text.text, '(', ')');
    erase_empty(text.text, '[', ']');
  }
  if (const std::size_t scale = scale_at(text.text); scale != npos) {
    scale_of(text.text, scale, c.scale_denominator);
    cut_scale_part(text.text, scale < 2 ? 0 : scale - 2);
  }

  date_place d;
  const string_view t = trim(text.text);
  const std::size_t offset =
      static_cast<std::size_t>(t.data() - text.text.data());
  if (!find_date(t, d))
    return false;
  string_view authors = author_part(t.substr(0, d.start));
  // Names hold no figures: an author part with some is an address or a
  // date the rules do not know.
  if (authors.empty() || holds_figure(authors))
    return false;
  read_authors(authors, c.originators);
  if (c.originators.empty())
    return false;
  c.date = d.date;
  c.year_letter = d.letter;

  std::size_t at = d.end;
  while (at < t.size() && t[at] == ' ')
    ++at;
  char separator = ',';
  if (at < t.size() && (t[at] == ',' || t[at] == '.' || t[at] == ':')) {
    separator = t[at];
    ++at;
  } else if (!d.bracketed) {
    separator = ',';
  } else {
    separator = '.';
  }
  while (at < t.size() && t[at] == ' ')
    ++at;
  const string_view rest = t.substr(at);
  if (rest.empty())
    return false;
  read_rest(rest, separator, d.bracketed, text.emphasis, offset + at, c);
  return !c.title.empty();
}

const citation_fields& any_style_reader::read(char* reference,
                                              kit::block_writer& warnings) {
  ++references_;
  fields_ = citation_fields();
  if (!read_any_style(reference, citation_)) {
    char line[80];
    const int size = std::snprintf(
        line, sizeof line, "Note: reference %zu read in the default form\n",
        references_);
    warnings.write(string_view(line, static_cast<std::size_t>(size)));
    warnings.end_unit();
    fields_ = parse_reference(reference, warnings);
    // The address is found the same in any form; the default parse leaves
    // it in the issue, from which the XML writer also cuts it.
    fields_.online_linkage = citation_.online_linkage.c_str();
    return fields_;
  }
  const any_style_citation& c = citation_;
  fields_.author_part = c.originators.front().c_str();
  fields_.authors.emplace();
  author_table& table = *fields_.authors;
  table.count = 0;
  for (const std::string& originator : c.originators) {
    if (table.count == author_table::max_entries)
      break;
    table.entries[table.count++] = originator.c_str();
  }
  table.entries[table.count] = nullptr;
  fields_.date = c.date.c_str();
  fields_.year_letter = c.year_letter;
  // A date of four bytes that begins with a figure is a year's four figures
  // (the one date word of four bytes begins with a letter): read here, as
  // the library's reading of a number costs more than all four of them.
  if (c.date.size() == 4 && kit::is_digit(c.date[0])) {
    int year = 0;
    for (const char figure : c.date)
      year = year * 10 + (figure - '0');
    if (year < 1800 || year > 2050) {
      char line[96];
      const int size = std::snprintf(line, sizeof line,
                                     "Warning: Number %d presumed to be year "
                                     "of publication may not be correct\n",
                                     year);
      warnings.write(string_view(line, static_cast<std::size_t>(size)));
      warnings.end_unit();
    }
  }
  fields_.title = c.title.c_str();
  fields_.series_name = c.series_name.c_str();
  fields_.issue_identification = c.issue_identification.c_str();
  const std::size_t scale =
      std::min(c.scale_denominator.size(), citation_fields::scale_capacity);
  c.scale_denominator.copy(fields_.scale_denominator.data(), scale);
  fields_.scale_denominator[scale] = '\0';
  fields_.publication_place = c.publication_place.c_str();
  fields_.publisher = c.publisher.c_str();
  fields_.other_citation_details = c.other_citation_details.c_str();
  fields_.online_linkage = c.online_linkage.c_str();
  if (c.has_larger_work) {
    larger_work_.originators.assign(c.editors.begin(), c.editors.end());
    larger_work_.title = c.book_title;
    larger_work_.series_name = c.book_series_name;
    larger_work_.issue_identification = c.book_issue_identification;
    larger_work_.publication_place = c.book_publication_place;
    larger_work_.publisher = c.book_publisher;
    fields_.larger_work = &larger_work_;
  }
  return fields_;
}

}  // namespace cite2source
