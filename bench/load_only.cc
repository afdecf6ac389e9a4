// Loads a file into a whole-file text buffer as the programs do, and ends:
// the cost of the load alone, for setting a program's time against.
//
//   load_only file
#include <cstdio>

#include "common/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: load_only file\n", stderr);
    return 2;
  }
  const kit::whole_file input = kit::read_whole_file(argv[1]);
  return input.status == kit::load_status::ok ? 0 : 1;
}
