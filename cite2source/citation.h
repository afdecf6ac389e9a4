// Taking one reference of the form «Authors, year, Title: Series and issue,
// scale 1:N.» apart and printing its Source_Information block.
//
// The parser cuts the caller's reference in place with NUL bytes and records
// each field by its first byte; a field runs to the next NUL, so a field whose
// end is never cut runs on into the text behind it. Only the scale
// denominator is copied. The reference must outlive the citation_fields.
#ifndef CITE2SOURCE_CITATION_H_
#define CITE2SOURCE_CITATION_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cite2source/author_split.h"
#include "common/block_writer.h"

namespace cite2source {

// The words that stand for a date, tried in this order.
inline constexpr std::array<std::string_view, 5> date_words = {
    "in press", "in preparation", "in prep.", "in prep", "unpublished"};

// The citation of the work a chapter stands in (a book, a proceedings
// volume), as the any-style reader finds it; the default parser leaves it
// out.
struct larger_work_fields {
  // The editors, each with its role word («Anderson, M.G., ed.»).
  std::vector<std::string_view> originators;
  std::string_view title;
  std::string_view series_name;
  std::string_view issue_identification;
  std::string_view publication_place;
  std::string_view publisher;
};

// The fields of one reference, as handed to the block writer.
struct citation_fields {
  static constexpr std::size_t scale_capacity = 16;

  // Empties only the first byte of the denominator: clearing the whole array
  // with an initialiser has the compiler clear the whole record, author table
  // included, for every reference, which made a run 5 % slower.
  citation_fields() { scale_denominator[0] = '\0'; }

  const char* author_part = "";
  // nullopt exactly when author_part is empty.
  std::optional<author_table> authors;
  const char* date = "";
  // The letter that followed the year's digits («1999a»), cut from date;
  // NUL when there is none. Only the citation abbreviation shows it, where
  // it tells apart two works of one author and year.
  char year_letter = '\0';
  const char* title = "";
  const char* series_name = "";
  // May be the very same text as series_name.
  const char* issue_identification = "";
  // Digits and full stops copied from behind the word «scale»; empty when
  // the reference gives no scale.
  std::array<char, scale_capacity + 1> scale_denominator;

  // The fields only the any-style reader fills; empty, their lines and
  // elements are left out, and Other_Citation_Details stays blank.
  const char* publication_place = "";
  const char* publisher = "";
  const char* other_citation_details = "";
  const char* online_linkage = "";
  // Null unless the reference is a chapter of a larger work.
  const larger_work_fields* larger_work = nullptr;
};

// Cuts reference into its fields and splits its author part. Writes the
// year warning line to warnings, as one unit, when the year lies outside
// 1800 to 2050.
// Requires: reference writable, NUL-terminated and not empty.
citation_fields parse_reference(char* reference, kit::block_writer& warnings);

// Writes the Source_Information block of fields, its citation abbreviation
// whole however long, then ends one unit of output. contribution, as it is,
// follows «Source_Contribution: », which no reference gives.
void write_source_information(const citation_fields& fields,
                              kit::block_writer& out,
                              std::string_view contribution = {});

// The citation abbreviation of fields, «Surname (date)», whole however long.
std::string citation_abbreviation(const citation_fields& fields);

// Parses reference and writes its block; a null or empty reference writes
// nothing and is left unchanged.
// Requires: reference, when not null, writable and NUL-terminated.
void convert_reference(char* reference, kit::block_writer& out,
                       kit::block_writer& warnings,
                       std::string_view contribution = {});

}  // namespace cite2source

#endif  // CITE2SOURCE_CITATION_H_
