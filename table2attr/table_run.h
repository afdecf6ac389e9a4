// One run of table2attr: the table read, its fields' values gathered, the
// code lists laid against them, and the description written. Nothing goes
// to the output until the whole table has been read, so a run that fails
// writes nothing there.
#ifndef TABLE2ATTR_TABLE_RUN_H_
#define TABLE2ATTR_TABLE_RUN_H_

#include <string_view>

#include "common/block_writer.h"
#include "common/terminal_text.h"
#include "table2attr/command_line.h"

namespace table2attr {

struct run_streams {
  kit::block_writer& out;
  kit::block_writer& err;
  kit::text_display out_display;
  kit::text_display err_display;
};

// The entity's label: path without its folder and its extension.
std::string_view entity_label(std::string_view path);

// Describes the table command names; false after a failure, which has been
// reported on io.err.
// Requires: command.action is run.
bool describe_table(const command_line& command, run_streams io);

}  // namespace table2attr

#endif  // TABLE2ATTR_TABLE_RUN_H_
