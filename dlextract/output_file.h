// The output file: named after the input path, written only once the
// extraction is complete.
//
// The extracted bytes stay owned by the caller; these operations only pass
// them to the file. The bytes go into a new file beside the output name,
// which is flushed to the disk and then renamed over the name, so the name
// holds either the earlier file or the whole new result, a crash of the
// machine included. Where the system allows, that file has no name until it
// is flushed, so a killed run leaves nothing behind. Being a new file, the
// output parts from any other name the earlier file had.
#ifndef DLEXTRACT_OUTPUT_FILE_H_
#define DLEXTRACT_OUTPUT_FILE_H_

#include <string>
#include <string_view>

namespace dlextract {

// Returns the input path followed by ".out", for a path of any length.
std::string output_name(std::string_view input_path);

// Writes every byte to the open file descriptor fd.
// Returns false, with errno set, when a write failed.
bool write_all(int fd, std::string_view bytes);

enum class save_status {
  ok,
  // Nothing was written: the name holds a directory, FIFO, device or
  // socket, or a write-protected file, or the folder refuses new files.
  cannot_create,
  // Writing, flushing or renaming failed. The earlier file is as it was,
  // unless only the flush of the folder after the rename failed.
  cannot_write,
};

struct save_result {
  save_status status = save_status::ok;
  // Why the save failed, in the system's words; empty on ok.
  std::string reason{};
};

// Makes the file called name hold exactly bytes, as above. The new file
// gets the earlier file's permissions and, where this user may give them,
// its owner and group; without an earlier file, those a newly created file
// gets. A symbolic link at name is replaced itself; its target is never
// written.
save_result save_output(const char* name, std::string_view bytes);

}  // namespace dlextract

#endif  // DLEXTRACT_OUTPUT_FILE_H_
