/*
 * Drives the dialog from strings and compares the transcript, the outcome and the names left in
 * memory. The first tests take the byte checks, read_answer, clean_new_name and check_new_name one
 * at a time; the others feed whole scripts of answers to run_rename_dialog, one line for each
 * prompt. The table from three_fields has the names NAME, AREA and NAME, so fields 0 and 2 start
 * out as duplicates. Input that has ended reads as empty answers, so a script may stop early and
 * the dialog still ends.
 */
#include "fieldmend/rename_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using namespace std::string_literals;

// What one scripted dialog left behind. The names are read from the table in memory after the
// dialog, so they show accepted renames even when the outcome is not_saved.
struct dialog_run {
  std::string output;
  dialog_outcome outcome = dialog_outcome::unchanged;
  std::vector<std::string> names;
};

// Takes the raw bytes of a table, so a test can alter the header or what follows the descriptors
// before the dialog sees it.
dialog_run run_dialog(const std::string& table, const std::string& answers) {
  loaded_table loaded;
  load(table, loaded);
  dialog_run run;
  std::istringstream in(answers);
  {
    // The writer holds a pointer to run.output, so the inner scope ends it before run is returned.
    kit::block_writer out(&run.output);
    run.outcome = run_rename_dialog(loaded.table, in, out);
    out.flush();
  }
  for (int i = 0; i < loaded.table.field_count; ++i) {
    run.names.emplace_back(current_name(loaded.table, i));
  }
  return run;
}

// Builds the table from field names alone, for tests that need no special bytes in it.
dialog_run run_dialog(const std::vector<test_field>& fields,
                      const std::string& answers) {
  return run_dialog(table_bytes(fields), answers);
}

// The three checks are independent of each other, so one text may fail several: ESC followed by
// "[1m" has both a control character and punctuation. Tab, vertical tab, form feed and carriage
// return count as whitespace and not as control characters, and bytes from 0x80 up fail none of
// the checks.
TEST(NameTests, WhitespacePunctuationAndControlCharacters) {
  // The texts are std::string, and those with a NUL inside use the s suffix, since a plain literal
  // would end at the NUL.
  struct {
    std::string text;
    bool whitespace;
    bool punctuation;
    bool control;
  } cases[] = {
      {"", false, false, false},          {"AREA_2", false, false, false},
      {"1ST", false, false, false},       {"MY NAME", true, false, false},
      {"A\tB", true, false, false},       {"A\vB\fC", true, false, false},
      {"AB\r", true, false, false},       {"AREA-2", false, true, false},
      {"A.B", false, true, false},        {"~", false, true, false},
      {"_", false, false, false},         {"A B-C", true, true, false},
      {"\xE9t\xE9", false, false, false}, {"\x7F", false, false, true},
      {"A\x01", false, false, true},      {"\x1F", false, false, true},
      {"\x1B[1m", false, true, true},     {"A\0B"s, false, false, true},
      {"A\0 B"s, true, false, true},      {"A\0-"s, false, true, true},
      {"\x80\xFF", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(has_whitespace(c.text), c.whitespace);
    EXPECT_EQ(has_punctuation(c.text), c.punctuation);
    EXPECT_EQ(has_control_characters(c.text), c.control);
  }
}

// The bytes an answer should keep and whether others than whitespace were dropped; cut defaults to
// false, so the cases name it only when it is set.
struct kept_answer {
  std::string kept;
  bool cut = false;
};

// The cases sit around the limit of fifteen kept bytes. Fourteen letters leave room for the line
// feed, while fifteen push it out without a cut. In the whitespace case ten letters and five
// blanks fill the buffer, and the tab, the blanks and the line end after them vanish without
// setting cut.
TEST(ReadAnswer, ReadsOneWholeLinePerAnswer) {
  struct {
    const char* label;
    std::string input;
    std::vector<kept_answer> answers;
  } cases[] = {
      {"short lines", "2\nNAME_2\n", {{"2\n"}, {"NAME_2\n"}, {""}}},
      {"17 characters are one answer",
       "ABCDEFGHIJKLMNOPQ\n3\n",
       {{"ABCDEFGHIJKLMNO", true}, {"3\n"}, {""}}},
      {"15 characters and the line feed",
       "ABCDEFGHIJKLMNO\ny",
       {{"ABCDEFGHIJKLMNO"}, {"y"}, {""}}},
      {"14 characters and the line feed",
       "ABCDEFGHIJKLMN\ny",
       {{"ABCDEFGHIJKLMN\n"}, {"y"}}},
      {"whitespace past the kept bytes is no cut",
       "ABCDEFGHIJ      \t  \r\nx\n",
       {{"ABCDEFGHIJ     "}, {"x\n"}}},
      {"a line of any length",
       std::string(100000, 'A') + "\nB\n",
       {{"AAAAAAAAAAAAAAA", true}, {"B\n"}, {""}}},
      {"a long last line without line feed",
       std::string(20, 'Z'),
       {{"ZZZZZZZZZZZZZZZ", true}, {""}}},
      {"leading whitespace kept as its first byte",
       "      \t     NAME  \n\t\t 7\n",
       {{" NAME  \n"}, {"\t7\n"}}},
      {"far indented name", std::string(40, ' ') + "NAME_2\n", {{" NAME_2\n"}}},
      {"blank line", "   \n\n", {{" \n"}, {"\n"}, {""}}},
      {"NUL bytes kept", "A\0B\n"s, {{"A\0B\n"s}}},
      {"last line without line feed", "yes", {{"yes"}, {""}, {""}}},
      {"no input at all", "", {{""}, {""}}},
      {"carriage return kept", "AB\r\n", {{"AB\r\n"}, {""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.input);
    // All answers of a case come from one stream, so bytes left over from a long line would turn
    // up in the next expected answer. The empty answers at the end of many cases show that reading
    // past the end gives nothing.
    for (const auto& expected : c.answers) {
      answer_line answer;
      // The buffer and the flag start out wrong on purpose, so the test fails if read_answer
      // leaves either of them unset.
      answer.text.fill('#');
      answer.cut = !expected.cut;
      read_answer(in, answer);
      EXPECT_EQ(answer.kept(), expected.kept);
      EXPECT_EQ(answer.cut, expected.cut);
      EXPECT_EQ(answer.text[answer.length], '\0');
    }
  }
}

// Each line goes through read_answer first, so the name is cleaned from the kept bytes as in the
// dialog. Thirty blanks before NAME shrink to one and cleaning removes that one. In "AB\r\r\n"
// both carriage returns go, the second as ordinary trailing whitespace. Blanks inside a name stay,
// and it is left to check_new_name to refuse them.
TEST(CleanNewName, DropsLineEndAndOuterWhitespace) {
  struct {
    std::string line;
    std::string name;
  } cases[] = {
      {"  Area_2 \r\n", "Area_2"},
      {"Area_2\n", "Area_2"},
      {"\n", ""},
      {"     \n", ""},
      {"", ""},
      {"\t MY NAME \t\n", "MY NAME"},
      {"AB\r\r\n", "AB"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"area", "area"},
      {"A\0B\n"s, "A\0B"s},
      {std::string(30, ' ') + "NAME\t \n", "NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(c.line);
    answer_line answer;
    read_answer(in, answer);
    EXPECT_EQ(clean_new_name(answer), c.name);
  }
}

// Several names break two rules to pin down which one is reported: "ABCDEFGHIJ-" has eleven
// characters and is too long before its punctuation counts, and "A B-C" is refused for its blank.
// Field 1 may take "area", its own name in another case, while fields 0 and 2 each find the other
// one when given NAME.
TEST(CheckNewName, AppliesTestsInOrder) {
  loaded_table loaded;
  load(three_fields(), loaded);
  struct {
    int selected;
    std::string name;
    name_check check;
    int other;
  } cases[] = {
      {2, "", name_check::empty, -1},
      {2, "ABCDEFGHIJ", name_check::accepted, -1},
      {2, "ABCDEFGHIJK", name_check::too_long, -1},
      {2, "MY NAME", name_check::has_whitespace, -1},
      {2, "AREA-2", name_check::has_punctuation, -1},
      {2, "AREA_2", name_check::accepted, -1},
      {2, "1ST", name_check::accepted, -1},
      {2, "A B-C", name_check::has_whitespace, -1},
      {2, "ABCDEFGHIJ-", name_check::too_long, -1},
      {2, "name", name_check::matches_other, 0},
      {0, "NAME", name_check::matches_other, 2},
      {0, "AREA", name_check::matches_other, 1},
      {1, "area", name_check::accepted, -1},
      {1, "AREA1", name_check::accepted, -1},
      {1, "ARE", name_check::accepted, -1},
      {2, "\xC4REA", name_check::accepted, -1},
      {2, "NA\x01ME", name_check::has_control_characters, -1},
      {2, "NAME\x7F", name_check::has_control_characters, -1},
      {2, "NA\0ME"s, name_check::has_control_characters, -1},
      {2, "\0"s, name_check::has_control_characters, -1},
      {2, "AREA\0"s, name_check::has_control_characters, -1},
      {2, "A B\x01", name_check::has_whitespace, -1},
      {2, "A-\x01", name_check::has_punctuation, -1},
      {2, "ABCDEFGHIJ\x01", name_check::too_long, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const name_verdict verdict =
        check_new_name(loaded.table, c.selected, c.name);
    EXPECT_EQ(verdict.check, c.check);
    // The other field's index matters only for a match; the -1 in the remaining cases is not
    // compared.
    if (c.check == name_check::matches_other) {
      EXPECT_EQ(verdict.other_field, c.other);
    }
  }
}

// A name that holds a control byte is refused as such even when another
// field, damaged, carries the same bytes.
TEST(CheckNewName, ControlCharactersBeforeOtherFieldsNames) {
  loaded_table loaded;
  load({{"A\x01"}, {"B"}}, loaded);
  // The two names differ only in case, so if the comparison came first the verdict would be
  // matches_other with field 0.
  EXPECT_EQ(check_new_name(loaded.table, 1, "a\x01").check,
            name_check::has_control_characters);
}

// The stored name fills eleven bytes and the new one equals its first ten. A comparison of only
// ten characters would wrongly report a match.
TEST(CheckNewName, ElevenByteNameWithoutNulIsComparedWhole) {
  loaded_table loaded;
  load({{"ABCDEFGHIJK"}, {"OTHER"}}, loaded);
  EXPECT_EQ(check_new_name(loaded.table, 1, "ABCDEFGHIJ").check,
            name_check::accepted);
}

// Spells out the prompts in full, where later tests use turn_prompt. The answers pick field 2, try
// "name", which field 0 already has, pick field 2 again, give NAME_2, end with a blank line and
// save with y.
TEST(RunRenameDialog, ThreeFieldTranscript) {
  const dialog_run run =
      run_dialog(three_fields(), "2\nname\n2\nNAME_2\n\ny\n");
  EXPECT_EQ(run.output,
            "Enter a field number, blank when done.\n"
            "Rename which field?: Old name is NAME; Enter new name: Sorry, "
            "that name matches field 0.  Name not changed.\n"
            "Enter a field number, blank when done.\n"
            "Rename which field?: Old name is NAME; Enter new name: Ok, new "
            "name for field 2 is NAME_2\n"
            "Enter a field number, blank when done.\n"
            "Rename which field?: Field names as modified:\n"
            "0:       NAME\n"
            "1:       AREA\n"
            "2:     NAME_2\n"
            "Save these in the file? [y/N]: ");
  EXPECT_EQ(run.outcome, dialog_outcome::save_requested);
  EXPECT_EQ(run.names, (std::vector<std::string>{"NAME", "AREA", "NAME_2"}));
}

// The first two scripts go on with answers that would rename field 2 and save it, so a dialog that
// did not stop at the blank line would show it in the output and the outcome. The third has no
// input at all.
TEST(RunRenameDialog, EmptyFirstAnswerEndsAtOnce) {
  for (const std::string answers : {"\n2\nX\n\ny\n", " \n2\nX\n\ny\n", ""}) {
    SCOPED_TRACE(answers);
    const dialog_run run = run_dialog(three_fields(), answers);
    EXPECT_EQ(run.output, turn_prompt);
    EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
  }
}

// Each answer picks a field of an eleven-field table (F0 to F10) or ends
// the dialog; the empty second line leaves the name alone.
TEST(RunRenameDialog, FieldNumberForms) {
  // Eleven fields are needed so that octal 010 and hexadecimal 0x0A, which are 8 and 10, both
  // select an existing field. Each name carries its index, so the old name in the output tells
  // which field was picked.
  const std::vector<test_field> fields = {{"F0"}, {"F1"}, {"F2"}, {"F3"},
                                          {"F4"}, {"F5"}, {"F6"}, {"F7"},
                                          {"F8"}, {"F9"}, {"F10"}};
  // Numbers are read with an automatic base and stop at the first byte that does not fit. "08"
  // gives 0 because 8 is no octal digit, and "0b1" and "0x" give 0 as well. The number 2 written
  // with fourteen leading zeros fits the fifteen kept bytes and selects field 2; with fifteen
  // zeros its last digit is cut off and the answer is refused.
  struct {
    std::string answer;
    int field;  // -1: the answer holds no number; -2: no such field
  } cases[] = {
      {"2\n", 2},
      {" 2\n", 2},
      {"+2\n", 2},
      {"02\n", 2},
      {"2abc\n", 2},
      {"010\n", 8},
      {"0x0A\n", 10},
      {"0X0a\n", 10},
      {"08\n", 0},
      {"0b1\n", 0},
      {"0x\n", 0},
      {"\t7\n", 7},
      {"\n", -1},
      {"   \n", -1},
      {"q\n", -1},
      {"done\n", -1},
      {"-\n", -1},
      {"+\n", -1},
      {"-1\n", -2},
      {"11\n", -2},
      {"0x7FFFFFFF\n", -2},
      {"999999999999999\n", -2},
      {"-99999999999999\n", -2},
      {"4294967298\n", -2},
      {"000000000000002\n", 2},
      {"0000000000000002\n", -2},
      {std::string(40, ' ') + "7\n", 7},
      {"2" + std::string(40, 'x') + "\n", 2},
      {std::string(40, 'q') + "\n", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The added line feed serves each kind of answer. After a valid field it is the empty new
    // name, after a refused number it ends the dialog, and after an answer without a number it is
    // never read.
    const dialog_run run = run_dialog(fields, c.answer + "\n");
    std::string expected = turn_prompt;
    if (c.field >= 0) {
      expected.append("Old name is F");
      expected.append(std::to_string(c.field));
      expected.append(
          "; Enter new name: Sorry, no new name given.  Name not changed.\n");
      expected.append(turn_prompt);
    } else if (c.field == -2) {
      expected.append(
          "Sorry, there is no field with that number.  Name not changed.\n");
      expected.append(turn_prompt);
    }
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
  }
}

// "LONGFIELDNAME_X1" has sixteen characters, one more than an answer keeps. In the case with AB
// and CD, the kept bytes are a blank, AB and twelve blanks, which would clean to the valid name
// AB; only the cut flag makes it too long.
TEST(RunRenameDialog, EachRefusalLeavesTableAsItWas) {
  struct {
    std::string name_answer;
    std::string message;
  } cases[] = {
      {"\n", "Sorry, no new name given.  Name not changed.\n"},
      {"   \n", "Sorry, no new name given.  Name not changed.\n"},
      {"ABCDEFGHIJK\n",
       "Sorry, new name must be 10 characters or less.  Name not changed.\n"},
      {"MY NAME\n",
       "Sorry, field name cannot contain whitespace.  Name not changed.\n"},
      {"AREA-2\n",
       "Sorry, field names cannot contain punctuation.  Name not changed.\n"},
      {"Name\n", "Sorry, that name matches field 0.  Name not changed.\n"},
      {"LONGFIELDNAME_X1\n",
       "Sorry, new name must be 10 characters or less.  Name not changed.\n"},
      {std::string(70000, 'B') + "\n",
       "Sorry, new name must be 10 characters or less.  Name not changed.\n"},
      {std::string(20, ' ') + "AB" + std::string(20, ' ') + "CD\n",
       "Sorry, new name must be 10 characters or less.  Name not changed.\n"},
      {"NA\x01ME\n",
       "Sorry, field name cannot contain control characters.  Name not "
       "changed.\n"},
      {"NA\0ME\n"s,
       "Sorry, field name cannot contain control characters.  Name not "
       "changed.\n"},
      {"\x7F\n",
       "Sorry, field name cannot contain control characters.  Name not "
       "changed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name_answer);
    // The script ends after the name, so the next field-number prompt reads an empty answer and
    // the dialog stops with nothing modified.
    const dialog_run run = run_dialog(three_fields(), "2\n" + c.name_answer);
    EXPECT_EQ(run.output, turn_prompt + "Old name is NAME; Enter new name: "s +
                              c.message + turn_prompt);
    EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
    EXPECT_EQ(run.names, (std::vector<std::string>{"NAME", "AREA", "NAME"}));
  }
}

// Names are stored in the case typed, without outer blanks and the carriage return. Answering n
// still leaves the new names in the table in memory, which is why the names differ from the start
// although the outcome is not_saved.
TEST(RunRenameDialog, AcceptedNamesAreCleanedAndStoredAsTyped) {
  const dialog_run run =
      run_dialog(three_fields(), "1\narea\n2\n  Area_2 \r\n0\n1ST\n\nn\n");
  EXPECT_EQ(run.output,
            turn_prompt +
                "Old name is AREA; Enter new name: Ok, new name for field 1 "
                "is area\n"s +
                turn_prompt +
                "Old name is NAME; Enter new name: Ok, new name for field 2 "
                "is Area_2\n" +
                turn_prompt +
                "Old name is NAME; Enter new name: Ok, new name for field 0 "
                "is 1ST\n" +
                turn_prompt +
                "Field names as modified:\n"
                "0:        1ST\n"
                "1:       area\n"
                "2:     Area_2\n"
                "Save these in the file? [y/N]: ");
  EXPECT_EQ(run.outcome, dialog_outcome::not_saved);
  EXPECT_EQ(run.names, (std::vector<std::string>{"1ST", "area", "Area_2"}));
}

// Field 0 cannot become AREA until field 1 has given that name up for SIZE. From then on "size" is
// refused for field 2 because of the new name in field 1. The last two blank lines end the turns
// and decline the save.
TEST(RunRenameDialog, CollisionsFollowEarlierRenames) {
  const dialog_run run =
      run_dialog(three_fields(), "0\nAREA\n1\nSIZE\n0\nAREA\n2\nsize\n\n\n");
  EXPECT_EQ(run.output,
            turn_prompt +
                "Old name is NAME; Enter new name: Sorry, that name matches "
                "field 1.  Name not changed.\n"s +
                turn_prompt +
                "Old name is AREA; Enter new name: Ok, new name for field 1 "
                "is SIZE\n" +
                turn_prompt +
                "Old name is NAME; Enter new name: Ok, new name for field 0 "
                "is AREA\n" +
                turn_prompt +
                "Old name is NAME; Enter new name: Sorry, that name matches "
                "field 1.  Name not changed.\n" +
                turn_prompt +
                "Field names as modified:\n"
                "0:       AREA\n"
                "1:       SIZE\n"
                "2:       NAME\n"
                "Save these in the file? [y/N]: ");
  EXPECT_EQ(run.outcome, dialog_outcome::not_saved);
}

// Once the rest of a long name was left for the next prompt: "X1" there
// picked field 1 and NEWNAME renamed it.
TEST(RunRenameDialog, LongAnswerNeverSpillsIntoNextPrompt) {
  // The whole long line is used up by the name prompt, so NEWNAME answers the next field-number
  // prompt. It holds no number, which ends the dialog after two prompts.
  const dialog_run run =
      run_dialog(three_fields(), "0\nLONGFIELDNAME_X1\nNEWNAME\n");
  EXPECT_EQ(run.output,
            turn_prompt +
                "Old name is NAME; Enter new name: Sorry, new name must be 10 "
                "characters or less.  Name not changed.\n"s +
                turn_prompt);
  EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
  EXPECT_EQ(run.names, (std::vector<std::string>{"NAME", "AREA", "NAME"}));
}

// Indents of thirty bytes shrink to one, so 2 and NAME_2 are still found. After NAME_2 only
// whitespace is dropped, which is no cut. The closing answer is cut after fifteen bytes, but its
// first byte is y and that alone decides.
TEST(RunRenameDialog, WholeLineIsJudged) {
  const dialog_run run = run_dialog(
      three_fields(), std::string(30, ' ') + "2\n" + std::string(30, '\t') +
                          "NAME_2" + std::string(30, ' ') + "\r\n\n" + "y" +
                          std::string(30, 'x') + "\n");
  EXPECT_EQ(run.outcome, dialog_outcome::save_requested);
  EXPECT_EQ(run.names, (std::vector<std::string>{"NAME", "AREA", "NAME_2"}));
}

// Slots at and behind the terminator, and every slot of a table with
// 48-byte descriptors, are listed but not offered for a new name.
TEST(RunRenameDialog, RefusesFieldsThatCannotBeRenamed) {
  const std::string behind =
      "Sorry, field 3 lies behind the end of the field descriptors.  Name "
      "not changed.\n";
  const std::string wide =
      "Sorry, this table's field descriptors are not 32 bytes long.  Name "
      "not changed.\n";
  // Each script that holds an X shows that the name is not asked for: the X lands at the next
  // field-number prompt, where it ends the dialog. The case with version 0x30 shows that a field
  // before the terminator is still offered.
  struct {
    const char* label;
    char version;
    std::string answers;
    std::string output;
  } cases[] = {
      {"the terminator slot", 0x03, "3\nX\n\n",
       turn_prompt + behind + turn_prompt},
      {"the last slot behind it", 0x03, "10\n\n",
       turn_prompt +
           "Sorry, field 10 lies behind the end of the field descriptors.  "
           "Name not changed.\n"s +
           turn_prompt},
      {"a field before it", 0x30, "2\n\n",
       turn_prompt +
           "Old name is NAME; Enter new name: Sorry, no new name given.  "
           "Name not changed.\n"s +
           turn_prompt},
      {"version 0x04", 0x04, "0\nX\n\n", turn_prompt + wide + turn_prompt},
      {"version 0x8C", static_cast<char>(0x8C), "3\n\n",
       turn_prompt + wide + turn_prompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The terminator and the 263 bytes after it make 264 bytes, room for eight whole slots of 32
    // bytes. With three real fields before them, slot 3 starts at the terminator and slot 10 is
    // the last.
    std::string table =
        table_bytes(three_fields(), "\r" + std::string(263, '\0'));
    // The first byte of the table is its version, which decides here whether the descriptors count
    // as 32 or 48 bytes long.
    table[0] = c.version;
    const dialog_run run = run_dialog(table, c.answers);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
  }
}

// The input ends where the name is due, which counts as an empty name. The dialog then asks for a
// field once more, gets another empty answer and stops.
TEST(RunRenameDialog, EndOfInputAtNewNameGivesNoName) {
  const dialog_run run = run_dialog(three_fields(), "2\n");
  EXPECT_EQ(run.output, turn_prompt +
                            "Old name is NAME; Enter new name: Sorry, no new "
                            "name given.  Name not changed.\n"s +
                            turn_prompt);
  EXPECT_EQ(run.outcome, dialog_outcome::unchanged);
}

// Only the first kept byte is looked at. For " y" that is the blank, because an indent is kept as
// its first byte, so the table is not saved. A y without a line feed at the end of the input still
// counts.
TEST(RunRenameDialog, SaveAnswers) {
  struct {
    std::string answer;
    dialog_outcome outcome;
  } cases[] = {
      {"y\n", dialog_outcome::save_requested},
      {"Y\n", dialog_outcome::save_requested},
      {"yes\n", dialog_outcome::save_requested},
      {"Yes\n", dialog_outcome::save_requested},
      {"y", dialog_outcome::save_requested},
      {"n\n", dialog_outcome::not_saved},
      {"\n", dialog_outcome::not_saved},
      {" y\n", dialog_outcome::not_saved},
      {"", dialog_outcome::not_saved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The accepted rename of field 2 to B is needed because the closing question is asked only
    // after a change.
    const dialog_run run = run_dialog(three_fields(), "2\nB\n\n" + c.answer);
    EXPECT_EQ(run.outcome, c.outcome);
  }
}

TEST(RunRenameDialog, EarlierAnswerIsNeverTakenForSaveYes) {
  // The last field-number answer starts with y; the input then ends.
  const dialog_run run = run_dialog(three_fields(), "2\nB\nyes\n");
  EXPECT_EQ(run.outcome, dialog_outcome::not_saved);
}

// Delivers its text, then fails the next read as a broken device would.
class erring_input : public std::streambuf {
 public:
  explicit erring_input(std::string text) : text_(std::move(text)) {}

 protected:
  // The first call hands out the whole text, which must not be empty because its first byte is
  // returned. The next call comes when the text is used up and throws; the istream catches that
  // and sets its bad bit.
  int_type underflow() override {
    if (given_)
      throw std::runtime_error("read error");
    given_ = true;
    // The get area points into text_, so the buffer object must outlive all reading from it.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    return traits_type::to_int_type(text_[0]);
  }

 private:
  std::string text_;
  bool given_ = false;
};

// The error strikes after the y of the closing answer has been read. The same y before a plain end
// of input would save, so the test shows that read_answer drops what it had when the stream goes
// bad.
TEST(RunRenameDialog, ReadErrorIsAnEmptyAnswer) {
  loaded_table loaded;
  load(three_fields(), loaded);
  erring_input buffer("2\nB\n\ny");
  std::istream in(&buffer);
  std::string output;
  kit::block_writer out(&output);
  EXPECT_EQ(run_rename_dialog(loaded.table, in, out),
            dialog_outcome::not_saved);
}

TEST(RunRenameDialog, TableWithoutFieldsRefusesEveryNumber) {
  // The type is spelled out to select the overload that takes fields. With a field count of 0 even
  // the number 0 is out of range, and the blank line then ends the dialog.
  const dialog_run run = run_dialog(std::vector<test_field>{}, "0\n\n");
  EXPECT_EQ(run.output,
            turn_prompt +
                "Sorry, there is no field with that number.  Name not "
                "changed.\n"s +
                turn_prompt);
}

TEST(RunRenameDialog, StopsWhenPromptCannotBeWritten) {
  // A stream opened for reading refuses every write.
  const auto path =
      std::filesystem::temp_directory_path() / "fieldmend_read_only_output";
  {
    // The file has to exist first, because opening with "rb" does not create one.
    std::FILE* create = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(create, nullptr);
    std::fclose(create);
  }
  std::FILE* stream = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  loaded_table loaded;
  load(three_fields(), loaded);
  std::istringstream in("2\nB\n\ny\n");
  dialog_outcome outcome;
  {
    // The inner scope destroys the writer while the stream it writes to is still open; fclose
    // comes after that.
    kit::block_writer out(stream);
    outcome = run_rename_dialog(loaded.table, in, out);
  }
  std::fclose(stream);
  std::filesystem::remove(path);
  EXPECT_EQ(outcome, dialog_outcome::output_failed);
  // The script would have renamed field 2 to B and saved it. The name is unchanged because the
  // first failed flush ends the dialog before any answer is read.
  EXPECT_EQ(current_name(loaded.table, 2), "NAME");
}

}  // namespace
}  // namespace fieldmend::testing
