// The XML form of a domain list: one <attrdomv><edom> element per entry, as
// an attribute's domain in a CSDGM record holds it, valid against the FGDC
// schema.
//
// A blank value or definition becomes "Unknown" and a blank source the
// definition source the user gave, else "Producer defined"; every value is
// trimmed and made fit for XML (common/xml_text), and what that changed is
// told on the warnings writer.
#ifndef LIST2DOMAIN_DOMAIN_XML_H_
#define LIST2DOMAIN_DOMAIN_XML_H_

#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "list2domain/domain_entry.h"

namespace list2domain {

class xml_element_writer final : public entry_sink {
 public:
  // Writes the elements to out and the notes and warnings to warnings,
  // naming the input as input_path. definition_source stands in for blank
  // sources; blank, it is "Producer defined". All must outlive this writer.
  xml_element_writer(std::string_view input_path,
                     std::string_view definition_source, kit::block_writer& out,
                     kit::block_writer& warnings);

  void take(const domain_entry& entry) override;

 private:
  std::string_view input_path_;
  std::string default_source_;
  kit::block_writer& out_;
  kit::block_writer& warnings_;
  bool noted_windows_1252_ = false;
  std::string element_;
};

}  // namespace list2domain

#endif  // LIST2DOMAIN_DOMAIN_XML_H_
