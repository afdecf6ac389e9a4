#include "cite2source/citation.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/auto_base_number.h"
#include "common/case_compare.h"
#include "common/char_class.h"

namespace cite2source {
namespace {

constexpr long earliest_year = 1800;
constexpr long latest_year = 2050;

// Where the author part ends: at the first digit, «in pre» or
// «unpublished», or at the end of the text. Neither word holds a digit, so
// each lies before the first digit if it comes first. Both are looked for
// from their «p», which names seldom hold, where «i» and «u» stand in most.
char* find_date_position(char* reference) {
  char* const digit = reference + std::strcspn(reference, "0123456789");
  char* p = reference;
  while ((p = static_cast<char*>(std::memchr(
              p, 'p', static_cast<std::size_t>(digit - p)))) != nullptr) {
    if (p - reference >= 3 && kit::starts_with(p - 3, "in pre"))
      return p - 3;
    if (p - reference >= 2 && kit::starts_with(p - 2, "unpublished"))
      return p - 2;
    ++p;
  }
  return digit;
}

// Cuts the whitespace that ends [first, end), walking back from end, and then
// one comma where the walk stopped. Writes nothing before first, so a range
// of whitespace alone loses its whitespace and nothing more. Returns whether
// it wrote anything.
bool cut_trailing(char* first, char* end) {
  char* q = end;
  while (q != first && kit::is_space(q[-1])) {
    --q;
    *q = '\0';
  }
  if (q != first && q[-1] == ',') {
    --q;
    *q = '\0';
  }
  return q != end;
}

// Reads the year at date, warns about an implausible one, and returns the
// position behind the year's digits and one letter after them; the letter
// goes to letter.
char* read_year(char* date, const char* end, kit::block_writer& warnings,
                char& letter) {
  char* p = date;
  while (kit::is_digit(*p))
    ++p;
  std::int32_t year = INT32_MAX;
  // Nine decimal digits without a leading 0 always fit 32 bits and read the
  // same in base 0, so the common year needs no general reader.
  if (date[0] != '0' && p - date <= 9) {
    year = 0;
    for (const char* digit = date; digit != p; ++digit)
      year = year * 10 + (*digit - '0');
  } else {
    const kit::auto_base_number number = kit::read_auto_base_number(
        std::string_view(date, static_cast<std::size_t>(end - date)));
    if (!number.overflow && number.value <= INT32_MAX) {
      year = static_cast<std::int32_t>(number.value);
    }
  }
  if (year < earliest_year || year > latest_year) {
    char line[96];
    const int size = std::snprintf(line, sizeof line,
                                   "Warning: Number %d presumed to be year of "
                                   "publication may not be correct\n",
                                   static_cast<int>(year));
    warnings.write(std::string_view(line, static_cast<std::size_t>(size)));
    warnings.end_unit();
  }
  if (kit::is_alpha(*p)) {
    letter = *p;
    *p = '\0';
    ++p;
  }
  return p;
}

char* skip_date_word(char* date) {
  for (const std::string_view word : date_words) {
    if (kit::starts_with(date, word))
      return date + word.size();
  }
  return date;
}

char* cut_if(char* p, char separator) {
  if (*p != separator)
    return p;
  *p = '\0';
  return p + 1;
}

char* cut_punctuation_after_date(char* p) {
  p = cut_if(p, ',');
  p = cut_if(p, '.');
  p = cut_if(p, ':');
  while (kit::is_space(*p)) {
    *p = '\0';
    ++p;
  }
  return p;
}

// Cuts the title at its colon; returns where the series part begins (the end
// of the reference when there is no colon).
char* cut_title(char* title, char* end) {
  auto* colon = static_cast<char*>(
      std::memchr(title, ':', static_cast<std::size_t>(end - title)));
  if (colon == nullptr)
    return end;
  *colon = '\0';
  char* p = colon + 1;
  while (kit::is_space(*p))
    ++p;
  return p;
}

// The rightmost «scale» or «Scale» that starts in [series, last]; null when
// there is none. Searching forward for «cale» lets the library skip the text
// between candidates, which a walk back from last would read byte by byte.
// Requires: the four bytes after last readable.
char* find_scale_word(char* series, char* last) {
  const std::string_view tails(series + 1,
                               static_cast<std::size_t>(last - series) + 4);
  char* word = nullptr;
  for (std::size_t at = tails.find("cale"); at != std::string_view::npos;
       at = tails.find("cale", at + 1)) {
    if (series[at] == 's' || series[at] == 'S')
      word = series + at;
  }
  return word;
}

// Finds the rightmost «scale» of the series part, cuts the series part before
// it and copies the figures behind it into scale_denominator. Returns the new
// end of the series part.
char* take_scale(char* series, char* series_end, citation_fields& fields) {
  if (series_end - series <= 5)
    return series_end;
  char* const word = find_scale_word(series, series_end - 5);
  if (word == nullptr)
    return series_end;
  *word = '\0';

  char* p = word + 5;
  while (*p != '\0' && !kit::is_digit(*p))
    ++p;
  if (p[0] == '1' && p[1] == ':')
    p += 2;
  std::size_t n = 0;
  for (;
       *p != '\0' && !kit::is_alpha(*p) && n < citation_fields::scale_capacity;
       ++p) {
    if (kit::is_digit(*p) || *p == '.')
      fields.scale_denominator[n++] = *p;
  }
  if (n > 0 && fields.scale_denominator[n - 1] == '.')
    --n;
  fields.scale_denominator[n] = '\0';
  return word;
}

// The first digit, or the nearest volume mark before it, noted on the same
// pass. A volume mark as the series part's very first characters is part of
// the series name. The series part ends at its first NUL.
char* find_issue_candidate(char* series) {
  char* volume_mark = nullptr;
  char* candidate = series;
  for (;; ++candidate) {
    candidate += std::strcspn(candidate, "0123456789v");
    if (*candidate != 'v')
      break;
    if (candidate != series && candidate[1] == '.')
      volume_mark = candidate;
  }
  return volume_mark != nullptr ? volume_mark : candidate;
}

// The issue identification begins at the word that holds the candidate, as in
// «RM-42»; the whitespace and one comma before that word are cut, never the
// series part's first character.
char* start_of_candidate_word(char* series, char* candidate) {
  char* w = candidate - 1;
  while (w != series && !kit::is_space(*w))
    --w;
  if (w == series)
    return candidate;
  cut_trailing(series + 1, w + 1);
  return w + 1;
}

// The issue identification ends where the series part ends.
char* take_issue_identification(char* series, char* series_end) {
  char* issue = find_issue_candidate(series);
  if (issue == series) {
    // Only the character before the series part is looked at: a comma that
    // ends a title without a colon goes.
    cut_if(series - 1, ',');
  } else if (!cut_trailing(series, issue)) {
    issue = start_of_candidate_word(series, issue);
  }
  // The issue identification's first character always stays.
  if (issue != series_end)
    cut_trailing(issue + 1, series_end);
  return issue;
}

// The variable texts of one block, each measured once.
struct block_texts {
  // The Originator values: the author entries, or the author part alone.
  const char* const* originators = nullptr;
  std::size_t originator_count = 0;
  // Lengths of the originators; only the first originator_count are set,
  // since clearing all of them made a run 5 % slower on the bench input.
  std::array<std::size_t, author_table::slots> originator_lengths;
  std::string_view title;
  std::string_view date;
  // The year's letter, empty or one character, behind the date in the
  // abbreviation only.
  std::string_view year_letter;
  std::string_view series_name;
  std::string_view issue_identification;
  std::string_view scale_denominator;
  std::string_view publication_place;
  std::string_view publisher;
  std::string_view other_citation_details;
  std::string_view online_linkage;
  const larger_work_fields* larger_work = nullptr;
  // The citation abbreviation before « (date)», in three pieces.
  std::string_view abbreviation_first = "";
  std::string_view abbreviation_joiner = "";
  std::string_view abbreviation_second = "";
  std::string_view contribution;
};

std::string_view surname(const char* entry, std::size_t length) {
  const auto* comma = static_cast<const char*>(std::memchr(entry, ',', length));
  return std::string_view(entry, comma != nullptr
                                     ? static_cast<std::size_t>(comma - entry)
                                     : length);
}

block_texts measure_texts(const citation_fields& fields) {
  block_texts texts;
  if (fields.authors) {
    texts.originators = fields.authors->entries.data();
    texts.originator_count = fields.authors->count;
  } else {
    texts.originators = &fields.author_part;
    texts.originator_count = 1;
  }
  for (std::size_t i = 0; i < texts.originator_count; ++i) {
    texts.originator_lengths[i] = std::strlen(texts.originators[i]);
  }
  texts.title = fields.title;
  texts.date = fields.date;
  if (fields.year_letter != '\0')
    texts.year_letter = std::string_view(&fields.year_letter, 1);
  texts.series_name = fields.series_name;
  texts.issue_identification = fields.issue_identification;
  texts.scale_denominator = fields.scale_denominator.data();
  texts.publication_place = fields.publication_place;
  texts.publisher = fields.publisher;
  texts.other_citation_details = fields.other_citation_details;
  texts.online_linkage = fields.online_linkage;
  texts.larger_work = fields.larger_work;

  if (!fields.authors) {
    texts.abbreviation_first =
        std::string_view(texts.originators[0], texts.originator_lengths[0]);
    return texts;
  }
  const std::size_t count = fields.authors->count;
  if (count >= 1) {
    texts.abbreviation_first =
        surname(texts.originators[0], texts.originator_lengths[0]);
  }
  if (count == 2) {
    texts.abbreviation_joiner = " and ";
    texts.abbreviation_second =
        surname(texts.originators[1], texts.originator_lengths[1]);
  } else if (count > 2) {
    texts.abbreviation_joiner = " and others";
  }
  return texts;
}

// Writes the Publication_Information lines at indent, when there is a place
// or a publisher.
template <class Sink>
void write_publication_information(std::string_view place,
                                   std::string_view publisher,
                                   std::string_view indent, Sink& out) {
  if (place.empty() && publisher.empty())
    return;
  out.write(indent);
  out.write("Publication_Information:\n");
  out.write(indent);
  out.write("  Publication_Place: ");
  out.write(place);
  out.write('\n');
  out.write(indent);
  out.write("  Publisher: ");
  out.write(publisher);
  out.write('\n');
}

// Writes the Larger_Work_Citation lines of a chapter's book, which shares
// the chapter's date.
template <class Sink>
void write_larger_work(const larger_work_fields& work, std::string_view date,
                       Sink& out) {
  out.write(
      "      Larger_Work_Citation:\n"
      "        Citation_Information:\n");
  for (const std::string_view originator : work.originators) {
    out.write("          Originator: ");
    out.write(originator);
    out.write('\n');
  }
  out.write("          Title: ");
  out.write(work.title);
  out.write("\n          Publication_Date: ");
  out.write(date);
  out.write('\n');
  if (!work.series_name.empty() || !work.issue_identification.empty()) {
    out.write(
        "          Series_Information:\n"
        "            Series_Name: ");
    out.write(work.series_name);
    out.write("\n            Issue_Identification: ");
    out.write(work.issue_identification);
    out.write('\n');
  }
  write_publication_information(work.publication_place, work.publisher,
                                "          ", out);
}

// Writes the block to out, any type with write(std::string_view) and
// write(char): the same description serves to measure the block, to copy it
// into claimed room, and to write it piece by piece.
template <class Sink>
void write_block(const block_texts& texts, Sink& out) {
  out.write(
      "Source_Information:\n"
      "  Source_Citation:\n"
      "    Citation_Information:\n");
  for (std::size_t i = 0; i < texts.originator_count; ++i) {
    out.write("      Originator: ");
    out.write(
        std::string_view(texts.originators[i], texts.originator_lengths[i]));
    out.write('\n');
  }
  out.write("      Title: ");
  out.write(texts.title);
  out.write("\n      Publication_Date: ");
  out.write(texts.date);
  out.write(
      "\n      Series_Information:\n"
      "        Series_Name: ");
  out.write(texts.series_name);
  out.write("\n        Issue_Identification: ");
  out.write(texts.issue_identification);
  out.write('\n');
  write_publication_information(texts.publication_place, texts.publisher,
                                "      ", out);
  out.write("      Other_Citation_Details: ");
  out.write(texts.other_citation_details);
  out.write('\n');
  if (!texts.online_linkage.empty()) {
    out.write("      Online_Linkage: ");
    out.write(texts.online_linkage);
    out.write('\n');
  }
  if (texts.larger_work != nullptr)
    write_larger_work(*texts.larger_work, texts.date, out);
  if (!texts.scale_denominator.empty()) {
    out.write("  Source_Scale_Denominator: ");
    out.write(texts.scale_denominator);
    out.write('\n');
  }
  out.write(
      "  Type_of_Source_Media: paper\n"
      "  Source_Time_Period_of_Content: \n"
      "    Time_Period_Information: \n"
      "      Single_Date/Time: \n"
      "        Calendar_Date: ");
  out.write(texts.date);
  out.write(
      "\n    Source_Currentness_Reference: publication date\n"
      "  Source_Citation_Abbreviation: ");
  out.write(texts.abbreviation_first);
  out.write(texts.abbreviation_joiner);
  out.write(texts.abbreviation_second);
  out.write(" (");
  out.write(texts.date);
  out.write(texts.year_letter);
  out.write(
      ")\n"
      "  Source_Contribution: ");
  out.write(texts.contribution);
  out.write("\n\n");
}

}  // namespace

citation_fields parse_reference(char* reference, kit::block_writer& warnings) {
  citation_fields fields;
  char* const end = reference + std::strlen(reference);

  char* const date = find_date_position(reference);
  // Nothing is cut at the date itself, so an author part that touches its
  // year runs on into it.
  cut_trailing(reference, date);
  fields.author_part = reference;

  fields.date = date;
  char* p = kit::is_digit(*date)
                ? read_year(date, end, warnings, fields.year_letter)
                : skip_date_word(date);
  p = cut_punctuation_after_date(p);

  fields.title = p;
  char* const series = cut_title(p, end);
  fields.series_name = series;

  if (*reference != '\0') {
    fields.authors.emplace();
    split_authors(reference, *fields.authors);
  }
  // The splitter may have cut into the series part when the author part
  // runs on into it.
  char* series_end = series + std::strlen(series);
  series_end = take_scale(series, series_end, fields);
  fields.issue_identification = take_issue_identification(series, series_end);
  return fields;
}

void write_source_information(const citation_fields& fields,
                              kit::block_writer& out,
                              std::string_view contribution) {
  block_texts texts = measure_texts(fields);
  texts.contribution = contribution;
  // Counting the block first and copying it into claimed room saves a
  // capacity test per piece: 2 to 3 % of a run on the bench input.
  kit::byte_counter counter;
  write_block(texts, counter);
  if (char* room = out.claim(counter.size)) {
    kit::room_filler filler{room};
    write_block(texts, filler);
  } else {
    write_block(texts, out);
  }
  out.end_unit();
}

std::string citation_abbreviation(const citation_fields& fields) {
  const block_texts texts = measure_texts(fields);
  std::string abbreviation(texts.abbreviation_first);
  abbreviation += texts.abbreviation_joiner;
  abbreviation += texts.abbreviation_second;
  abbreviation += " (";
  abbreviation += texts.date;
  abbreviation += texts.year_letter;
  abbreviation += ')';
  return abbreviation;
}

void convert_reference(char* reference, kit::block_writer& out,
                       kit::block_writer& warnings,
                       std::string_view contribution) {
  if (reference == nullptr || *reference == '\0')
    return;
  write_source_information(parse_reference(reference, warnings), out,
                           contribution);
}

}  // namespace cite2source
