// The version every program of the kit reports, set by the build from the
// project's own version so that the programs, the packages and the manual
// pages cannot disagree.
#ifndef COMMON_KIT_VERSION_H_
#define COMMON_KIT_VERSION_H_

#include <string_view>

#include "common/block_writer.h"

namespace kit {

// The kit's version, "X.Y.Z".
std::string_view kit_version();

// Writes the one line --version prints: "PROGRAM (csdgm-kit) X.Y.Z".
// Requires: own_name is the program's own name, not argv[0], so that the
// line is the same however the program was started.
void write_version(block_writer& out, std::string_view own_name);

}  // namespace kit

#endif  // COMMON_KIT_VERSION_H_
