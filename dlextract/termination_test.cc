#include "dlextract/termination.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/cli_runner.h"
#endif

namespace dlextract {
namespace {

#if !defined(_WIN32)

namespace fs = std::filesystem;

// What became of a child that armed the removal of a file and then got a
// signal: the signal that ended it (0 when it exited) and whether the file
// is still there.
struct outcome {
  int signal = 0;
  bool file_left = true;
};

// In a child process: creates the file, arms its removal (and disarms it
// again when disarm is set), then raises signal, held back as long as hold
// says. The child's own settings go before: ignore, for a signal the
// process was started ignoring.
outcome raise_in_child(const fs::path& file, int signal, bool ignore,
                       bool disarm, bool hold) {
  kit::testing::write_file(file, "temporary");
  const std::string name = file.string();
  const pid_t child = fork();
  if (child == 0) {
    if (ignore)
      std::signal(signal, SIG_IGN);
    remove_on_termination(name.c_str());
    if (disarm)
      remove_nothing_on_termination();
    if (hold) {
      const termination_held held;
      raise(signal);
      // Still here: the signal waits until the hold ends.
      if (!fs::exists(name))
        _exit(3);
    } else {
      raise(signal);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome result;
  if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  else
    EXPECT_EQ(WEXITSTATUS(status), 0);
  result.file_left = fs::exists(file);
  return result;
}

TEST(Termination, RemovesTheArmedFileThenDiesByTheSameSignal) {
  const struct {
    const char* label;
    int signal;
    bool ignore;
    bool disarm;
    bool hold;
    outcome expected;
  } cases[] = {
      {"SIGTERM", SIGTERM, false, false, false, {SIGTERM, false}},
      {"SIGINT", SIGINT, false, false, false, {SIGINT, false}},
      {"SIGHUP", SIGHUP, false, false, false, {SIGHUP, false}},
      {"held until the hold ends",
       SIGTERM,
       false,
       false,
       true,
       {SIGTERM, false}},
      {"disarmed: the file stays",
       SIGTERM,
       false,
       true,
       false,
       {SIGTERM, true}},
      {"ignored from the start stays ignored",
       SIGHUP,
       true,
       false,
       false,
       {0, true}},
  };
  kit::testing::scratch_dir dir("termination");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const outcome got = raise_in_child(dir.file("page.out.unfinished-x"),
                                       c.signal, c.ignore, c.disarm, c.hold);
    EXPECT_EQ(got.signal, c.expected.signal);
    EXPECT_EQ(got.file_left, c.expected.file_left);
  }
}

#endif

}  // namespace
}  // namespace dlextract
