// Feeds a random table and a random answer script to fieldmend's operations,
// in memory, and checks that a save rewrites nothing but name fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "common/block_writer.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/rename_dialog.h"

namespace {

// The first two bytes give the length of the table; the rest is answers.
struct split_input {
  std::string table;
  std::string answers;
};

split_input split(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return {};
  const std::size_t wanted = data[0] | static_cast<std::size_t>(data[1]) << 8;
  const std::size_t length = wanted < size - 2 ? wanted : size - 2;
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  return {std::string(bytes, length),
          std::string(bytes + length, size - 2 - length)};
}

bool in_some_name_field(std::size_t offset, int field_count) {
  if (offset < 32)
    return false;
  const std::size_t field = (offset - 32) / 32;
  return field < static_cast<std::size_t>(field_count) &&
         (offset - 32) % 32 < 11;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const split_input input = split(data, size);
  std::stringstream file(input.table,
                         std::ios::in | std::ios::out | std::ios::binary);
  fieldmend::field_table table;
  if (fieldmend::read_table_header(file, table) !=
      fieldmend::header_status::ok) {
    return 0;
  }
  if (fieldmend::load_field_descriptors(file, table).status !=
      fieldmend::load_status::ok) {
    return 0;
  }
  std::string output;
  kit::block_writer out(&output);
  fieldmend::print_field_listing(table, out);
  std::istringstream answers(input.answers);
  const auto outcome = fieldmend::run_rename_dialog(table, answers, out);
  out.flush();
  if (outcome != fieldmend::dialog_outcome::save_requested)
    return 0;
  if (!fieldmend::save_header_region(file, table))
    std::abort();

  const std::string after = file.str();
  if (after.size() != input.table.size())
    std::abort();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != input.table[i] &&
        !in_some_name_field(i, table.field_count)) {
      std::abort();
    }
  }
  return 0;
}
