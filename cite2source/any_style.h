// Reading references in the author-year styles that reference lists are
// written in: the author-and-year form with its chapters, books, theses and
// web pages, the AGU and AMS forms, APA, and the Elsevier and Harvard forms.
//
// The reader knows the common anatomy of these references rather than one
// form's punctuation: the authors before the year, the title ended where the
// style ends it (a colon before the series, a full stop before the journal,
// a closing quote, a comma before the journal), then the series or journal
// with its volume and pages, or the place and publisher of a book, and the
// address anywhere. A reference that no rule reads whole is parsed in the
// default form instead, so that nothing comes out worse than there.
#ifndef CITE2SOURCE_ANY_STYLE_H_
#define CITE2SOURCE_ANY_STYLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cite2source/citation.h"
#include "common/block_writer.h"

namespace cite2source {

// What the reader makes of one reference, every value its own copy.
struct any_style_citation {
  std::vector<std::string> originators;
  // The year's digits or a date word; empty when there is none.
  std::string date;
  char year_letter = '\0';
  std::string title;
  std::string series_name;
  std::string issue_identification;
  std::string publication_place;
  std::string publisher;
  std::string other_citation_details;
  std::string online_linkage;
  std::string scale_denominator;
  // A chapter's book; has_larger_work tells whether there is one.
  bool has_larger_work = false;
  std::vector<std::string> editors;
  std::string book_title;
  std::string book_series_name;
  std::string book_issue_identification;
  std::string book_publication_place;
  std::string book_publisher;
};

// Reads reference; false when no rule reads it whole (no author part, no
// date, or no title; or a text of more than 4096 bytes, far beyond any
// reference), and citation then holds no more than its address.
bool read_any_style(std::string_view reference, any_style_citation& citation);

// Reads the references of one file one after another, each into the record
// that the block writers take.
class any_style_reader {
 public:
  // Reads reference, or, when no rule reads it whole, parses it in the
  // default form and writes "Note: reference N read in the default form" to
  // warnings first (N counts the references read so far, this one
  // included). The fields point into reference and into this reader, and
  // hold until the next call.
  // Requires: reference writable, NUL-terminated and not empty.
  const citation_fields& read(char* reference, kit::block_writer& warnings);

 private:
  std::size_t references_ = 0;
  any_style_citation citation_;
  larger_work_fields larger_work_;
  citation_fields fields_;
};

}  // namespace cite2source

#endif  // CITE2SOURCE_ANY_STYLE_H_
