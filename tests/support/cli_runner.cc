#include "tests/support/cli_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kit::testing {
namespace {

namespace fs = std::filesystem;

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The environment names the folders when the programs under test are not
// the ones of this build tree; otherwise the build's own folders serve.
fs::path from_environment(const char* name, const char* built) {
  const std::string value = env_or_empty(name);
  return value.empty() ? fs::path(built) : fs::path(value);
}

std::string safe_name(std::string_view label) {
  std::string name;
  for (char c : label) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  return name.empty() ? "case" : name.substr(0, 80);
}

}  // namespace

fs::path program_dir() {
  return from_environment("KIT_PROGRAM_DIR", KIT_BUILT_PROGRAM_DIR);
}
fs::path fixture_dir() {
  return from_environment("KIT_FIXTURE_DIR", KIT_BUILT_FIXTURE_DIR);
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

bool windows_programs() { return !env_or_empty("KIT_LAUNCHER").empty(); }

std::string text_stream(std::string_view text) {
  if (env_or_empty("KIT_TEXT_MODE_CRLF") != "1")
    return std::string(text);
  std::string crlf;
  for (char c : text) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  return crlf;
}

scratch_dir::scratch_dir(std::string_view label) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info == nullptr ? "test"
                                     : std::string(info->test_suite_name()) +
                                           "." + info->name();
  // Each build tree keeps its own cases, so two builds tested at once (the
  // optimised and the sanitizer one, or two checkouts) never share a folder.
  const fs::path base =
      from_environment("KIT_SCRATCH_DIR", KIT_BUILT_SCRATCH_DIR);
  root_ = base / safe_name(test) / safe_name(label);
  work_ = root_ / "work";
  fs::remove_all(root_);
  fs::create_directories(work_);
}

scratch_dir::~scratch_dir() {
  if (!::testing::Test::HasFailure()) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

void scratch_dir::write(std::string_view name, std::string_view bytes) const {
  write_file(file(name), bytes);
}

std::optional<std::string> scratch_dir::read(std::string_view name) const {
  return read_file(file(name));
}

std::string scratch_dir::invoked_name(std::string_view program) const {
  const std::string exe = std::string(program) + env_or_empty("KIT_EXE_SUFFIX");
  if (env_or_empty("KIT_LAUNCHER").empty())
    return "./" + exe;
  std::string windows = "Z:" + (work_ / exe).string();
  for (char& c : windows) {
    if (c == '/')
      c = '\\';
  }
  return windows;
}

std::string scratch_dir::expected_stream(std::string_view text,
                                         std::string_view program) const {
  const std::string native = "./" + std::string(program) + " ";
  const std::string invoked = invoked_name(program) + " ";
  std::string result(text);
  for (std::size_t at = result.find(native); at != std::string::npos;
       at = result.find(native, at + invoked.size())) {
    result.replace(at, native.size(), invoked);
  }
  return text_stream(result);
}

std::vector<std::string> scratch_dir::command(
    std::string_view program, const std::vector<std::string>& args) const {
  const std::string exe = std::string(program) + env_or_empty("KIT_EXE_SUFFIX");
  const fs::path link = work_ / exe;
  std::error_code ec;
  fs::remove(link, ec);
  fs::create_symlink(program_dir() / exe, link);

  // An optional launcher (an emulator for cross-built programs) goes first.
  std::vector<std::string> words;
  std::istringstream launcher(env_or_empty("KIT_LAUNCHER"));
  for (std::string word; launcher >> word;)
    words.push_back(word);
  words.push_back("./" + exe);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

run_result scratch_dir::run(std::string_view program,
                            const std::vector<std::string>& args,
                            std::string_view input) const {
  return start({}, -1, program, args, input);
}

run_result scratch_dir::run_under(const std::vector<std::string>& prefix,
                                  std::string_view program,
                                  const std::vector<std::string>& args) const {
  return start(prefix, -1, program, args, {});
}

run_result scratch_dir::run_with_closed(int fd, std::string_view program,
                                        const std::vector<std::string>& args,
                                        std::string_view input) const {
  return start({}, fd, program, args, input);
}

std::map<std::string, std::string> scratch_dir::entries() const {
  std::map<std::string, std::string> found;
  const fs::path programs = program_dir();
  for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      const fs::path target = fs::read_symlink(entry.path());
      if (target.parent_path() != programs)
        found[name] = "symlink:" + target.string();
    } else if (fs::is_regular_file(status)) {
      found[name] = "file:" + read_file(entry.path()).value_or("<unreadable>");
    } else if (fs::is_directory(status)) {
      found[name] = "directory";
    } else if (fs::is_fifo(status)) {
      found[name] = "fifo";
    } else {
      found[name] = "other";
    }
  }
  return found;
}

run_result scratch_dir::start(const std::vector<std::string>& prefix,
                              int closed_fd, std::string_view program,
                              const std::vector<std::string>& args,
                              std::string_view input) const {
  const fs::path in_path = root_ / "stdin";
  const fs::path out_path = root_ / "stdout";
  const fs::path err_path = root_ / "stderr";
  write_file(in_path, input);

  std::vector<std::string> argv_text = prefix;
  const std::vector<std::string> words = command(program, args);
  argv_text.insert(argv_text.end(), words.begin(), words.end());
  std::vector<char*> argv = argv_of(argv_text);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(work_.c_str()) != 0 ||
        dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    // The copies above the standard three go, so that a closed standard
    // descriptor is the lowest free one, as it is for a program started so.
    for (const int fd : {in, out, err}) {
      if (fd > 2)
        close(fd);
    }
    if (closed_fd >= 0)
      close(closed_fd);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  run_result result;
  int wait_status = 0;
  if (pid < 0 || waitpid(pid, &wait_status, 0) != pid) {
    ADD_FAILURE() << "could not run " << program;
    return result;
  }
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = read_file(out_path).value_or("");
  result.err = read_file(err_path).value_or("");
  return result;
}

}  // namespace kit::testing
