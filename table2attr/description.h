// The Detailed_Description of a table, as CSDGM's indented text or as one
// <detailed> element valid against the FGDC schema.
#ifndef TABLE2ATTR_DESCRIPTION_H_
#define TABLE2ATTR_DESCRIPTION_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/block_writer.h"
#include "common/terminal_text.h"
#include "table2attr/field_values.h"

namespace table2attr {

struct attribute_description {
  std::string label;
  attribute_domains domains;
  // The code list whose entries lead the enumerated values, or null.
  const code_list* list = nullptr;
};

struct table_description {
  std::string label;              // the entity's label
  std::string definition;         // blank: "Unknown"
  std::string definition_source;  // blank: "Producer defined"
  std::vector<attribute_description> attributes;
};

// bytes as display shows them: escaped for a terminal, else as they are.
std::string shown(std::string_view bytes, kit::text_display display);

// Writes the text form to out, names and values as the table's bytes.
void write_text_description(const table_description& table,
                            kit::block_writer& out, kit::text_display display);

// Writes the <detailed> element to out, every text trimmed and made fit
// for XML. The notes and warnings about what that changed go to warnings,
// naming the table as table_path.
void write_xml_description(const table_description& table,
                           std::string_view table_path, kit::block_writer& out,
                           kit::block_writer& warnings,
                           kit::text_display out_display,
                           kit::text_display warnings_display);

}  // namespace table2attr

#endif  // TABLE2ATTR_DESCRIPTION_H_
