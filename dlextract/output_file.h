// The output file: named after the input path, written only once the
// extraction is complete.
//
// The extracted bytes stay owned by the caller; these operations only pass
// them to the file. The output is written into a new temporary file beside
// the output name ("page.html.out.unfinished-" and six random characters)
// and renamed over it only when every byte is in, so the name always holds
// either the earlier file or the whole new result.
#ifndef DLEXTRACT_OUTPUT_FILE_H_
#define DLEXTRACT_OUTPUT_FILE_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace dlextract {

// Returns the input path followed by ".out", for a path of any length.
std::string output_name(std::string_view input_path);

// Writes bytes to file and closes it; the file is closed on every path.
// Returns false when the write or the close failed.
// Requires: file open for binary writing.
bool write_and_close(std::FILE* file, std::string_view bytes);

enum class save_status {
  ok,
  refused,        // the name holds a directory, FIFO or device: left alone
  cannot_create,  // no temporary file, or the name is write-protected
  cannot_write,   // writing, closing or renaming failed; temporary removed
};

// Replaces whatever regular file or symbolic link is called name with a new
// file holding exactly bytes, with the permissions a newly created file
// gets. A symbolic link is replaced itself; its target is never written.
// On every status but ok, the file called name is as it was.
save_status save_output(const char* name, std::string_view bytes);

}  // namespace dlextract

#endif  // DLEXTRACT_OUTPUT_FILE_H_
