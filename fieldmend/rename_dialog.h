// The console dialog of fieldmend: the banner and usage text, the turns in
// which the user picks a field by number and types its new name, the five
// tests every new name must pass, and the closing question whether to save.
//
// The dialog reads answers from an input stream and writes every prompt and
// message to a block_writer, both passed in, so tests and the fuzzer drive it
// in memory. It changes only the field_table in memory; saving is the
// caller's step, taken when the dialog says the user asked for it.
#ifndef FIELDMEND_RENAME_DIALOG_H_
#define FIELDMEND_RENAME_DIALOG_H_

#include <array>
#include <cstddef>
#include <istream>
#include <string_view>

#include "common/block_writer.h"
#include "fieldmend/dbf_header.h"

namespace fieldmend {

// The most characters one answer holds; the rest of a longer line answers the
// next prompt.
inline constexpr std::size_t answer_capacity = 15;
using answer_buffer = std::array<char, answer_capacity + 1>;
using name_buffer = std::array<char, answer_capacity + 1>;

// Writes "Fieldmend 1.1 6-Apr-2001" with the kit's credit and a line feed.
void print_banner(kit::block_writer& out);

// Writes the banner and the usage text; program_name is argument 0.
void print_usage(kit::block_writer& out, std::string_view program_name);

// Writes "Number of fields: N" and a line feed.
void print_field_count(kit::block_writer& out, int field_count);

// Writes value in decimal.
void write_decimal(kit::block_writer& out, long value);

// Reads one answer as a bounded line read does: up to and including a line
// feed, at most 15 characters, always ended by a NUL. End of input gives
// whatever came before it (nothing, at once, when the input has ended); a
// read error gives the empty answer. Returns the number of characters read.
std::size_t read_answer(std::istream& in, answer_buffer& answer);

// True when no byte of the NUL-terminated text is whitespace.
bool has_no_whitespace(const char* text);

// True when no byte of the NUL-terminated text is punctuation other than "_".
bool has_no_punctuation(const char* text);

// Drops the line end and all whitespace at both ends of answer and copies
// what remains, in the case typed, into name.
// Requires: answer is NUL-terminated within its buffer.
void clean_new_name(const answer_buffer& answer, name_buffer& name);

enum class name_check {
  accepted,
  empty,
  too_long,
  has_whitespace,
  has_punctuation,
  matches_other,
};

struct name_verdict {
  name_check check = name_check::accepted;
  int other_field = -1;  // the first other field of that name (matches_other)
};

// Applies the five tests, in order, to a cleaned new name for field
// selected; the first that fails decides.
// Requires: 0 <= selected < N; name is NUL-terminated.
name_verdict check_new_name(const field_table& table, int selected,
                            const char* name);

enum class dialog_outcome {
  unchanged,       // no name was accepted
  not_saved,       // names were changed in memory, but the user said no
  save_requested,  // the user answered the closing question with y or Y
  output_failed,   // the prompts could not be written; nothing may be saved
};

// Runs turns until an answer holds no field number, then, after any
// accepted rename, lists the names and asks whether to save them. Flushes
// out before every read so that each prompt is visible first.
// Requires: load_field_descriptors returned ok for table.
dialog_outcome run_rename_dialog(field_table& table, std::istream& in,
                                 kit::block_writer& out);

}  // namespace fieldmend

#endif  // FIELDMEND_RENAME_DIALOG_H_
