// What fieldmend does with its tables: the dialog on one table, the listing
// of tables, and the renames given on the command line.
//
// Each run writes its output to io.out and reports a failure either there
// (the dialog's, as it always has) or on io.err, flushing io.out first so
// that the two come in order on a terminal. A run says only whether all went
// well: main chooses the exit status and makes the last, checked flush of
// io.out. The table paths belong to the caller.
#ifndef FIELDMEND_RUN_MODES_H_
#define FIELDMEND_RUN_MODES_H_

#include <istream>
#include <span>

#include "common/block_writer.h"
#include "fieldmend/command_line.h"
#include "fieldmend/name_display.h"

namespace fieldmend {

// Standard output, and standard error for the messages of the options,
// with the way each shows field names.
struct run_streams {
  kit::block_writer& out;
  kit::block_writer& err;
  name_display out_names = name_display::as_stored;
  name_display err_names = name_display::as_stored;
};

// Flushes io.out, then lets write put one failure on io.err and flushes it.
template <class Write>
void report(run_streams io, const Write& write) {
  io.out.flush();
  write(io.err);
  io.err.flush();
}

// Opens the table at path for reading and writing, writes the banner, the
// field count and the listing, runs the rename dialog on answers from in and
// saves the renamed name fields when the user asks for it, unless the table
// changed meanwhile. False when the table could not be loaded or saved, or
// the prompts could not be written.
bool run_dialog(const char* path, std::istream& in, run_streams io);

// Writes the banner, then each table's path, field count and listing; a
// table that cannot be listed is reported and passed over. False when any
// table could not be listed.
bool run_listing(std::span<char* const> tables, run_streams io);

// Applies every rename of command to each table, all of them or none, saves
// them unless command.dry_run, and then writes one line per rename. A table
// that cannot be loaded or saved, or refuses a rename, is reported and
// passed over. False when any table was.
// Requires: command.mode is rename.
bool run_renames(const command_line& command, std::span<char* const> tables,
                 run_streams io);

}  // namespace fieldmend

#endif  // FIELDMEND_RUN_MODES_H_
