// Feeds a random table and a random answer script to fieldmend's operations
// on a real temporary file, as the program runs them, and checks the file
// afterwards against the transcript: only the name fields of the fields the
// dialog said it renamed may differ, each holding its last accepted name
// and NULs behind it; the file keeps its length and every other byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/rename_dialog.h"

namespace {

// The first two bytes give the length of the table; the rest is answers.
struct split_input {
  std::string table;
  std::string answers;
};

split_input split(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return {};
  const std::size_t wanted = data[0] | static_cast<std::size_t>(data[1]) << 8;
  const std::size_t length = wanted < size - 2 ? wanted : size - 2;
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  return {std::string(bytes, length),
          std::string(bytes + length, size - 2 - length)};
}

// One table file per fuzzing process, removed when the process ends.
struct scratch_table {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("fieldmend_fuzz_" + std::to_string(getpid()) + ".dbf");
  ~scratch_table() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

void write_whole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush())
    std::abort();
}

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Field number -> last accepted name, from the "Ok, new name for field N is
// NAME" lines of the transcript. Accepted names hold no line feed.
std::map<long, std::string> accepted_names(const std::string& transcript) {
  constexpr std::string_view ok = "Ok, new name for field ";
  std::map<long, std::string> names;
  for (std::size_t at = transcript.find(ok); at != std::string::npos;
       at = transcript.find(ok, at + 1)) {
    char* end = nullptr;
    const long field =
        std::strtol(transcript.c_str() + at + ok.size(), &end, 10);
    const std::size_t name_at =
        static_cast<std::size_t>(end - transcript.c_str()) + 4;
    names[field] =
        transcript.substr(name_at, transcript.find('\n', name_at) - name_at);
  }
  return names;
}

// Judged from the bytes as they were: no 48-byte descriptors, and no slot
// up to this one that begins with the terminator.
bool renamable(const std::string& bytes, std::size_t field) {
  const auto version = static_cast<unsigned char>(bytes[0]);
  if (version == 0x04 || version == 0x8C)
    return false;
  for (std::size_t i = 0; i <= field; ++i) {
    if (bytes[32 + 32 * i] == '\r')
      return false;
  }
  return true;
}

// Letters, digits, "_" and bytes 0x80 to 0xFF, 1 to 10 of them.
bool acceptable(const std::string& name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= '0' && byte <= '9') ||
                       ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
    if (!alnum && byte != '_' && byte < 0x80)
      return false;
  }
  return !name.empty() && name.size() <= 10;
}

// The bytes the table must hold after the save of these names.
std::string expected_after(std::string bytes,
                           const std::map<long, std::string>& names) {
  for (const auto& [field, name] : names) {
    const auto slot = static_cast<std::size_t>(field);
    const std::size_t at = 32 + 32 * slot;
    if (!acceptable(name) || at + 11 > bytes.size() ||
        !renamable(bytes, slot)) {
      std::abort();
    }
    bytes.replace(at, 11, name + std::string(11 - name.size(), '\0'));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const scratch_table scratch;
  const split_input input = split(data, size);
  write_whole(scratch.path, input.table);
  std::string transcript;
  bool saved = false;
  {
    const std::string path = scratch.path.string();
    fieldmend::table_file file;
    if (file.open(path.c_str(), fieldmend::table_access::read_write) !=
        fieldmend::open_status::ok) {
      std::abort();
    }
    fieldmend::field_table table;
    if (fieldmend::read_table_header(file, table) !=
            fieldmend::header_status::ok ||
        fieldmend::load_field_descriptors(file, table).status !=
            fieldmend::descriptor_status::ok) {
      return 0;
    }
    kit::block_writer out(&transcript);
    fieldmend::write_field_listing(table, out);
    std::istringstream answers(input.answers);
    const auto outcome = fieldmend::run_rename_dialog(table, answers, out);
    out.flush();
    if (outcome == fieldmend::dialog_outcome::save_requested) {
      // Nothing else touches the file, so the save can only succeed.
      if (fieldmend::save_header_region(file, table) !=
          fieldmend::save_status::saved) {
        std::abort();
      }
      saved = true;
    }
    if (!file.close())
      std::abort();
  }
  // Every accepted name is checked, saved or not.
  const std::string renamed =
      expected_after(input.table, accepted_names(transcript));
  if (read_whole(scratch.path) != (saved ? renamed : input.table))
    std::abort();
  return 0;
}
