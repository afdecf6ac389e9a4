// The XML form of a reference's Source_Information: one <srcinfo> element
// of the FGDC metadata schema per reference, for pasting into a record's
// lineage.
//
// The fields are those the parser found for the text form; only the writing
// differs. Where the schema is stricter than a reference (dates, required
// values, the scale) a value is mapped to what the schema accepts, and what
// the mapping would lose goes into <othercit>. Values are copied, trimmed and
// made fit for XML (common/xml_text), so nothing here points into the
// reference once a value is made.
#ifndef CITE2SOURCE_SOURCE_XML_H_
#define CITE2SOURCE_SOURCE_XML_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cite2source/any_style.h"
#include "cite2source/citation.h"
#include "common/block_writer.h"
#include "common/xml_text.h"

namespace cite2source {

// The value written for anything the schema requires and the reference
// leaves blank.
inline constexpr std::string_view unknown_value = "Unknown";

// An issue identification with the web address that ended it cut off.
struct issue_and_link {
  // What is left of the issue; may be empty.
  std::string_view issue;
  // The address as written, a bare DOI («doi:10.…») as https://doi.org/10.…;
  // empty when the issue does not end with an address.
  std::string link;
};

// Cuts an address that ends issue («https://doi.org/…», «doi:10.…»,
// «http(s)://…», full stops after it being the end of the sentence) from
// it, with the blanks and the one comma or full stop before it.
issue_and_link cut_online_link(std::string_view issue);

// The values of the <citeinfo> of a chapter's book, made as those of
// source_values are.
struct larger_work_values {
  std::vector<std::string> originators;  // never empty
  std::string pubdate;
  std::string title;
  bool has_series = false;
  std::string series_name;
  std::string issue;
  bool has_publication = false;
  std::string place;
  std::string publisher;
};

// The values of one <srcinfo>, each trimmed and made fit for XML, not yet
// escaped. An optional element is absent when its value is empty.
struct source_values {
  std::vector<std::string> originators;  // never empty
  std::string pubdate;
  std::string title;
  bool has_series = false;
  std::string series_name;
  std::string issue;
  // <pubinfo>, written when the reference names a place or a publisher.
  bool has_publication = false;
  std::string place;
  std::string publisher;
  std::string other_citation;  // optional
  std::string online_link;     // optional
  bool has_larger_work = false;
  larger_work_values larger_work;
  std::string scale;  // optional
  std::string calendar_date;
  std::string abbreviation;
  std::string contribution;
  // What making the values fit for XML changed, contribution aside.
  kit::xml_text_changes changes;
};

// Maps the fields of one parsed reference to the values of its <srcinfo>;
// contribution is the <srccontr> value, made fit already.
source_values map_source_values(const citation_fields& fields,
                                std::string_view contribution);

// Appends the <srcinfo> element of values to out, one element per line.
void write_srcinfo(const source_values& values, std::string& out);

// The form in which the schema compares <srccitea> values: runs of blanks,
// tabs, line feeds and carriage returns as one blank, none at the ends.
std::string abbreviation_key(std::string_view abbreviation);

// Converts the references of one file to <srcinfo> elements, one after
// another, remembering across them what a file's run reports once: the note
// on bytes read as Windows-1252 and the abbreviations already written.
class source_xml_converter {
 public:
  // input_path names the file in the note; contribution is the raw text of
  // --contribution, or null; any_style, when not null, reads each reference
  // in place of the default parser. Every writer and the reader must outlive
  // the converter.
  source_xml_converter(std::string_view input_path, const char* contribution,
                       kit::block_writer& out, kit::block_writer& warnings,
                       any_style_reader* any_style = nullptr);
  source_xml_converter(const source_xml_converter&) = delete;
  source_xml_converter& operator=(const source_xml_converter&) = delete;

  // Parses reference and writes its element, after the warnings it gives;
  // a null or empty reference writes nothing.
  // Requires: reference, when not null, writable and NUL-terminated.
  void convert(char* reference);

  void operator()(char* reference) { convert(reference); }

 private:
  std::string_view input_path_;
  kit::block_writer& out_;
  kit::block_writer& warnings_;
  any_style_reader* any_style_;
  std::string contribution_;
  std::size_t references_ = 0;
  bool noted_windows_1252_ = false;
  // Each abbreviation written, by abbreviation_key, and whether its
  // repetition has been reported.
  std::unordered_map<std::string, bool> abbreviations_;
  std::string element_;
};

}  // namespace cite2source

#endif  // CITE2SOURCE_SOURCE_XML_H_
