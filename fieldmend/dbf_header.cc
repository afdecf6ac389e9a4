#include "fieldmend/dbf_header.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/utf8_io.h"

namespace fieldmend {
namespace {

int byte_at(const char* bytes, int offset) {
  return static_cast<unsigned char>(bytes[offset]);
}

std::int32_t signed_32_at(const char* bytes, int offset) {
  const std::uint32_t value =
      static_cast<std::uint32_t>(byte_at(bytes, offset)) |
      static_cast<std::uint32_t>(byte_at(bytes, offset + 1)) << 8 |
      static_cast<std::uint32_t>(byte_at(bytes, offset + 2)) << 16 |
      static_cast<std::uint32_t>(byte_at(bytes, offset + 3)) << 24;
  return static_cast<std::int32_t>(value);
}

std::string_view name_within(const char* field, int limit) {
  int length = 0;
  while (length < limit && field[length] != '\0')
    ++length;
  return std::string_view(field, static_cast<std::size_t>(length));
}

// What the file at name is, judged before it is opened: a pipe opened for
// reading only waits for a writer, and its first read waits for data.
open_status status_before_open(const std::filesystem::path& name) {
  std::error_code error;
  const auto type = std::filesystem::status(name, error).type();
  if (type == std::filesystem::file_type::directory)
    return open_status::cannot_open;
  if (!error && type != std::filesystem::file_type::regular)
    return open_status::not_a_regular_file;
  return open_status::ok;
}

// Writes before, the path and after.
void write_around(kit::block_writer& to, std::string_view before,
                  std::string_view path, std::string_view after) {
  to.write(before);
  to.write(path);
  to.write(after);
}

void write_allocation_failure(kit::block_writer& to, std::string_view what,
                              long bytes) {
  to.write("Error: could not allocate space for ");
  to.write(what);
  to.write(" (");
  std::array<char, 24> digits;
  const int length = std::snprintf(digits.data(), digits.size(), "%ld", bytes);
  to.write(std::string_view(digits.data(), static_cast<std::size_t>(length)));
  to.write(" bytes)\n");
}

}  // namespace

open_status open_table_file(const char* path, table_access access,
                            std::fstream& file) {
  const std::filesystem::path name = kit::path_from_utf8(path);
  const open_status before = status_before_open(name);
  if (before != open_status::ok)
    return before;
  file.rdbuf()->pubsetbuf(nullptr, 0);
  auto mode = std::ios::in | std::ios::binary;
  if (access == table_access::read_write)
    mode |= std::ios::out;
  file.open(name, mode);
  if (!file.is_open())
    return open_status::cannot_open;
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error))
    return open_status::not_a_regular_file;
  return open_status::ok;
}

header_status read_table_header(std::istream& file, field_table& table) {
  file.seekg(0);
  file.read(table.header.bytes.data(), table_header_size);
  if (file.gcount() != table_header_size)
    return header_status::too_short;
  const char* bytes = table.header.bytes.data();
  table.header_length = byte_at(bytes, 8) + 256 * byte_at(bytes, 9);
  table.area_size = table.header_length - table_header_size;
  table.field_count = table.area_size / descriptor_size;
  table.wide_descriptors =
      byte_at(bytes, 0) == 0x04 || byte_at(bytes, 0) == 0x8C;
  if (table.header_length < table_header_size) {
    return header_status::length_below_32;
  }
  return header_status::ok;
}

descriptor_result load_field_descriptors(std::istream& file,
                                         field_table& table) {
  const auto count = static_cast<std::size_t>(table.field_count);
  const auto size = static_cast<std::size_t>(table.area_size);
  table.descriptors.reset(new (std::nothrow) char*[count]);
  if (table.descriptors == nullptr) {
    return {descriptor_status::pointer_table_failure,
            static_cast<long>(count * sizeof(char*))};
  }
  table.area.reset(new (std::nothrow) char[size]);
  if (table.area == nullptr) {
    return {descriptor_status::area_failure, static_cast<long>(size)};
  }
  // The file stands right behind the table header.
  file.read(table.area.get(), static_cast<std::streamsize>(size));
  // A region that was never read must never be written back.
  if (file.gcount() != static_cast<std::streamsize>(size)) {
    return {descriptor_status::area_short, table.header_length};
  }
  for (std::size_t i = 0; i < count; ++i) {
    table.descriptors[i] = table.area.get() + i * descriptor_size;
  }
  table.terminator_slot = 0;
  while (
      table.terminator_slot < table.field_count &&
      table.descriptors[static_cast<std::size_t>(table.terminator_slot)][0] !=
          '\r') {
    ++table.terminator_slot;
  }
  return {};
}

table_result open_field_table(const char* path, table_access access,
                              std::fstream& file, field_table& table) {
  const open_status opened = open_table_file(path, access, file);
  if (opened == open_status::cannot_open)
    return {table_status::cannot_open};
  if (opened != open_status::ok ||
      read_table_header(file, table) != header_status::ok) {
    return {table_status::not_a_table};
  }
  const descriptor_result loaded = load_field_descriptors(file, table);
  switch (loaded.status) {
    case descriptor_status::ok:
      return {};
    case descriptor_status::area_short:
      return {table_status::ends_inside_header};
    case descriptor_status::pointer_table_failure:
      return {table_status::pointer_table_failure, loaded.requested_bytes};
    case descriptor_status::area_failure:
      return {table_status::area_failure, loaded.requested_bytes};
  }
  return {};
}

void write_table_failure(kit::block_writer& to, std::string_view path,
                         const table_result& result) {
  switch (result.status) {
    case table_status::cannot_open:
      return write_around(to, "Error: could not open input file ", path, "\n");
    case table_status::not_a_table:
      return write_around(to, "Error: input file ", path,
                          " is not a DBF table\n");
    case table_status::ends_inside_header:
      return write_around(to, "Error: input file ", path,
                          " ends inside its header region\n");
    case table_status::pointer_table_failure:
      return write_allocation_failure(to, "field name pointers",
                                      result.requested_bytes);
    case table_status::area_failure:
      return write_allocation_failure(to, "field header info",
                                      result.requested_bytes);
    case table_status::ok:
      return;
  }
}

void write_save_failure(kit::block_writer& to, std::string_view path) {
  write_around(to, "Error: could not save the field names in ", path, "\n");
}

void write_field_listing(const field_table& table, kit::block_writer& out) {
  for (int i = 0; i < table.field_count; ++i) {
    const char* descriptor = table.descriptors[static_cast<std::size_t>(i)];
    const std::string_view name = name_within(descriptor, max_name_length);
    std::array<char, 32> number;
    int length = std::snprintf(number.data(), number.size(), "%d: ", i);
    out.write(
        std::string_view(number.data(), static_cast<std::size_t>(length)));
    for (std::size_t pad = name.size(); pad < max_name_length; ++pad) {
      out.write(' ');
    }
    out.write(name);
    out.write(' ');
    out.write(descriptor[11]);
    std::array<char, 48> numbers;
    length = std::snprintf(numbers.data(), numbers.size(), " %4d %2d %2d\n",
                           static_cast<int>(signed_32_at(descriptor, 12)),
                           byte_at(descriptor, 16), byte_at(descriptor, 17));
    out.write(
        std::string_view(numbers.data(), static_cast<std::size_t>(length)));
  }
}

std::string_view current_name(const field_table& table, int i) {
  return name_within(table.descriptors[static_cast<std::size_t>(i)],
                     name_field_size);
}

field_access rename_access(const field_table& table, int i) {
  if (table.wide_descriptors)
    return field_access::wide_descriptors;
  if (i >= table.terminator_slot)
    return field_access::behind_terminator;
  return field_access::renamable;
}

void set_field_name(field_table& table, int i, std::string_view name) {
  char* field = table.descriptors[static_cast<std::size_t>(i)];
  for (std::size_t k = 0; k < name_field_size; ++k) {
    field[k] = k < name.size() ? name[k] : '\0';
  }
  table.renamed.set(static_cast<std::size_t>(i));
}

bool save_header_region(std::ostream& file, const field_table& table) {
  file.clear();
  for (int i = 0; i < table.field_count; ++i) {
    if (!table.renamed.test(static_cast<std::size_t>(i)))
      continue;
    file.seekp(table_header_size + std::streamoff{descriptor_size} * i);
    file.write(table.descriptors[static_cast<std::size_t>(i)], name_field_size);
    // A write that failed is not tried again: what the file holds is then
    // unknown, and the caller reports the save as failed.
    if (file.fail())
      return false;
  }
  file.flush();
  return !file.fail();
}

}  // namespace fieldmend
