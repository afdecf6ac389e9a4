#include "list2domain/domain_xml.h"

#include "common/xml_text.h"

namespace list2domain {
namespace {

constexpr std::string_view unknown_value = "Unknown";
// The wording metadata authors use for definitions of their own making.
constexpr std::string_view producer_defined = "Producer defined";

}  // namespace

xml_element_writer::xml_element_writer(std::string_view input_path,
                                       std::string_view definition_source,
                                       kit::block_writer& out,
                                       kit::block_writer& warnings)
    : input_path_(input_path), out_(out), warnings_(warnings) {
  kit::xml_value source =
      kit::make_xml_value(definition_source, producer_defined);
  default_source_ = std::move(source.text);
  constexpr std::string_view where = "the --definition-source text";
  // Moving the text out leaves the change flags readable. Changes to the default are told here,
  // once, and not again for each entry that uses it.
  if (source.changes.windows_1252) {
    kit::write_windows_1252_note(warnings_, where);
  }
  if (source.changes.unfit_characters) {
    kit::write_unfit_characters_warning(warnings_, where);
  }
}

void xml_element_writer::take(const domain_entry& entry) {
  const kit::xml_value value = kit::make_xml_value(entry.value, unknown_value);
  const kit::xml_value definition =
      kit::make_xml_value(entry.definition, unknown_value);
  const kit::xml_value source =
      kit::make_xml_value(entry.source, default_source_);
  // The flags of all three fields are merged, so an entry gives at most one warning however many
  // of its fields were changed.
  kit::xml_text_changes changes = value.changes;
  changes |= definition.changes;
  changes |= source.changes;
  // The note concerns the whole input and is given once per writer; the warning below names a line
  // and so comes for each entry.
  if (changes.windows_1252 && !noted_windows_1252_) {
    kit::write_windows_1252_note(warnings_, input_path_);
    noted_windows_1252_ = true;
  }
  if (changes.unfit_characters) {
    kit::write_unfit_characters_warning(warnings_,
                                        "line " + std::to_string(entry.line));
  }

  // The string outlives the call, so the previous entry's element must go first.
  element_.clear();
  kit::xml_writer xml(&element_);
  xml.open("attrdomv");
  xml.open("edom");
  xml.element("edomv", value.text);
  xml.element("edomvd", definition.text);
  xml.element("edomvds", source.text);
  xml.close();
  xml.close();
  out_.write(element_);
  out_.end_unit();
}

}  // namespace list2domain
