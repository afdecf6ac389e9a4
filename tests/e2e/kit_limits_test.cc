// The text converters under tight limits of the process: a small stack and
// a small address space. Each run ends with its whole output, or with the
// allocation message and status 1; never by a signal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/source_block.h"

namespace kit::testing {
namespace {

const std::string reference =
    "Reed, T., 1975, Faults of the northern range: Journal of Applied Mapping, "
    "v. 12, p. 45-67.\n";
const std::string reference_block = source_block(
    {"Reed, T."}, "Faults of the northern range", "1975",
    "Journal of Applied Mapping", "v. 12, p. 45-67.", "", "Reed (1975)");

const std::string domain_line = "red\tThe colour red\tField notes\n";
const std::string domain_block =
    "Enumerated_Domain:\n"
    "  Enumerated_Domain_Value: red\n"
    "  Enumerated_Domain_Value_Definition: The colour red\n"
    "  Enumerated_Domain_Value_Definition_Source: Field notes\n";

const std::string page_part = "<DL><dt><em>Alpha</em><dd>First</DL>\n";
// From the first <DL> to the last </DL>: every part but the last line feed.
std::string page_output(std::size_t parts) {
  std::string out;
  for (std::size_t i = 0; i < parts; ++i)
    out += i + 1 < parts ? "@@AlphaFirst\n" : "@@AlphaFirst";
  return out;
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    result += text;
  return result;
}

// The words that start a program with one limit set by the shell first.
std::vector<std::string> under_limit(const std::string& limit) {
  return {"sh", "-c", "ulimit " + limit + " && exec \"$0\" \"$@\""};
}

struct limit_case {
  std::string program;
  std::vector<std::string> args;  // the input is "in"
  std::string input;
  std::string out;       // written to standard output on success
  std::string out_file;  // in.out on success: dlextract's output
};

// Each program on an input of about bytes, copies of one unit.
std::vector<limit_case> cases(std::size_t bytes) {
  const auto times = [bytes](const std::string& unit) {
    return bytes / unit.size() + 1;
  };
  const std::string paragraph = reference + "\n";
  return {
      {"cite2source",
       {"in"},
       repeated(reference, times(reference)),
       repeated(reference_block, times(reference)),
       ""},
      {"cite2source",
       {"-p", "in"},
       repeated(paragraph, times(paragraph)),
       repeated(reference_block, times(paragraph)),
       ""},
      {"list2domain",
       {"in"},
       repeated(domain_line, times(domain_line)),
       repeated(domain_block, times(domain_line)),
       ""},
      {"dlextract",
       {"in"},
       repeated(page_part, times(page_part)),
       "",
       page_output(times(page_part))},
  };
}

bool skipped_here() {
  // Limits are a matter of the POSIX process, and the sanitizers need far
  // more address space than any of these limits allow.
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return windows_programs();
}

TEST(Limits, ASmallStackIsEnough) {
  if (skipped_here())
    GTEST_SKIP() << "POSIX programs without a sanitizer only";
  for (const char* limit : {"-s 128", "-s 64"}) {
    // About 8 KB of input, as small inputs are what most runs see.
    for (const limit_case& c : cases(8000)) {
      SCOPED_TRACE(c.program + " " + c.args.front() + " with ulimit " + limit);
      scratch_dir dir(c.program + " stack");
      dir.write("in", c.input);
      const run_result r =
          dir.run_with(c.program, c.args, {.prefix = under_limit(limit)});
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.out == c.out) << "output differs";
      EXPECT_EQ(r.err, "");
      if (!c.out_file.empty()) {
        EXPECT_TRUE(dir.read("in.out") == c.out_file) << "in.out differs";
      }
    }
  }
}

TEST(Limits, ASmallAddressSpaceEndsInTheMessage) {
  if (skipped_here())
    GTEST_SKIP() << "POSIX programs without a sanitizer only";
  // About 10 MB of input, under limits from one that cannot hold it to
  // some that hold it easily, in steps that pass the point where the input
  // fits but little else does.
  const std::vector<limit_case> big = cases(10'000'000);
  for (const limit_case& c : big) {
    scratch_dir dir(c.program + " address space");
    dir.write("in", c.input);
    bool failed_once = false;
    bool converted_once = false;
    for (int mib = 8; mib <= 38; mib += 3) {
      SCOPED_TRACE(c.program + " " + c.args.front() + " with ulimit -v " +
                   std::to_string(mib) + " MiB");
      const run_result r = dir.run_with(
          c.program, c.args,
          {.prefix = under_limit("-v " + std::to_string(mib * 1024))});
      if (r.status == 1) {
        failed_once = true;
        EXPECT_EQ(r.err, "Error: could not allocate space for input\n");
        EXPECT_EQ(r.out, "");
        continue;
      }
      converted_once = true;
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.out == c.out) << "output differs";
      if (!c.out_file.empty()) {
        EXPECT_TRUE(dir.read("in.out") == c.out_file) << "in.out differs";
      }
    }
    EXPECT_TRUE(failed_once) << c.program << ": 8 MiB held 10 MB";
    EXPECT_TRUE(converted_once) << c.program << ": 38 MiB were too few";
  }
}

}  // namespace
}  // namespace kit::testing
