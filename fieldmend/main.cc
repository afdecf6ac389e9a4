// fieldmend: lists the fields of a DBF table, lets the user rename them in a
// console dialog, and on request rewrites the table's header region in place.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "common/block_writer.h"
#include "common/standard_streams.h"
#include "common/utf8_io.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/rename_dialog.h"

namespace {

int finish(kit::block_writer& out, int status) {
  if (!out.flush()) {
    std::fputs(kit::write_failure_message.data(), stderr);
    return 1;
  }
  return status;
}

int refuse(kit::block_writer& out, const char* before, const char* path,
           const char* after) {
  out.write(before);
  out.write(path);
  out.write(after);
  return finish(out, 1);
}

int refuse_allocation(kit::block_writer& out, const char* what, long bytes) {
  finish(out, 1);
  std::fprintf(stderr, "Error: could not allocate space for %s (%ld bytes)\n",
               what, bytes);
  return 1;
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
  if (!kit::reserve_standard_streams())
    return 1;
  using namespace fieldmend;
  kit::utf8_arguments arguments(raw_argc, raw_argv);
  const int argc = arguments.argc();
  char** argv = arguments.argv();
  kit::block_writer out(stdout);
  if (argc < 2) {
    print_usage(out, argc > 0 && argv[0] != nullptr ? argv[0] : "fieldmend");
    return finish(out, 0);
  }
  const char* path = argv[1];
  std::fstream file;
  const open_status opened =
      open_table_file(path, table_access::read_write, file);
  if (opened == open_status::cannot_open) {
    return refuse(out, "Error: could not open input file ", path, "\n");
  }
  field_table table;
  if (opened != open_status::ok ||
      read_table_header(file, table) != header_status::ok) {
    return refuse(out, "Error: input file ", path, " is not a DBF table\n");
  }
  const load_result loaded = load_field_descriptors(file, table);
  if (loaded.status == load_status::area_short) {
    return refuse(out, "Error: input file ", path,
                  " ends inside its header region\n");
  }
  print_banner(out);
  print_field_count(out, table.field_count);
  if (loaded.status == load_status::pointer_table_failure) {
    return refuse_allocation(out, "field name pointers",
                             loaded.requested_bytes);
  }
  if (loaded.status == load_status::area_failure) {
    return refuse_allocation(out, "field header info", loaded.requested_bytes);
  }
  print_field_listing(table, out);
  const dialog_outcome outcome = run_rename_dialog(table, std::cin, out);
  if (outcome == dialog_outcome::output_failed)
    return finish(out, 1);
  if (outcome == dialog_outcome::save_requested) {
    const bool saved = save_header_region(file, table);
    file.close();
    if (!saved || file.fail()) {
      return refuse(out, "Error: could not save the field names in ", path,
                    "\n");
    }
  }
  return finish(out, 0);
}
