/*
 * Sets up a run by holding the standard descriptors, taking the arguments and choosing the name,
 * and ends it by turning a failed last flush into status 1.
 */
#include "common/program.h"

#include "common/standard_streams.h"

namespace kit {

// Members are initialised in the order the class declares them, which matters: the descriptors are
// held first, and name_ reads arguments_, which must exist by then.
program_start::program_start(int argc, char** argv, std::string_view own_name,
                             file_argument_rule is_file)
    : streams_held_(reserve_standard_streams()),
      arguments_(argc, argv, is_file),
      name_(program_name(arguments_.argc(), arguments_.argv(), own_name)) {}

std::string_view program_name(int argc, char* const* argv,
                              std::string_view own_name) {
  // An empty argv[0] is kept; only a missing one gives own_name.
  return argc > 0 && argv[0] != nullptr ? std::string_view(argv[0]) : own_name;
}

info_request info_request_of(std::string_view argument) {
  return argument == "--help"      ? info_request::help
         : argument == "--version" ? info_request::version
                                   : info_request::none;
}

int finish_output(block_writer& out, std::FILE* err, int status) {
  if (out.flush())
    return status;
  std::fwrite(write_failure_message.data(), 1, write_failure_message.size(),
              err);
  return 1;
}

int finish_usage(block_writer& usage) { return usage.flush() ? 0 : 1; }

}  // namespace kit
