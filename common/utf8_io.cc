/*
 * Carries arguments, paths and open modes between UTF-8 and the wide strings of Windows; elsewhere
 * it passes them through unchanged. On Windows the constructor narrows the wide command line, has
 * expand_command_line split and expand it with list_folder as the lister, and then builds an argv
 * over the strings it owns.
 */
#include "common/utf8_io.h"

#include <cstring>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kit {

#if defined(_WIN32)
namespace {

std::wstring widen(const char* utf8) {
  // The length -1 makes the count include the terminating NUL: "a.txt" gives n = 6, and the resize
  // below cuts the string back to 5. A failed conversion gives an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 0)
    return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

std::string narrow(const wchar_t* wide) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0)
    return std::string();
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(n - 1));
  return utf8;
}

// The names in folder, as the runtime's expansion lists them: every entry,
// hidden ones included.
bool list_folder(const std::string& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  // folder brings its own separator, so "" searches "*" in the working folder. The first call
  // already fills found, hence the do-while.
  const HANDLE search =
      FindFirstFileW(widen((folder + "*").c_str()).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return false;
  do {
    names.push_back(narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace

utf8_arguments::utf8_arguments(int argc, char** argv,
                               file_argument_rule is_file)
    : argc_(argc), argv_(argv) {
  if (argc < 1)
    return;
  storage_ =
      expand_command_line(narrow(GetCommandLineW()), is_file, list_folder);
  // argv[0] as the C runtime gave it is the name as invoked; keep it.
  storage_[0] = argv[0];
  // Pointers are taken once storage_ is final: growing it or assigning to a string afterwards
  // could leave them dangling.
  for (auto& s : storage_)
    pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
  argc_ = static_cast<int>(storage_.size());
  argv_ = pointers_.data();
}

std::FILE* open_file(const char* path, const char* mode) {
  return _wfopen(widen(path).c_str(), widen(mode).c_str());
}

std::filesystem::path path_from_utf8(const char* path) {
  return std::filesystem::path(widen(path));
}

#else

utf8_arguments::utf8_arguments(int argc, char** argv, file_argument_rule)
    : argc_(argc), argv_(argv) {}

std::FILE* open_file(const char* path, const char* mode) {
  return std::fopen(path, mode);
}

std::filesystem::path path_from_utf8(const char* path) {
  return std::filesystem::path(path);
}

#endif

}  // namespace kit
