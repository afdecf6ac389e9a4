/*
 * Runs a rename dialog over a field table held in memory. Each pass of run_rename_dialog asks for
 * a field number, and rename_turn then refuses the field, refuses the name, or stores the name in
 * the table, where later checks see it. Questions go through ask, which flushes the output before
 * read_answer takes in one whole line, so an answer never leaks into the next prompt. Besides the
 * table, only the modified flag carries over between passes, and it decides whether the closing
 * question is put. The outcome tells the caller whether to save.
 */
#include "fieldmend/rename_dialog.h"

#include <charconv>
#include <string>

#include "common/auto_base_number.h"
#include "common/case_compare.h"
#include "common/char_class.h"

namespace fieldmend {
namespace {

constexpr std::string_view banner_credit = "by the csdgm-kit authors";

// Flushes out so that the prompt is visible, then reads the answer. False
// when the output could not be written: the user has not seen the question.
bool ask(std::istream& in, kit::block_writer& out, answer_line& answer) {
  if (!out.flush())
    return false;
  read_answer(in, answer);
  return true;
}

// Past the capacity, whitespace is dropped silently and any other byte sets cut. A short name with
// a long tail of blanks therefore still counts as that name, while AB, twenty blanks and CD counts
// as too long.
void keep(answer_line& answer, char c) {
  if (answer.length < answer_capacity) {
    answer.text[answer.length++] = c;
  } else if (!kit::is_space(c)) {
    answer.cut = true;
  }
}

// The field an answer to the field-number prompt selects; -1 when the
// answer names no field of the table. A number that runs on past the kept
// bytes is longer than any field number.
long selected_number(const answer_line& answer, const kit::auto_base_number& n,
                     int field_count) {
  // When the number takes up all the kept bytes and the line went on, its value is unknown:
  // 0000000000000002 keeps fifteen zeros and would pick field 0. A 2 followed by forty x's is cut
  // as well, but its number ends after one byte, so it still picks field 2.
  if (answer.cut && n.length == answer.length)
    return -1;
  // The range is tested on the long, before callers narrow it to int; 4294967298 narrowed to 32
  // bits would become 2.
  return n.value >= 0 && n.value < field_count ? n.value : -1;
}

// Refuses a field that cannot be renamed, with its message. True when the
// turn ends here.
bool refuse_field(const field_table& table, long number,
                  kit::block_writer& out) {
  // This test comes first because rename_access needs the index of an existing field.
  if (number < 0) {
    write_no_such_number(out);
    return true;
  }
  const field_access access = rename_access(table, static_cast<int>(number));
  if (access == field_access::renamable)
    return false;
  write_access_refusal(out, access, static_cast<int>(number));
  return true;
}

// One turn after the field-number prompt has been answered with a number.
// False when the output failed.
bool rename_turn(field_table& table, long number, std::istream& in,
                 kit::block_writer& out, name_display display, bool& modified) {
  // A refusal returns true because the dialog goes on with the next turn; false is kept for failed
  // output.
  if (refuse_field(table, number, out))
    return true;
  const int selected = static_cast<int>(number);
  out.write("Old name is ");
  write_name(out, current_name(table, selected), display);
  out.write("; Enter new name: ");
  answer_line answer;
  if (!ask(in, out, answer))
    return false;
  // The name is a view into answer.text, so it must not be used after answer goes out of scope.
  const std::string_view name = clean_new_name(answer);
  // A name that runs on past the kept bytes is longer than any name.
  const name_verdict verdict = answer.cut
                                   ? name_verdict{name_check::too_long}
                                   : check_new_name(table, selected, name);
  if (verdict.check != name_check::accepted) {
    write_name_refusal(out, verdict);
    return true;
  }
  set_field_name(table, selected, name);
  out.write("Ok, new name for field ");
  write_decimal(out, selected);
  out.write(" is ");
  write_name(out, name, display);
  out.write('\n');
  // Set for any accepted name, even one equal to the old name, so that the closing question
  // follows.
  modified = true;
  return true;
}

// Lists all fields, not just the renamed ones, then takes the save answer. A failed flush is
// reported as output_failed, so a yes to a question the user could not see never counts.
dialog_outcome closing_step(const field_table& table, std::istream& in,
                            kit::block_writer& out, name_display display) {
  out.write("Field names as modified:\n");
  for (int i = 0; i < table.field_count; ++i) {
    write_decimal(out, i);
    out.write(": ");
    write_name_right_aligned(out, current_name(table, i), display);
    out.write('\n');
  }
  out.write("Save these in the file? [y/N]: ");
  answer_line answer;
  if (!ask(in, out, answer))
    return dialog_outcome::output_failed;
  // Only the first byte counts, so "yes" saves. An empty answer has a NUL there and " y" keeps its
  // blank there, and neither saves.
  return kit::to_upper(answer.text[0]) == 'Y' ? dialog_outcome::save_requested
                                              : dialog_outcome::not_saved;
}

}  // namespace

void write_banner(kit::block_writer& out) {
  out.write("Fieldmend 1.1 6-Apr-2001 ");
  out.write(banner_credit);
  out.write('\n');
}

void write_usage(kit::block_writer& out, std::string_view program_name) {
  write_banner(out);
  write_usage_text(out, program_name);
}

void write_usage_text(kit::block_writer& out, std::string_view program_name) {
  out.write(
      "  Rename fields in a DBF file.  Useful for fixing identical field "
      "names.\n");
  out.write("Usage: ");
  out.write(program_name);
  out.write(" input_file.dbf\n");
  out.write(
      "  The program carries out a dialog with the user at the command "
      "line.\n");
}

void write_field_count(kit::block_writer& out, int field_count) {
  out.write("Number of fields: ");
  write_decimal(out, field_count);
  out.write('\n');
}

void write_decimal(kit::block_writer& out, long value) {
  // A 64-bit long needs at most 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no test.
  std::array<char, 24> digits;
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.write(std::string_view(digits.data(),
                             static_cast<std::size_t>(end - digits.data())));
}

void read_answer(std::istream& in, answer_line& answer) {
  answer.length = 0;
  answer.cut = false;
  bool leading = true;
  for (;;) {
    const auto c = in.get();
    // Compared before the conversion to char, since a byte 0xFF could otherwise look like the end
    // of input.
    if (c == std::char_traits<char>::eof())
      break;
    const char byte = static_cast<char>(c);
    // Only the first byte of leading whitespace is kept, so that the kept
    // bytes reach the name or number however far the line indents it.
    if (leading && byte != '\n' && kit::is_space(byte)) {
      // The length is 0 only at the first blank of an indent, so three blanks and a line feed are
      // kept as one blank and the line feed.
      if (answer.length == 0)
        keep(answer, byte);
      continue;
    }
    leading = false;
    // The line feed is kept too when there is room. After fifteen other bytes it is dropped as
    // whitespace, without setting cut.
    keep(answer, byte);
    if (byte == '\n')
      break;
  }
  // A read error discards the bytes already read, so that half an answer is not acted on. Plain
  // end of input does not set bad, and a last line without a line feed still counts.
  if (in.bad()) {
    answer.length = 0;
    answer.cut = false;
  }
  // The length is at most answer_capacity, and the array has one byte more for this NUL.
  answer.text[answer.length] = '\0';
}

bool has_whitespace(std::string_view text) {
  for (const char c : text) {
    if (kit::is_space(c))
      return true;
  }
  return false;
}

bool has_punctuation(std::string_view text) {
  for (const char c : text) {
    if (kit::is_punct(c) && c != '_')
      return true;
  }
  return false;
}

bool has_control_characters(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, 0xE9 would be negative and pass for a value below 0x20; as unsigned,
    // bytes from 0x80 up are not control characters.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && !kit::is_space(byte)) || byte == 0x7F)
      return true;
  }
  return false;
}

std::string_view clean_new_name(const answer_line& answer) {
  return clean_new_name(answer.kept());
}

std::string_view clean_new_name(std::string_view text) {
  if (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  while (!text.empty() && kit::is_space(text.back()))
    text.remove_suffix(1);
  while (!text.empty() && kit::is_space(text.front()))
    text.remove_prefix(1);
  return text;
}

name_verdict check_new_name(const field_table& table, int selected,
                            std::string_view name) {
  if (name.empty())
    return {name_check::empty};
  if (name.size() > max_name_length)
    return {name_check::too_long};
  if (has_whitespace(name))
    return {name_check::has_whitespace};
  if (has_punctuation(name))
    return {name_check::has_punctuation};
  if (has_control_characters(name))
    return {name_check::has_control_characters};
  for (int i = 0; i < table.field_count; ++i) {
    // The field's own name is skipped, so AREA may become area. The other names are compared as
    // they stand now, so a name freed by an earlier rename can be used again.
    if (i != selected && kit::equal_ignore_case(current_name(table, i), name)) {
      return {name_check::matches_other, i};
    }
  }
  return {};
}

void write_name_refusal(kit::block_writer& out, const name_verdict& verdict) {
  switch (verdict.check) {
    case name_check::empty:
      out.write("Sorry, no new name given.  Name not changed.\n");
      break;
    case name_check::too_long:
      out.write(
          "Sorry, new name must be 10 characters or less.  Name not "
          "changed.\n");
      break;
    case name_check::has_whitespace:
      out.write(
          "Sorry, field name cannot contain whitespace.  Name not changed.\n");
      break;
    case name_check::has_punctuation:
      out.write(
          "Sorry, field names cannot contain punctuation.  Name not "
          "changed.\n");
      break;
    case name_check::has_control_characters:
      out.write(
          "Sorry, field name cannot contain control characters.  Name not "
          "changed.\n");
      break;
    case name_check::matches_other:
      out.write("Sorry, that name matches field ");
      write_decimal(out, verdict.other_field);
      out.write(".  Name not changed.\n");
      break;
    case name_check::accepted:
      break;
  }
}

void write_access_refusal(kit::block_writer& out, field_access access,
                          int field) {
  switch (access) {
    case field_access::wide_descriptors:
      out.write(
          "Sorry, this table's field descriptors are not 32 bytes long.  "
          "Name not changed.\n");
      break;
    case field_access::behind_terminator:
      out.write("Sorry, field ");
      write_decimal(out, field);
      out.write(
          " lies behind the end of the field descriptors.  Name not "
          "changed.\n");
      break;
    case field_access::renamable:
      break;
  }
}

void write_no_such_number(kit::block_writer& out) {
  out.write("Sorry, there is no field with that number.  Name not changed.\n");
}

dialog_outcome run_rename_dialog(field_table& table, std::istream& in,
                                 kit::block_writer& out, name_display display) {
  bool modified = false;
  for (;;) {
    out.write("Enter a field number, blank when done.\n");
    out.write("Rename which field?: ");
    answer_line answer;
    if (!ask(in, out, answer))
      return dialog_outcome::output_failed;
    const kit::auto_base_number number =
        kit::read_auto_base_number(answer.kept());
    // No number means done: a blank line, a word such as "done" and the end of input all leave the
    // loop here, so a script that runs out cannot keep it turning.
    if (number.length == 0)
      break;
    const long selected = selected_number(answer, number, table.field_count);
    if (!rename_turn(table, selected, in, out, display, modified))
      return dialog_outcome::output_failed;
  }
  // With nothing renamed there is nothing to list or save, and the closing question is not asked.
  if (!modified)
    return dialog_outcome::unchanged;
  return closing_step(table, in, out, display);
}

}  // namespace fieldmend
