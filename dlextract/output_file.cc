#include "dlextract/output_file.h"

#include <filesystem>
#include <system_error>

#include "common/utf8_io.h"

namespace dlextract {

std::string output_name(std::string_view input_path) {
  constexpr std::string_view suffix = ".out";
  std::string name;
  name.reserve(input_path.size() + suffix.size());
  name.append(input_path);
  name.append(suffix);
  return name;
}

bool write_and_close(std::FILE* file, std::string_view bytes) {
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close flushes what stdio still holds, so on a full disk it is often
  // the close, not the write, that fails.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

save_status save_output(const char* name, std::string_view bytes) {
  std::FILE* file = kit::open_file(name, "wb");
  if (file == nullptr) {
    return save_status::cannot_create;
  }
  if (!write_and_close(file, bytes)) {
    // Nothing better is left to do when even the removal fails; the message
    // about the write still tells the user not to trust the file.
    std::error_code ignored;
    std::filesystem::remove(kit::path_from_utf8(name), ignored);
    return save_status::cannot_write;
  }
  return save_status::ok;
}

}  // namespace dlextract
