// End-to-end cases as tables: each case names what goes in (arguments,
// standard input, files and folders) and what must come out (standard
// output and error, exit status, files). What a case leaves out it expects
// empty, 0 or unchanged, so a case spells out only what matters to it.
#ifndef TESTS_SUPPORT_CLI_CASE_H_
#define TESTS_SUPPORT_CLI_CASE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit::testing {

struct cli_case {
  std::string label{};
  std::vector<std::string> args{};
  std::vector<std::string> directories{};                    // made first
  std::vector<std::pair<std::string, std::string>> files{};  // then written
  std::string input{};                                       // standard input
  std::string out{};
  std::string err{};
  int status = 0;
  // Entries the run leaves so: the bytes of a file, or nullopt where no
  // entry may be. Every other entry must be as it was before the run.
  std::vector<std::pair<std::string, std::optional<std::string>>> after{};
  // Standard descriptors closed at the start; out or err must then be empty.
  std::array<bool, 3> closed{};
  // Standard output is not compared: a dialog that is tested on its own.
  bool any_out = false;
  // Typed at a command prompt in place of args: see run_options::typed.
  std::string typed{};
};

// Runs program as c says in a scratch directory named after its label, and
// checks everything c expects. The texts of out and err are compared as a
// text-mode stream shows them, with "./program " as the name it was
// invoked by.
void run_case(std::string_view program, const cli_case& c);

// run_case for each case, each failure traced to its label.
void run_cases(std::string_view program, const std::vector<cli_case>& cases);

}  // namespace kit::testing

#endif  // TESTS_SUPPORT_CLI_CASE_H_
