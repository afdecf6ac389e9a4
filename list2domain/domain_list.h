// Turning a domain list (lines of value, delimiter, definition, delimiter,
// source) into CSDGM Enumerated_Domain blocks.
//
// The scan cuts the caller's buffer in place: it writes a NUL over the byte
// that ended each field and prints every field from where it lies, copying
// nothing and keeping nothing once it returns.
#ifndef LIST2DOMAIN_DOMAIN_LIST_H_
#define LIST2DOMAIN_DOMAIN_LIST_H_

#include "common/block_writer.h"

namespace list2domain {

// Writes one block per entry of text to out, ending a unit after each block;
// the text ends at its first NUL byte.
// Requires: text writable and NUL-terminated; delimiter is neither NUL nor a
// line feed.
void write_enumerated_domains(char* text, char delimiter,
                              kit::block_writer& out);

}  // namespace list2domain

#endif  // LIST2DOMAIN_DOMAIN_LIST_H_
