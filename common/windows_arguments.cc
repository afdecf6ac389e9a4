/*
 * Turns a raw command line into an argument list, expanding wildcards in the words that name
 * files. expand_command_line drives it: split_command_line cuts the line into words and marks the
 * patterns, is_file picks the file arguments among them, and expand_word replaces a pattern by the
 * sorted names that wildcard_match accepts. Folder contents come from the lister passed in, so
 * nothing here touches the file system itself.
 */
#include "common/windows_arguments.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kit {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Folds ASCII letters whatever the locale; the bytes of longer UTF-8 sequences pass unchanged.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The program name: quotes group, nothing escapes them.
std::size_t read_program_name(std::string_view line, command_word& word) {
  bool quoted = false;
  std::size_t i = 0;
  // A quote may open or close anywhere in the name: "C:\a b"\c d gives C:\a b\c and stops at the
  // blank before d.
  for (; i < line.size() && (quoted || !is_blank(line[i])); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else {
      word.text += line[i];
    }
  }
  return i;
}

// One argument from line[i]; returns the index after it.
std::size_t read_argument(std::string_view line, std::size_t i,
                          command_word& word) {
  bool quoted = false;
  bool open_wildcard = false;
  bool quoted_wildcard = false;
  while (i < line.size() && (quoted || !is_blank(line[i]))) {
    // Backslashes are counted before they are stored, because their meaning depends on whether a
    // quote follows.
    std::size_t backslashes = 0;
    while (i < line.size() && line[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i < line.size() && line[i] == '"') {
      word.text.append(backslashes / 2, '\\');
      // Three backslashes and a quote give 3 / 2 = 1 backslash and, the count being odd, a literal
      // quote; with two, the quote opens or closes a part instead.
      if (backslashes % 2 == 1) {
        word.text += '"';
      } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        // "a""b" gives a"b and the part stays quoted; this step and the one below pass both
        // quotes.
        word.text += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
      continue;
    }
    word.text.append(backslashes, '\\');
    // The backslashes just read may have ended the line or the word; without this check line[i]
    // could lie past the end, or an unquoted blank would join the argument.
    if (i == line.size() || (!quoted && is_blank(line[i])))
      break;
    if (is_wildcard(line[i]))
      (quoted ? quoted_wildcard : open_wildcard) = true;
    word.text += line[i];
    ++i;
  }
  word.pattern = open_wildcard && !quoted_wildcard;
  return i;
}

// The length of the UTF-8 sequence that starts at name[i]: its lead byte and
// the continuation bytes after it.
std::size_t sequence_length(std::string_view name, std::size_t i) {
  std::size_t end = i + 1;
  while (end < name.size() &&
         (static_cast<unsigned char>(name[end]) & 0xC0U) == 0x80U) {
    ++end;
  }
  return end - i;
}

}  // namespace

std::vector<command_word> split_command_line(std::string_view line) {
  // The program name has its word even when line is empty, so front() is valid here and in
  // expand_command_line.
  std::vector<command_word> words(1);
  std::size_t i = read_program_name(line, words.front());
  for (;;) {
    while (i < line.size() && is_blank(line[i]))
      ++i;
    if (i == line.size())
      break;
    // The word is added before it is read, so "" leaves an empty argument rather than none.
    words.emplace_back();
    i = read_argument(line, i, words.back());
  }
  return words;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // The classic walk with one remembered star: on a mismatch the last star
  // takes one more character, which keeps the work linear in practice.
  std::size_t p = 0;
  // pattern[p] and name[n] are compared next; star is the pattern index after the last '*', and
  // star_name is where the name goes on after what that star has taken. For "*ab" and "aab", the
  // second a fails against b, so the star takes one character and the match restarts at name index
  // 1, where ab fits.
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += sequence_length(name, n);
    } else if (p < pattern.size() && lower(pattern[p]) == lower(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      // A whole sequence is taken, so that a '?' after the star does not start in the middle of a
      // character.
      star_name += sequence_length(name, star_name);
      n = star_name;
    } else {
      return false;
    }
  }
  // Stars left over match the empty rest, as in "a*" against "a".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool runtime_name_order(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, bytes from 0x80 up sort after ASCII. Folding to lower case puts '_'
    // (0x5F) before the letters.
    const auto x = static_cast<unsigned char>(lower(a[i]));
    const auto y = static_cast<unsigned char>(lower(b[i]));
    if (x != y)
      return x < y;
  }
  return a.size() < b.size();
}

std::vector<std::string> expand_word(const command_word& word,
                                     const folder_lister& list) {
  if (!word.pattern)
    return {word.text};
  const std::size_t cut = word.text.find_last_of("\\/:");
  const std::size_t name_start = cut == std::string::npos ? 0 : cut + 1;
  const std::string folder = word.text.substr(0, name_start);
  const std::string_view pattern =
      std::string_view(word.text).substr(name_start);
  std::vector<std::string> names;
  if (folder.find_first_of("*?") != std::string::npos || !list(folder, names))
    return {word.text};
  std::vector<std::string> found;
  for (const std::string& name : names) {
    // The lister may include "." and "..", which "*" would otherwise match.
    if (name != "." && name != ".." && wildcard_match(pattern, name))
      found.push_back(folder + name);
  }
  if (found.empty())
    return {word.text};
  // Names that differ only in ASCII case compare equal; the stable sort keeps them in the order
  // listed.
  std::stable_sort(found.begin(), found.end(),
                   [](const std::string& a, const std::string& b) {
                     return runtime_name_order(a, b);
                   });
  return found;
}

std::vector<std::string> expand_command_line(std::string_view line,
                                             file_argument_rule is_file,
                                             const folder_lister& list) {
  const std::vector<command_word> words = split_command_line(line);
  // is_file takes a writable argv, so it gets copies of the words. typed must not change size once
  // pointers refers to its strings.
  std::vector<std::string> typed;
  typed.reserve(words.size());
  for (const command_word& word : words)
    typed.push_back(word.text);
  std::vector<char*> pointers;
  pointers.reserve(typed.size() + 1);
  for (std::string& text : typed)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  const std::vector<bool> file =
      is_file(static_cast<int>(typed.size()), pointers.data());

  std::vector<std::string> arguments{words.front().text};
  for (std::size_t i = 1; i < words.size(); ++i) {
    // The flags are indexed by the words as typed, hence i rather than a position in arguments,
    // which shifts as patterns expand. A word beyond the end of the flags is kept as typed.
    if (i < file.size() && file[i]) {
      for (std::string& name : expand_word(words[i], list))
        arguments.push_back(std::move(name));
    } else {
      arguments.push_back(words[i].text);
    }
  }
  return arguments;
}

}  // namespace kit
