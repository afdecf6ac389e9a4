#include "tests/support/cli_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tests/support/child_process.h"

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

fs::path utf8_path(std::string_view name) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()),
                                name.size()));
}

std::string utf8_name(const fs::path& path) {
  const std::u8string name = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// Opens path for the child's standard stream; -1 when it cannot.
int open_stream(const fs::path& path, int flags) {
  return open(path.c_str(), flags | O_CLOEXEC, 0644);
}

// Whether every folder from the root down to dir, dir included, lets other
// users pass through: what the unprivileged user needs to reach a file there.
bool others_may_enter(const fs::path& dir) {
  fs::path at = fs::absolute(dir);
  for (;;) {
    struct stat st {};
    if (stat(at.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
      return false;
    if (at == at.root_path())
      return true;
    at = at.parent_path();
  }
}

// A new folder in the system's temporary directory that every user may
// enter (but only this one change), or empty when none can be had.
fs::path folder_for_all() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec)
    return {};
  std::string pattern = (temp / "kit-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    return {};
  fs::path made(pattern);
  if (chmod(made.c_str(), 0755) != 0 || !others_may_enter(made)) {
    fs::remove_all(made, ec);
    return {};
  }
  return made;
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

bool windows_programs() { return !env_or_empty("KIT_LAUNCHER").empty(); }

bool full_device_usable() {
  return !windows_programs() && fs::exists("/dev/full");
}

std::string text_stream(std::string_view text) {
  if (env_or_empty("KIT_TEXT_MODE_CRLF") != "1")
    return std::string(text);
  // A line that already ends in CR gets no second one.
  std::string crlf;
  for (char c : text) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
      crlf += '\r';
    crlf += c;
  }
  return crlf;
}

std::string from_text_stream(std::string_view stream) {
  if (env_or_empty("KIT_TEXT_MODE_CRLF") != "1")
    return std::string(stream);
  std::string lf;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (!(stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n'))
      lf += stream[i];
  }
  return lf;
}

scratch_dir::scratch_dir(std::string_view label, scratch_place place)
    : programs_(program_dir()) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info == nullptr ? "test"
                                     : std::string(info->test_suite_name()) +
                                           "." + info->name();
  // Each build tree keeps its own cases, so two builds tested at once (the
  // optimised and the sanitizer one, or two checkouts) never share a folder.
  fs::path base = from_environment("KIT_SCRATCH_DIR", KIT_BUILT_SCRATCH_DIR);
  // Only root gives runs up to the unprivileged user; a build tree in a
  // folder closed to others (root's home, a private temporary folder) is
  // out of that user's reach.
  if (place == scratch_place::reachable_by_all && geteuid() == 0) {
    base = folder_for_all();
    reachable_ = !base.empty();
    if (!reachable_)
      base = fs::temp_directory_path();
    owned_ = base;
    programs_ = base / "programs";
  }
  root_ = base / safe_name(test) / safe_name(label);
  work_ = root_ / "work";
  if (owned_.empty())
    owned_ = root_;
  if (reachable_) {
    fs::remove_all(root_);
    fs::create_directories(work_);
  }
  // Folders made here must let the unprivileged user pass whatever the
  // umask; the work folder's own permissions are each case's to set.
  if (reachable_ && programs_ != program_dir()) {
    fs::permissions(root_.parent_path(), fs::perms(0755));
    fs::permissions(root_, fs::perms(0755));
    fs::permissions(work_, fs::perms(0755));
  }
}

scratch_dir::~scratch_dir() {
  if (!reachable_)
    return;
  if (::testing::Test::HasFailure()) {
    if (owned_ != root_)
      std::cout << "the failing case's files are kept in " << root_ << "\n";
    return;
  }
  std::error_code ec;
  // A case may have left its folders closed; open them to remove them.
  for (auto it = fs::recursive_directory_iterator(owned_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ec);
  }
  fs::remove_all(owned_, ec);
}

fs::path scratch_dir::file(std::string_view name) const {
  return work_ / utf8_path(name);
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
  // Made once, so that a case may close the folder to new entries after it.
  if (fs::read_symlink(link, ec) == programs_ / exe)
    return launcher_words(exe, args);
  fs::remove(link, ec);
  // A copy, where the build's own programs are out of some user's reach.
  if (programs_ != program_dir() && !fs::exists(programs_ / exe)) {
    fs::create_directories(programs_);
    fs::permissions(programs_, fs::perms(0755));
    fs::copy_file(program_dir() / exe, programs_ / exe);
    fs::permissions(programs_ / exe, fs::perms(0755));
  }
  fs::create_symlink(programs_ / exe, link);
  return launcher_words(exe, args);
}

std::vector<std::string> scratch_dir::launcher_words(
    const std::string& exe, const std::vector<std::string>& args) {
  // An optional launcher (an emulator for cross-built programs) goes first.
  std::vector<std::string> words;
  std::istringstream launcher(env_or_empty("KIT_LAUNCHER"));
  for (std::string word; launcher >> word;)
    words.push_back(word);
  words.push_back("./" + exe);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

std::vector<std::string> scratch_dir::typed_command(
    std::string_view program, const std::string& typed) const {
  std::vector<std::string> words = command(program, {});
  const std::string exe = words.back();
  if (!windows_programs())
    return {"sh", "-c", exe + " " + typed};
  // The batch file sits beside the working folder, so it is no entry of it.
  std::string batch = "@";
  batch.append(exe, 2);  // without "./"
  batch += ' ';
  batch += typed;
  batch += "\r\n";
  write_file(root_ / "typed.bat", batch);
  words.pop_back();
  words.insert(words.end(), {"cmd", "/c", "..\\typed.bat"});
  return words;
}

run_result scratch_dir::run(std::string_view program,
                            const std::vector<std::string>& args,
                            std::string_view input) const {
  return run_with(program, args, {.input = std::string(input)});
}

run_result scratch_dir::run_with(std::string_view program,
                                 const std::vector<std::string>& args,
                                 const run_options& options) const {
  const fs::path in_path = root_ / "stdin";
  const fs::path out_path = root_ / "stdout";
  const fs::path err_path = root_ / "stderr";
  write_file(in_path, options.input);

  if (options.unprivileged && geteuid() == 0 && programs_ == program_dir()) {
    ADD_FAILURE() << "a run as the unprivileged user needs a scratch_dir "
                     "made reachable_by_all";
  }
  child_setup setup{.words = options.prefix, .dir = work_};
  const std::vector<std::string> words =
      options.typed.empty() ? command(program, args)
                            : typed_command(program, options.typed);
  setup.words.insert(setup.words.end(), words.begin(), words.end());
  setup.unprivileged = options.unprivileged;
  const auto run_once = [&] {
    // Nothing that an earlier run left in the stream files may pass for
    // output of this one.
    std::error_code ec;
    fs::remove(out_path, ec);
    const std::array<int, 3> files = {
        open_stream(in_path, O_RDONLY),
        open_stream(options.full_output ? fs::path("/dev/full") : out_path,
                    O_WRONLY | O_CREAT | O_TRUNC),
        open_stream(err_path, O_WRONLY | O_CREAT | O_TRUNC)};
    for (std::size_t fd = 0; fd < 3; ++fd)
      setup.streams[fd] = options.closed[fd] ? closed_stream : files[fd];

    run_result result;
    if (files[0] >= 0 && files[1] >= 0 && files[2] >= 0) {
      result.status = run_child(setup, &result.signal);
    } else {
      ADD_FAILURE() << "could not open the standard streams of " << program;
    }
    for (const int fd : files) {
      if (fd >= 0)
        close(fd);
    }
    result.out = read_file(out_path).value_or("");
    result.err = read_file(err_path).value_or("");
    return result;
  };
  run_result result = run_once();
  // Now and then the emulator's client loses its server and ends the run
  // with its own message; such a run says nothing of the program, so it is
  // made again.
  for (int retry = 0;
       retry < 2 && windows_programs() &&
       result.err.find("wine client error:") != std::string::npos;
       ++retry) {
    result = run_once();
  }
  return result;
}

std::map<std::string, std::string> scratch_dir::entries() const {
  std::map<std::string, std::string> found;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(work_)) {
    const std::string name = utf8_name(entry.path().lexically_relative(work_));
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      const fs::path target = fs::read_symlink(entry.path());
      if (target.parent_path() != programs_)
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

}  // namespace kit::testing
