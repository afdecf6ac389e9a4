#include "fieldmend/dbf_header.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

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

// The file offset of the name field of descriptor i.
std::int64_t name_offset(int i) {
  return table_header_size + std::int64_t{descriptor_size} * i;
}

bool is_renamed(const field_table& table, int i) {
  return table.renamed.test(static_cast<std::size_t>(i));
}

enum class region_state { as_expected, differs, unreadable };

// Reads the header region of file again and compares it with the table as
// loaded, its descriptor area being area: the version byte, the header
// length and every byte of the descriptor area. The date and the record
// count may change as other programs add records.
region_state compare_region(table_storage& file, const field_table& table,
                            const char* area) {
  const auto size = static_cast<std::size_t>(table.header_length);
  const std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
  if (bytes == nullptr)
    return region_state::unreadable;
  const read_result read = file.read_at(0, bytes.get(), size);
  if (read.failed)
    return region_state::unreadable;
  const char* loaded = table.header.bytes.data();
  const bool same = read.count == size && bytes[0] == loaded[0] &&
                    bytes[8] == loaded[8] && bytes[9] == loaded[9] &&
                    std::memcmp(bytes.get() + table_header_size, area,
                                static_cast<std::size_t>(table.area_size)) == 0;
  return same ? region_state::as_expected : region_state::differs;
}

// Writes the name field of each renamed field before field end, and of no
// other, from area (the descriptor area as renamed or as loaded), each in
// a write of its own, so that the bytes between them, which another run of
// the kit may have renamed meanwhile, are never written. Returns the field
// whose write failed, or end when none did.
int write_names(table_storage& file, const field_table& table, const char* area,
                int end) {
  for (int i = 0; i < end; ++i) {
    if (is_renamed(table, i) &&
        !file.write_at(name_offset(i),
                       area + static_cast<std::ptrdiff_t>(i) * descriptor_size,
                       name_field_size)) {
      return i;
    }
  }
  return end;
}

// Writes the loaded name fields of the renamed fields before end back and
// flushes them; false when either failed.
bool put_back(table_storage& file, const field_table& table, int end) {
  return write_names(file, table, table.loaded_area.get(), end) == end &&
         file.flush();
}

}  // namespace

header_status read_table_header(table_storage& file, field_table& table) {
  const read_result read =
      file.read_at(0, table.header.bytes.data(), table_header_size);
  if (read.failed)
    return header_status::read_failed;
  if (read.count != table_header_size)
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

descriptor_result load_field_descriptors(table_storage& file,
                                         field_table& table) {
  const auto count = static_cast<std::size_t>(table.field_count);
  const auto size = static_cast<std::size_t>(table.area_size);
  table.descriptors.reset(new (std::nothrow) char*[count]);
  if (table.descriptors == nullptr) {
    return {descriptor_status::pointer_table_failure,
            static_cast<long>(count * sizeof(char*))};
  }
  table.area.reset(new (std::nothrow) char[size]);
  table.loaded_area.reset(new (std::nothrow) char[size]);
  if (table.area == nullptr || table.loaded_area == nullptr) {
    return {descriptor_status::area_failure, static_cast<long>(size)};
  }
  const read_result read =
      file.read_at(table_header_size, table.area.get(), size);
  if (read.failed)
    return {descriptor_status::read_failed};
  // A region that was never read must never be written back.
  if (read.count != size) {
    return {descriptor_status::area_short, table.header_length};
  }
  if (size > 0)
    std::memcpy(table.loaded_area.get(), table.area.get(), size);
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
                              table_file& file, field_table& table,
                              table_lock lock) {
  const open_status opened = file.open(path, access);
  if (opened == open_status::cannot_open)
    return {table_status::cannot_open};
  if (opened != open_status::ok)
    return {table_status::not_a_table};
  if (lock == table_lock::until_closed && !file.lock())
    return {table_status::locked};
  switch (read_table_header(file, table)) {
    case header_status::ok:
      break;
    case header_status::read_failed:
      return {table_status::read_failed};
    case header_status::too_short:
    case header_status::length_below_32:
      return {table_status::not_a_table};
  }
  const descriptor_result loaded = load_field_descriptors(file, table);
  switch (loaded.status) {
    case descriptor_status::ok:
      return {};
    case descriptor_status::area_short:
      return {table_status::ends_inside_header};
    case descriptor_status::read_failed:
      return {table_status::read_failed};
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
    case table_status::read_failed:
      return write_around(to, "Error: could not read input file ", path, "\n");
    case table_status::locked:
      return write_locked(to, path);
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

void write_locked(kit::block_writer& to, std::string_view path) {
  write_around(to, "Sorry, ", path,
               " is being saved by another program.  Nothing saved.\n");
}

void write_save_failure(kit::block_writer& to, std::string_view path,
                        save_status status) {
  switch (status) {
    case save_status::table_changed:
      return write_around(to, "Sorry, ", path,
                          " changed while it was open.  Nothing saved.\n");
    case save_status::unchanged:
      return write_around(to, "Error: could not save ", path,
                          "; it is unchanged.\n");
    case save_status::maybe_partial:
      return write_around(to, "Error: could not save ", path,
                          "; it may hold some of the new names.\n");
    case save_status::saved:
      return;
  }
}

void write_field_listing(const field_table& table, kit::block_writer& out,
                         name_display display) {
  for (int i = 0; i < table.field_count; ++i) {
    const char* descriptor = table.descriptors[static_cast<std::size_t>(i)];
    const std::string_view name = name_within(descriptor, max_name_length);
    std::array<char, 32> number;
    int length = std::snprintf(number.data(), number.size(), "%d: ", i);
    out.write(
        std::string_view(number.data(), static_cast<std::size_t>(length)));
    write_name_right_aligned(out, name, display);
    out.write(' ');
    // The type byte can steer a terminal as well as a name can.
    write_name(out, std::string_view(descriptor + 11, 1), display);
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

save_status save_header_region(table_storage& file, const field_table& table) {
  if (table.renamed.none())
    return save_status::saved;
  switch (compare_region(file, table, table.loaded_area.get())) {
    case region_state::as_expected:
      break;
    case region_state::differs:
      return save_status::table_changed;
    case region_state::unreadable:
      return save_status::unchanged;
  }
  if (!file.still_at_path())
    return save_status::table_changed;
  const int count = table.field_count;
  const int failed = write_names(file, table, table.area.get(), count);
  if (failed != count || !file.flush()) {
    // Only the names that may have gone out go back, the failed one too.
    const int tried = failed != count ? failed + 1 : count;
    return put_back(file, table, tried) ? save_status::unchanged
                                        : save_status::maybe_partial;
  }
  // Renamed over while the names went out: they went into a file that is no
  // longer the table, perhaps one kept under another name, which gets its
  // names back.
  if (!file.still_at_path()) {
    put_back(file, table, count);
    return save_status::table_changed;
  }
  // Rewritten in place while the names went out: which of the two writes
  // came last cannot be told, so nothing more is written.
  if (compare_region(file, table, table.area.get()) !=
      region_state::as_expected) {
    return save_status::maybe_partial;
  }
  return save_status::saved;
}

}  // namespace fieldmend
