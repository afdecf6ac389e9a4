/*
 * Supplies the version from KIT_VERSION, a string literal set by the build, and writes the line
 * that names program and kit.
 */
#include "common/kit_version.h"

#ifndef KIT_VERSION
#error "the build defines KIT_VERSION"
#endif

namespace kit {

std::string_view kit_version() { return KIT_VERSION; }

void write_version(block_writer& out, std::string_view own_name) {
  out.write(own_name);
  out.write(" (csdgm-kit) ");
  out.write(kit_version());
  out.write('\n');
}

}  // namespace kit
