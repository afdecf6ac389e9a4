/*
 * Sets up a scratch folder from a case, runs the program there and compares streams, exit status
 * and folder contents. The expected contents are a snapshot taken just before the run with the
 * case's own changes laid over it, so an entry that the run adds, alters or removes unannounced is
 * reported.
 */
#include "tests/support/cli_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/cli_runner.h"

namespace kit::testing {
namespace {

using entry_map = std::map<std::string, std::string>;

// Compares entry by entry, so that a failure names the entry that differs.
void expect_entries(const entry_map& found, const entry_map& expected) {
  for (const auto& [name, state] : expected) {
    const auto at = found.find(name);
    EXPECT_TRUE(at != found.end() && at->second == state)
        << name << " should be " << state << "\n  but is "
        << (at == found.end() ? std::string("missing") : at->second);
  }
  // The first pass cannot see extra entries; this one finds them.
  for (const auto& [name, state] : found) {
    EXPECT_TRUE(expected.contains(name))
        << name << " should not be there, but is " << state;
  }
}

}  // namespace

void run_case(std::string_view program, const cli_case& c) {
  SCOPED_TRACE(c.label);
  const scratch_dir dir(c.label);
  // Folders come first because writing a file does not create its parents.
  for (const std::string& directory : c.directories)
    std::filesystem::create_directories(dir.file(directory));
  for (const auto& [name, bytes] : c.files)
    dir.write(name, bytes);
  entry_map expected = dir.entries();
  for (const auto& [name, bytes] : c.after) {
    if (bytes) {
      // The prefix has to match the one entries() puts before a regular file's bytes.
      expected[name] = "file:" + *bytes;
    } else {
      expected.erase(name);
    }
  }

  const run_result r =
      dir.run_with(program, c.args,
                   {.input = c.input, .closed = c.closed, .typed = c.typed});
  if (!c.any_out) {
    EXPECT_EQ(r.out, dir.expected_stream(c.out, program));
  }
  EXPECT_EQ(r.err, dir.expected_stream(c.err, program));
  EXPECT_EQ(r.status, c.status);
  expect_entries(dir.entries(), expected);
}

void run_cases(std::string_view program, const std::vector<cli_case>& cases) {
  for (const cli_case& c : cases)
    run_case(program, c);
}

}  // namespace kit::testing
