#include "list2domain/conversion.h"

#include "list2domain/domain_blocks.h"
#include "list2domain/domain_list.h"

namespace list2domain {
namespace {

void read_entries(char* text, const conversion_settings& settings,
                  entry_sink& sink) {
  if (!settings.csv) {
    read_domain_list(text, settings.delimiter, sink);
    return;
  }
  read_csv_list(text, {.columns = settings.columns, .line_break = ' '}, sink);
}

}  // namespace

std::size_t convert_domain_list(char* text, const conversion_settings& settings,
                                kit::block_writer& out) {
  // The whole text is checked before the first block, so that a file cut
  // short inside a quoted field gives no blocks at all.
  if (settings.csv) {
    const std::size_t open_line = find_unclosed_quote(text);
    if (open_line != 0) {
      return open_line;
    }
  }
  text_block_writer blocks(out, settings.definition_source);
  header_skipper after_header(blocks);
  read_entries(text, settings,
               settings.header ? static_cast<entry_sink&>(after_header)
                               : static_cast<entry_sink&>(blocks));
  return 0;
}

}  // namespace list2domain
