// The output file: named after the input path, written only once the
// extraction is complete.
//
// The extracted bytes stay owned by the caller; these operations only pass
// them to the file. A file that could not be written whole is removed, so no
// truncated result is ever left under the output name.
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
  cannot_create,  // nothing was created or changed
  cannot_write,   // the half-written file has been removed
};

// Replaces the file called name with exactly bytes.
save_status save_output(const char* name, std::string_view bytes);

}  // namespace dlextract

#endif  // DLEXTRACT_OUTPUT_FILE_H_
