// Runs one or more commands several times and prints, for each command in
// order, one line: the median wall time in seconds and the largest peak
// resident set size in KiB, separated by a blank.
//
//   measure [-n runs] [-w] [-i input] [-o output] -- command args...
//           [-- [-i input] [-o output] command args...]...
//
// Standard input comes from `input` (default /dev/null) and standard output
// goes to `output` (default /dev/null), set for each command apart (the -i
// and -o before the first "--" are the first command's); standard error is
// kept. Several
// commands are run in turns (first, second, ..., first, second, ...), so that
// a busy machine slows each of them alike and their times can be compared.
//
// With -w, each timed run directly follows an untimed run of the same
// command. On a virtual machine, memory that a process frees is soon handed
// back to the host, and the next process to take it waits while the host
// supplies it again, for longer than the programs take to run; the untimed
// run leaves the memory the timed run will take still in place, so the
// times show the program, not the order in which commands happen to run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct command {
  std::string input = "/dev/null";
  std::string output = "/dev/null";
  std::vector<char*> argv;
  std::vector<double> seconds;
  long peak_kib = 0;
};

// Runs c once and records its time and peak memory. False when it could not
// be run or failed.
bool run_once(command& c) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(c.input.c_str(), O_RDONLY);
    const int out = open(c.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
      _exit(126);
    execvp(c.argv[0], c.argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    return false;
  const auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
    std::fprintf(stderr, "measure: %s failed\n", c.argv[0]);
    return false;
  }
  c.seconds.push_back(std::chrono::duration<double>(stop - start).count());
  c.peak_kib = std::max(c.peak_kib, usage.ru_maxrss);
  return true;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: measure [-n runs] [-w] [-i input] [-o output] -- command..."
      " [-- [-i input] [-o output] command...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool warm_up = false;
  std::vector<command> commands;
  command next;
  int i = 1;
  while (i < argc && std::strcmp(argv[i], "--") != 0) {
    if (std::strcmp(argv[i], "-w") == 0) {
      warm_up = true;
      ++i;
      continue;
    }
    if (i + 1 >= argc)
      return usage();
    if (std::strcmp(argv[i], "-n") == 0)
      runs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "-i") == 0)
      next.input = argv[i + 1];
    else if (std::strcmp(argv[i], "-o") == 0)
      next.output = argv[i + 1];
    else
      return usage();
    i += 2;
  }
  // Each "--" begins a command, which may begin with its own -i and -o.
  while (i < argc) {
    ++i;
    while (i + 1 < argc && (std::strcmp(argv[i], "-i") == 0 ||
                            std::strcmp(argv[i], "-o") == 0)) {
      (argv[i][1] == 'i' ? next.input : next.output) = argv[i + 1];
      i += 2;
    }
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
      next.argv.push_back(argv[i]);
    if (next.argv.empty())
      return usage();
    next.argv.push_back(nullptr);
    commands.push_back(next);
    next = command{};
  }
  if (commands.empty() || runs < 1)
    return usage();

  for (int run = 0; run < runs; ++run) {
    for (command& c : commands) {
      if (warm_up) {
        command untimed = c;
        if (!run_once(untimed))
          return 1;
      }
      if (!run_once(c))
        return 1;
    }
  }
  for (command& c : commands) {
    std::sort(c.seconds.begin(), c.seconds.end());
    std::printf("%.6f %ld\n", c.seconds[c.seconds.size() / 2], c.peak_kib);
  }
  return 0;
}
