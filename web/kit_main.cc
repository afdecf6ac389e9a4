// The web page's single entry: every program of the kit linked into one
// module, each main renamed after its program, and this main choosing among
// them by argument zero, which is the program's own name there.
#include <cstdio>
#include <cstring>

#define KIT_PROGRAM(name) int name##_main(int argc, char** argv);
#include "kit_programs.inc"
#undef KIT_PROGRAM

namespace {

struct program_entry {
  const char* name;
  int (*main)(int argc, char** argv);
};

constexpr program_entry programs[] = {
#define KIT_PROGRAM(name) {#name, name##_main},
#include "kit_programs.inc"
#undef KIT_PROGRAM
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) {
    for (const program_entry& program : programs) {
      if (std::strcmp(argv[0], program.name) == 0)
        return program.main(argc, argv);
    }
  }
  std::fputs("csdgm-kit: no such program\n", stderr);
  return 2;
}
