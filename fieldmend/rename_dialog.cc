#include "fieldmend/rename_dialog.h"

#include <charconv>
#include <cstring>
#include <string>

#include "common/auto_base_number.h"
#include "common/case_compare.h"
#include "common/char_class.h"

namespace fieldmend {
namespace {

constexpr std::string_view banner_credit = "by the csdgm-kit authors";

// Flushes out so that the prompt is visible, then reads the answer. False
// when the output could not be written: the user has not seen the question.
bool ask(std::istream& in, kit::block_writer& out, answer_buffer& answer) {
  if (!out.flush())
    return false;
  read_answer(in, answer);
  return true;
}

void write_name_right_aligned(kit::block_writer& out, std::string_view name) {
  for (std::size_t pad = name.size(); pad < max_name_length; ++pad) {
    out.write(' ');
  }
  out.write(name);
}

void print_refusal(kit::block_writer& out, const name_verdict& verdict) {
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
    case name_check::matches_other:
      out.write("Sorry, that name matches field ");
      write_decimal(out, verdict.other_field);
      out.write(".  Name not changed.\n");
      break;
    case name_check::accepted:
      break;
  }
}

// One turn after the field-number prompt has been answered with a number.
// False when the output failed.
bool rename_turn(field_table& table, long number, std::istream& in,
                 kit::block_writer& out, bool& modified) {
  if (number < 0 || number >= table.field_count) {
    out.write(
        "Sorry, there is no field with that number.  Name not changed.\n");
    return true;
  }
  const int selected = static_cast<int>(number);
  out.write("Old name is ");
  out.write(current_name(table, selected));
  out.write("; Enter new name: ");
  answer_buffer answer;
  if (!ask(in, out, answer))
    return false;
  name_buffer name;
  clean_new_name(answer, name);
  const name_verdict verdict = check_new_name(table, selected, name.data());
  if (verdict.check != name_check::accepted) {
    print_refusal(out, verdict);
    return true;
  }
  set_field_name(table, selected, name.data());
  out.write("Ok, new name for field ");
  write_decimal(out, selected);
  out.write(" is ");
  out.write(name.data());
  out.write('\n');
  modified = true;
  return true;
}

dialog_outcome closing_step(const field_table& table, std::istream& in,
                            kit::block_writer& out) {
  out.write("Field names as modified:\n");
  for (int i = 0; i < table.field_count; ++i) {
    write_decimal(out, i);
    out.write(": ");
    write_name_right_aligned(out, current_name(table, i));
    out.write('\n');
  }
  out.write("Save these in the file? [y/N]: ");
  answer_buffer answer;
  if (!ask(in, out, answer))
    return dialog_outcome::output_failed;
  return kit::to_upper(answer[0]) == 'Y' ? dialog_outcome::save_requested
                                         : dialog_outcome::not_saved;
}

}  // namespace

void print_banner(kit::block_writer& out) {
  out.write("Fieldmend 1.1 6-Apr-2001 ");
  out.write(banner_credit);
  out.write('\n');
}

void print_usage(kit::block_writer& out, std::string_view program_name) {
  print_banner(out);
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

void print_field_count(kit::block_writer& out, int field_count) {
  out.write("Number of fields: ");
  write_decimal(out, field_count);
  out.write('\n');
}

void write_decimal(kit::block_writer& out, long value) {
  std::array<char, 24> digits;
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.write(std::string_view(digits.data(),
                             static_cast<std::size_t>(end - digits.data())));
}

std::size_t read_answer(std::istream& in, answer_buffer& answer) {
  std::size_t length = 0;
  while (length < answer_capacity) {
    const auto c = in.get();
    if (c == std::char_traits<char>::eof())
      break;
    answer[length++] = static_cast<char>(c);
    if (c == '\n')
      break;
  }
  if (in.bad())
    length = 0;
  answer[length] = '\0';
  return length;
}

bool has_no_whitespace(const char* text) {
  for (; *text != '\0'; ++text) {
    if (kit::is_space(*text))
      return false;
  }
  return true;
}

bool has_no_punctuation(const char* text) {
  for (; *text != '\0'; ++text) {
    if (kit::is_punct(*text) && *text != '_')
      return false;
  }
  return true;
}

void clean_new_name(const answer_buffer& answer, name_buffer& name) {
  const char* text = answer.data();
  std::size_t end = std::strlen(text);
  if (end > 0 && text[end - 1] == '\n')
    --end;
  if (end > 0 && text[end - 1] == '\r')
    --end;
  while (end > 0 && kit::is_space(text[end - 1]))
    --end;
  std::size_t start = 0;
  while (start < end && kit::is_space(text[start]))
    ++start;
  const std::size_t length = end - start;
  std::memcpy(name.data(), text + start, length);
  name[length] = '\0';
}

name_verdict check_new_name(const field_table& table, int selected,
                            const char* name) {
  const std::string_view text(name);
  if (text.empty())
    return {name_check::empty};
  if (text.size() > max_name_length)
    return {name_check::too_long};
  if (!has_no_whitespace(name))
    return {name_check::has_whitespace};
  if (!has_no_punctuation(name))
    return {name_check::has_punctuation};
  for (int i = 0; i < table.field_count; ++i) {
    if (i != selected && kit::equal_ignore_case(current_name(table, i), text)) {
      return {name_check::matches_other, i};
    }
  }
  return {};
}

dialog_outcome run_rename_dialog(field_table& table, std::istream& in,
                                 kit::block_writer& out) {
  bool modified = false;
  for (;;) {
    out.write("Enter a field number, blank when done.\n");
    out.write("Rename which field?: ");
    answer_buffer answer;
    if (!ask(in, out, answer))
      return dialog_outcome::output_failed;
    const kit::auto_base_number number =
        kit::read_auto_base_number(answer.data());
    if (number.length == 0)
      break;
    if (!rename_turn(table, number.value, in, out, modified)) {
      return dialog_outcome::output_failed;
    }
  }
  if (!modified)
    return dialog_outcome::unchanged;
  return closing_step(table, in, out);
}

}  // namespace fieldmend
