// Keeping descriptors 0, 1 and 2 taken before any file is opened.
//
// A program started with a standard stream closed would otherwise get that
// descriptor back from its first open: a table opened as descriptor 1 would
// receive the program's own output, one opened as descriptor 0 would answer
// its own dialog.
#ifndef COMMON_STANDARD_STREAMS_H_
#define COMMON_STANDARD_STREAMS_H_

namespace kit {

// Opens the null device on each of the three standard descriptors that is
// closed. False when one of them could not be filled; the caller must then
// open no file.
// Requires: called first in main, before any file or stream is opened.
bool reserve_standard_streams();

}  // namespace kit

#endif  // COMMON_STANDARD_STREAMS_H_
