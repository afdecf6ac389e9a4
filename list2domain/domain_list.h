// Reading a domain list whose lines hold value, delimiter, definition,
// delimiter, source, and turning it into CSDGM Enumerated_Domain blocks.
//
// The scan cuts the caller's buffer in place: it writes a NUL over the byte
// that ended each field and hands on every field where it lies, copying
// nothing and keeping nothing once it returns.
#ifndef LIST2DOMAIN_DOMAIN_LIST_H_
#define LIST2DOMAIN_DOMAIN_LIST_H_

#include "common/block_writer.h"
#include "list2domain/domain_entry.h"

namespace list2domain {

// Hands each entry of text to sink, in order; the text ends at its first NUL
// byte, and a UTF-8 byte-order mark at its start is passed over. An entry's
// line is that of its value.
// Requires: text writable and NUL-terminated; delimiter is neither NUL nor a
// line feed.
void read_domain_list(char* text, char delimiter, entry_sink& sink);

// Writes one block per entry of text to out, ending a unit after each block.
// Requires: as read_domain_list.
void write_enumerated_domains(char* text, char delimiter,
                              kit::block_writer& out);

}  // namespace list2domain

#endif  // LIST2DOMAIN_DOMAIN_LIST_H_
