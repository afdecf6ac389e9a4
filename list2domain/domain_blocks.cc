#include "list2domain/domain_blocks.h"

#include "common/xml_text.h"

namespace list2domain {
namespace {

// Writes the block of entry to out, any type with write(std::string_view) and
// write(char), so that one description serves to measure the block, to copy
// it into claimed room, and to write it piece by piece.
template <class Sink>
void write_block(const domain_entry& entry, Sink& out) {
  out.write("Enumerated_Domain:\n  Enumerated_Domain_Value: ");
  out.write(entry.value);
  if (!entry.definition.empty()) {
    out.write("\n  Enumerated_Domain_Value_Definition: ");
    out.write(entry.definition);
  }
  if (!entry.source.empty()) {
    out.write("\n  Enumerated_Domain_Value_Definition_Source: ");
    out.write(entry.source);
  }
  out.write('\n');
}

}  // namespace

void text_block_writer::take(const domain_entry& entry) {
  domain_entry shown = entry;
  // A quoted CSV field can hold nothing but blanks; such a source is as
  // blank as an empty one, as the XML form has it.
  if (shown.source.empty() ||
      (!default_source_.empty() && kit::trim_space(shown.source).empty())) {
    shown.source = default_source_;
  }
  kit::byte_counter counter;
  write_block(shown, counter);
  if (char* room = out_.claim(counter.size)) {
    kit::room_filler filler{room};
    write_block(shown, filler);
  } else {
    write_block(shown, out_);
  }
  out_.end_unit();
}

}  // namespace list2domain
