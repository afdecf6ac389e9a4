// The arguments of a Windows program as its C runtime would hand them over:
// the raw command line split into words, and wildcard patterns in file
// arguments expanded into the matching names of their folder.
//
// On Windows the kit reads the command line itself to get every name in
// UTF-8, which skips the runtime's own expansion; these rules put it back.
// Everything here works on UTF-8 text and leaves the folder listing to the
// caller, so it behaves the same on every platform.
#ifndef COMMON_WINDOWS_ARGUMENTS_H_
#define COMMON_WINDOWS_ARGUMENTS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct command_word {
  std::string text;  // the argument, quotes and escaping backslashes removed
  // A '*' or '?' stood outside double quotes and none inside them. A quoted
  // wildcard can match no name, as Windows names never hold one, so such a
  // word is always taken as typed.
  bool pattern = false;
};

// Splits a command line (UTF-8) into words the way the C runtime does. The
// first word is the program name: it runs to the first blank or tab outside
// double quotes, and its quotes are removed with no escaping. In the other
// words 2n backslashes before a double quote give n backslashes and the
// quote opens or closes a quoted part, 2n+1 give n backslashes and a literal
// quote, and backslashes before anything else stay as they are; inside a
// quoted part two double quotes give one literal quote. A quoted empty
// argument ("") is a word.
std::vector<command_word> split_command_line(std::string_view line);

// True when name matches pattern: '*' stands for any run of characters, '?'
// for exactly one character (one UTF-8 sequence), every other character for
// itself with ASCII letters matched in either case.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The order in which the runtime sorts the names a pattern gives: bytes
// compared with ASCII letters folded to lower case.
bool runtime_name_order(std::string_view a, std::string_view b);

// Puts the names of the entries of a folder ("" for the working folder,
// otherwise the folder part of a pattern as typed, separator included) into
// names, "." and ".." left out; false when the folder cannot be listed.
using folder_lister =
    std::function<bool(const std::string& folder, std::vector<std::string>&)>;

// The arguments word stands for. A word that is not a pattern stands for
// itself. A pattern stands for the names in its folder that match its last
// part (after the last '\', '/' or ':'), each with the folder part as
// typed in front, in runtime_name_order; when no name matches, or the
// folder cannot be listed, it stands for itself, as typed. Wildcards in the
// folder part are not expanded: such a pattern matches nothing.
std::vector<std::string> expand_word(const command_word& word,
                                     const folder_lister& list);

// Which arguments of a command line name files: one flag per argument,
// argument 0 included, given the arguments as typed.
using file_argument_rule = std::vector<bool> (*)(int argc, char** argv);

// The arguments a program gets from line: argument 0 is the program name,
// each file argument (by is_file, asked about the unexpanded words) is
// expanded by expand_word, and the others are kept as typed.
std::vector<std::string> expand_command_line(std::string_view line,
                                             file_argument_rule is_file,
                                             const folder_lister& list);

}  // namespace kit

#endif  // COMMON_WINDOWS_ARGUMENTS_H_
