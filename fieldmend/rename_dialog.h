// The console dialog of fieldmend: the banner and usage text, the turns in
// which the user picks a field by number and types its new name, the tests
// every new name must pass, and the closing question whether to save.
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

// The most characters of one answer that are kept; the rest of a longer line
// is read and judged, never left for the next prompt.
inline constexpr std::size_t answer_capacity = 15;

// One answer: the start of one whole line of input.
struct answer_line {
  std::array<char, answer_capacity + 1> text{};  // kept bytes, then a NUL
  std::size_t length = 0;  // kept bytes, NULs of the input included
  // Bytes other than whitespace came after the kept ones and were dropped.
  bool cut = false;
  std::string_view kept() const { return {text.data(), length}; }
};

// Writes "Fieldmend 1.1 6-Apr-2001" with the kit's credit and a line feed.
void write_banner(kit::block_writer& out);

// Writes the banner and the usage text; program_name is argument 0.
void write_usage(kit::block_writer& out, std::string_view program_name);

// Writes the usage text alone: the purpose, the usage line and the dialog.
void write_usage_text(kit::block_writer& out, std::string_view program_name);

// Writes "Number of fields: N" and a line feed.
void write_field_count(kit::block_writer& out, int field_count);

// Writes value in decimal.
void write_decimal(kit::block_writer& out, long value);

// Reads one whole line of any length, up to and including its line feed,
// and keeps its start: a run of whitespace at the start of the line as its
// first byte alone, then at most answer_capacity bytes in all. Whatever is
// dropped is whitespace, or sets cut. End of input gives whatever came before
// it (nothing, at once, when the input has ended); a read error gives the
// empty answer.
void read_answer(std::istream& in, answer_line& answer);

// True when a byte of text is whitespace.
bool has_whitespace(std::string_view text);

// True when a byte of text is punctuation other than "_".
bool has_punctuation(std::string_view text);

// True when a byte of text is a control character (0x00 to 0x1F other than
// whitespace, and 0x7F).
bool has_control_characters(std::string_view text);

// The new name text holds: text without the line end and the whitespace at
// both ends, in the case typed. Points into text.
std::string_view clean_new_name(std::string_view text);

// The new name an answer holds: clean_new_name of its kept bytes.
std::string_view clean_new_name(const answer_line& answer);

enum class name_check {
  accepted,
  empty,
  too_long,
  has_whitespace,
  has_punctuation,
  has_control_characters,
  matches_other,
};

struct name_verdict {
  name_check check = name_check::accepted;
  int other_field = -1;  // the first other field of that name (matches_other)
};

// Applies the tests, in order, to a cleaned new name for field selected;
// the first that fails decides. Control characters are tested after
// punctuation and before the other fields' names.
// Requires: 0 <= selected < N.
name_verdict check_new_name(const field_table& table, int selected,
                            std::string_view name);

// Writes the dialog's message for a refused name, with its line feed.
// Requires: verdict.check is not accepted.
void write_name_refusal(kit::block_writer& out, const name_verdict& verdict);

// Writes the dialog's message for a field that cannot be renamed, with its
// line feed.
// Requires: access is not renamable.
void write_access_refusal(kit::block_writer& out, field_access access,
                          int field);

// Writes the dialog's message for a field number outside 0 to N - 1.
void write_no_such_number(kit::block_writer& out);

enum class dialog_outcome {
  unchanged,       // no name was accepted
  not_saved,       // names were changed in memory, but the user said no
  save_requested,  // the user answered the closing question with y or Y
  output_failed,   // the prompts could not be written; nothing may be saved
};

// Runs turns until an answer holds no field number; a field that cannot be
// renamed is refused before its name is asked for. Then, after any
// accepted rename, lists the names and asks whether to save them. Flushes
// out before every read so that each prompt is visible first. Names are
// shown as display says.
// Requires: load_field_descriptors returned ok for table.
dialog_outcome run_rename_dialog(
    field_table& table, std::istream& in, kit::block_writer& out,
    name_display display = name_display::as_stored);

}  // namespace fieldmend

#endif  // FIELDMEND_RENAME_DIALOG_H_
