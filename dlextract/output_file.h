// The output file: named after the input path, written only once the
// extraction is complete.
//
// The extracted bytes stay owned by the caller; these operations only pass
// them to the file. As a rule the bytes go into a new temporary file beside
// the output name, which is flushed to the disk and then renamed over the
// name, so the name holds either the earlier file or the whole new result,
// a crash of the machine included; where the system allows, that file has no
// name until its bytes are on the disk, so a killed run leaves nothing
// behind. Where a rename would lose what the earlier file had (its other
// names, its owner, a mount on it, a folder that takes no new files), the
// bytes are written over the earlier file in place instead.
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
  // socket, or a write-protected file, or the folder refuses the file.
  cannot_create,
  // Writing, flushing or renaming failed. A replacement by rename leaves
  // the earlier file as it was, unless only the flush of the folder failed;
  // a write in place may have changed it.
  cannot_write,
};

struct save_result {
  save_status status = save_status::ok;
  // Why the save failed, in the system's words; empty on ok.
  std::string reason{};
};

// Makes the file called name hold exactly bytes, following the rules above.
// An earlier file's permissions are kept; a new file gets those a newly
// created file gets. A symbolic link at name is replaced itself; its target
// is never written.
save_result save_output(const char* name, std::string_view bytes);

}  // namespace dlextract

#endif  // DLEXTRACT_OUTPUT_FILE_H_
