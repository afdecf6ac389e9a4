// Runs a command several times and prints the median wall time in seconds
// and the largest peak resident set size in KiB, separated by a blank.
//
//   measure [-n runs] [-i input] [-o output] -- command args...
//
// Standard input comes from `input` (default /dev/null) and standard output
// goes to `output` (default /dev/null); standard error is kept.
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

int main(int argc, char** argv) {
  int runs = 5;
  std::string input = "/dev/null";
  std::string output = "/dev/null";
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc)
      break;
    if (std::strcmp(argv[i], "-n") == 0)
      runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "-i") == 0)
      input = argv[++i];
    else if (std::strcmp(argv[i], "-o") == 0)
      output = argv[++i];
  }
  if (i >= argc - 1 || runs < 1) {
    std::fprintf(
        stderr,
        "usage: measure [-n runs] [-i input] [-o output] -- command...\n");
    return 2;
  }
  char** command = argv + i + 1;

  std::vector<double> seconds;
  long peak_kib = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open(input.c_str(), O_RDONLY);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
        _exit(126);
      execvp(command[0], command);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
      return 2;
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
      std::fprintf(stderr, "measure: %s failed\n", command[0]);
      return 1;
    }
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.6f %ld\n", seconds[seconds.size() / 2], peak_kib);
  return 0;
}
