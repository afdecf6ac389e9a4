#include "list2domain/conversion.h"

#include "list2domain/domain_blocks.h"
#include "list2domain/domain_list.h"
#include "list2domain/domain_xml.h"

namespace list2domain {
namespace {

void read_entries(char* text, const conversion_settings& settings,
                  entry_sink& writer) {
  header_skipper after_header(writer);
  entry_sink& sink =
      settings.header ? static_cast<entry_sink&>(after_header) : writer;
  if (!settings.csv) {
    read_domain_list(text, settings.delimiter, sink);
    return;
  }
  // A text line cannot hold a line break; an XML element can.
  read_csv_list(
      text,
      {.columns = settings.columns, .line_break = settings.xml ? '\n' : ' '},
      sink);
}

}  // namespace

std::size_t convert_domain_list(char* text, const conversion_settings& settings,
                                kit::block_writer& out,
                                kit::block_writer& warnings) {
  // The whole text is checked before the first block, so that a file cut
  // short inside a quoted field gives no blocks at all.
  if (settings.csv) {
    const std::size_t open_line = find_unclosed_quote(text);
    if (open_line != 0) {
      return open_line;
    }
  }
  if (settings.xml) {
    xml_element_writer elements(settings.input_path, settings.definition_source,
                                out, warnings);
    read_entries(text, settings, elements);
  } else {
    text_block_writer blocks(out, settings.definition_source);
    read_entries(text, settings, blocks);
  }
  return 0;
}

}  // namespace list2domain
