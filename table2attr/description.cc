/*
 * Writes a table's description, with the domains drafted for each field, as indented text or as an
 * XML element. Both writers put the entity first, then one block per attribute with its enumerated
 * values, its range, or an unrepresentable domain when it has neither. Blank definitions and
 * sources fall back to fixed wording. The text form passes values through the display setting
 * alone, while the XML form shares one helper that makes texts fit for XML and keeps its notes and
 * warnings from repeating.
 */
#include "table2attr/description.h"

#include <set>

#include "common/terminal_text.h"
#include "common/xml_text.h"

namespace table2attr {
namespace {

constexpr std::string_view unknown = "Unknown";
// The wording metadata authors use for definitions of their own making.
constexpr std::string_view producer_defined = "Producer defined";

// Blankness is judged on the trimmed text, but text is returned as it came, outer blanks included.
// The result is a view of one of the arguments, so that argument must outlive it.
std::string_view or_default(std::string_view text, std::string_view if_blank) {
  return kit::trim_space(text).empty() ? if_blank : text;
}

// Indents by two spaces for each level; a line without a value opens a section. Names go out as
// they are, and only values pass through display_.
class text_form {
 public:
  text_form(kit::block_writer& out, kit::text_display display)
      : out_(out), display_(display) {}

  void line(int level, std::string_view name) {
    indent(level);
    out_.write(name);
    out_.write(":\n");
  }
  void line(int level, std::string_view name, std::string_view value) {
    indent(level);
    out_.write(name);
    out_.write(": ");
    kit::write_shown(out_, value, display_);
    out_.write('\n');
  }

 private:
  void indent(int level) {
    for (int k = 0; k < level; ++k)
      out_.write("  ");
  }

  kit::block_writer& out_;
  kit::text_display display_;
};

// Makes texts fit for XML and remembers, for the notes, which inputs held
// bytes that are not UTF-8.
class xml_texts {
 public:
  xml_texts(kit::block_writer& warnings, kit::text_display out_display,
            kit::text_display warnings_display)
      : warnings_(warnings),
        out_display_(out_display),
        warnings_display_(warnings_display) {}

  // The text of value for an element; blank, if_blank. from names the file
  // it came from for the note, where says where it stands for the warning.
  std::string text(std::string_view value, std::string_view if_blank,
                   std::string_view from, std::string_view where) {
    kit::xml_value made = kit::make_xml_value(value, if_blank);
    // The insert runs only when the change happened, and its second member is true just the first
    // time. A table with fifty such fields thus yields one note, while the warnings below are
    // keyed by where and come once per field.
    if (made.changes.windows_1252 && noted_.insert(std::string(from)).second)
      kit::write_windows_1252_note(warnings_, shown(from, warnings_display_));
    if (made.changes.unfit_characters &&
        warned_.insert(std::string(where)).second) {
      kit::write_unfit_characters_warning(warnings_,
                                          shown(where, warnings_display_));
    }
    return shown(made.text, out_display_);
  }

 private:
  kit::block_writer& warnings_;
  kit::text_display out_display_;
  kit::text_display warnings_display_;
  std::set<std::string> noted_;
  std::set<std::string> warned_;
};

}  // namespace

std::string shown(std::string_view bytes, kit::text_display display) {
  return kit::shown_text(bytes, display);
}

void write_text_description(const table_description& table,
                            kit::block_writer& out, kit::text_display display) {
  const std::string_view source =
      or_default(table.definition_source, producer_defined);
  text_form text(out, display);
  text.line(0, "Detailed_Description");
  text.line(1, "Entity_Type");
  text.line(2, "Entity_Type_Label", table.label);
  text.line(2, "Entity_Type_Definition", or_default(table.definition, unknown));
  text.line(2, "Entity_Type_Definition_Source", source);
  for (const attribute_description& attribute : table.attributes) {
    text.line(1, "Attribute");
    text.line(2, "Attribute_Label", attribute.label);
    text.line(2, "Attribute_Definition", unknown);
    text.line(2, "Attribute_Definition_Source", source);
    const attribute_domains& domains = attribute.domains;
    for (const enumerated_value& value : domains.values) {
      text.line(2, "Attribute_Domain_Values");
      text.line(3, "Enumerated_Domain");
      text.line(4, "Enumerated_Domain_Value", value.value);
      text.line(4, "Enumerated_Domain_Value_Definition",
                or_default(value.definition, unknown));
      text.line(4, "Enumerated_Domain_Value_Definition_Source",
                or_default(value.source, source));
    }
    if (domains.range) {
      text.line(2, "Attribute_Domain_Values");
      text.line(3, "Range_Domain");
      text.line(4, "Range_Domain_Minimum", domains.range->minimum);
      text.line(4, "Range_Domain_Maximum", domains.range->maximum);
      if (!domains.range->resolution.empty()) {
        text.line(4, "Attribute_Measurement_Resolution",
                  domains.range->resolution);
      }
    }
    // A field without values, or with too many to enumerate, arrives with both parts empty and
    // still gets a domain.
    if (domains.values.empty() && !domains.range) {
      text.line(2, "Attribute_Domain_Values");
      text.line(3, "Unrepresentable_Domain", unknown);
    }
    out.end_unit();
  }
}

void write_xml_description(const table_description& table,
                           std::string_view table_path, kit::block_writer& out,
                           kit::block_writer& warnings,
                           kit::text_display out_display,
                           kit::text_display warnings_display) {
  xml_texts texts(warnings, out_display, warnings_display);
  // Made once, ahead of the elements, since each attribute repeats it and enumerated values
  // without a source of their own fall back to it.
  const std::string source = texts.text(
      table.definition_source, producer_defined, "the --definition-source text",
      "the --definition-source text");
  // The writer appends to this one string, which is written out and then cleared for each
  // attribute, so it holds one attribute's markup at a time. The writer itself lives on, because
  // it must still know that detailed is open when the last close comes.
  std::string element;
  kit::xml_writer xml(&element);
  xml.open("detailed");
  xml.open("enttyp");
  xml.element("enttypl",
              texts.text(table.label, unknown, table_path, "the table's name"));
  xml.element("enttypd", texts.text(table.definition, unknown,
                                    "the --entity-definition text",
                                    "the --entity-definition text"));
  xml.element("enttypds", source);
  xml.close();
  out.write(element);
  for (const attribute_description& attribute : table.attributes) {
    element.clear();
    const std::string where = "field " + attribute.label;
    xml.open("attr");
    xml.element("attrlabl",
                texts.text(attribute.label, unknown, table_path, where));
    xml.element("attrdef", unknown);
    xml.element("attrdefs", source);
    const attribute_domains& domains = attribute.domains;
    // field_values::domains puts the list's entries first and the values the list lacks after
    // them, so the index tells where a value came from. With three entries and five values, 0 to 2
    // are put down to the list's file, 3 and 4 to the table.
    const std::size_t listed =
        attribute.list != nullptr ? attribute.list->entries.size() : 0;
    for (std::size_t k = 0; k < domains.values.size(); ++k) {
      const enumerated_value& value = domains.values[k];
      const std::string_view from =
          k < listed ? std::string_view(attribute.list->path) : table_path;
      xml.open("attrdomv");
      xml.open("edom");
      xml.element("edomv", texts.text(value.value, unknown, from, where));
      xml.element("edomvd", texts.text(value.definition, unknown, from, where));
      xml.element("edomvds", texts.text(value.source, source, from, where));
      xml.close();
      xml.close();
    }
    if (domains.range) {
      xml.open("attrdomv");
      xml.open("rdom");
      xml.element("rdommin", texts.text(domains.range->minimum, unknown,
                                        table_path, where));
      xml.element("rdommax", texts.text(domains.range->maximum, unknown,
                                        table_path, where));
      if (!domains.range->resolution.empty())
        xml.element("attrmres", domains.range->resolution);
      xml.close();
      xml.close();
    }
    if (domains.values.empty() && !domains.range) {
      xml.open("attrdomv");
      xml.element("udom", unknown);
      xml.close();
    }
    xml.close();
    out.write(element);
    out.end_unit();
  }
  // Without this the last attribute, or the entity part of a table with no attributes, would be
  // written a second time along with the closing tag.
  element.clear();
  xml.close();
  out.write(element);
}

}  // namespace table2attr
