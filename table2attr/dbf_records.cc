/*
 * Turns a loaded DBF header region into a list of fields with their offsets, and walks the records
 * behind it. read_layout comes first: read_records takes the start, length and count of the
 * records from its result, and field_text and field_integer find their bytes by the offsets it
 * computes. read_records reads blocks into one reused buffer and gives the sink pointers to the
 * live records, which hold only until the next block is read. record_values is the sink that
 * passes each block on to the fields not yet settled.
 */
#include "table2attr/dbf_records.h"

#include <algorithm>
#include <memory>
#include <new>

namespace table2attr {
namespace {

// Blocks of about this many bytes; a record longer than that is read
// alone.
constexpr std::size_t block_bytes = std::size_t{1} << 15;

// dBASE level 7: a 68-byte table header, then descriptors of 48 bytes with
// a 32-byte name.
constexpr std::size_t wide_area_start = 68 - fieldmend::table_header_size;
constexpr std::size_t wide_descriptor_size = 48;
constexpr std::size_t wide_name_size = 32;

// Goes through unsigned char because a plain char may be signed: 0xFF would then widen to a number
// with all its upper bits set and spoil the sums of shifted bytes.
unsigned byte_at(const char* bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// A name that fills all size bytes has no NUL; find then returns the end and the whole field is
// the name.
std::string name_in(const char* bytes, std::size_t size) {
  return std::string(bytes, std::find(bytes, bytes + size, '\0'));
}

// Only a length of four makes an integer, because field_integer reads four bytes whatever the
// field's length.
field_kind kind_of(char type, std::size_t length, bool wide) {
  switch (type) {
    case 'C':
      return field_kind::text;
    case 'N':
    case 'F':
      return field_kind::number;
    case 'D':
      return field_kind::date;
    case 'L':
      return field_kind::logical;
    case 'I':
      // Level 7 stores its integers in another byte order and sign.
      return length == 4 && !wide ? field_kind::integer : field_kind::other;
    default:
      return field_kind::other;
  }
}

}  // namespace

std::optional<dbf_layout> read_layout(const fieldmend::field_table& table) {
  dbf_layout layout;
  const char* header = table.header.bytes.data();
  layout.first_record = table.header_length;
  // The header's numbers have their low byte first: 0x48 and 0x01 would give 328.
  layout.record_length = byte_at(header, 10) | byte_at(header, 11) << 8;
  layout.record_count = byte_at(header, 4) | byte_at(header, 5) << 8 |
                        byte_at(header, 6) << 16 |
                        static_cast<std::uint32_t>(byte_at(header, 7)) << 24;
  // type_at: the offset of the type byte, which the length and the
  // decimal count follow at length_at.
  const auto add = [&](const char* descriptor, std::size_t name_size,
                       std::size_t type_at, std::size_t length_at, bool wide) {
    dbf_field field;
    field.name = name_in(descriptor, name_size);
    field.type = descriptor[type_at];
    field.length = byte_at(descriptor, length_at);
    field.decimals = static_cast<int>(byte_at(descriptor, length_at + 1));
    field.kind = kind_of(field.type, field.length, wide);
    layout.fields.push_back(std::move(field));
  };
  const char* area = table.area.get();
  const auto area_size = static_cast<std::size_t>(table.area_size);
  if (table.wide_descriptors) {
    // Offsets here count from the start of area, which lies table_header_size bytes into the file.
    // The size is tested before the byte at that offset is read, so a region without a terminator
    // is not read past its end.
    for (std::size_t at = wide_area_start;
         at + wide_descriptor_size <= area_size && area[at] != '\r';
         at += wide_descriptor_size) {
      // The type byte follows the name at 32, with the length at 33 and the decimal count at 34.
      add(area + at, wide_name_size, wide_name_size, wide_name_size + 1, true);
    }
  } else {
    for (int i = 0; i < table.terminator_slot; ++i) {
      const char* descriptor = table.descriptors[static_cast<std::size_t>(i)];
      add(descriptor, fieldmend::name_field_size, 11, 16, false);
    }
  }
  // Fields of 20, 12 and 4 bytes get the offsets 1, 21 and 33, and leave offset at 37.
  std::size_t offset = 1;  // behind the deletion flag
  for (dbf_field& field : layout.fields) {
    field.offset = offset;
    offset += field.length;
  }
  // offset is now the flag plus all the lengths: a single field of 20 bytes needs a record of 21.
  // A record longer than its fields is accepted.
  if (offset > layout.record_length && !layout.fields.empty())
    return std::nullopt;
  return layout;
}

std::string_view field_text(const char* record, const dbf_field& field) {
  return trim_dbf_bytes(record + field.offset, field.length);
}

std::optional<std::int32_t> field_integer(const char* record,
                                          const dbf_field& field) {
  const char* bytes = record + field.offset;
  const std::uint32_t value =
      byte_at(bytes, 0) | byte_at(bytes, 1) << 8 | byte_at(bytes, 2) << 16 |
      static_cast<std::uint32_t>(byte_at(bytes, 3)) << 24;
  if (value == 0)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

records_status read_records(fieldmend::table_storage& file,
                            const dbf_layout& layout, record_sink& sink) {
  const std::size_t size = layout.record_length;
  // A size of zero must not reach the division below.
  if (size == 0 || layout.record_count == 0)
    return records_status::ok;
  // Records of 7 bytes come 4681 to a block; one of 40000 bytes would give 0, which is raised to
  // 1.
  const std::size_t per_block = std::max<std::size_t>(1, block_bytes / size);
  const std::unique_ptr<char[]> block(
      new (std::nothrow) char[per_block * size]);
  if (block == nullptr)
    return records_status::no_memory;
  std::vector<const char*> live;
  live.reserve(per_block);
  std::uint64_t left = layout.record_count;
  std::int64_t offset = layout.first_record;
  while (left > 0) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, per_block));
    const fieldmend::read_result read =
        file.read_at(offset, block.get(), count * size);
    if (read.failed)
      return records_status::read_failed;
    // A record the file cuts short is no record it holds.
    const std::size_t whole = read.count / size;
    live.clear();
    for (std::size_t k = 0; k < whole; ++k) {
      const char* record = block.get() + k * size;
      if (record[0] != '*')
        live.push_back(record);
    }
    // live can be empty, when the whole block is deleted or the file ends before it.
    sink.take_records(live);
    // Fewer whole records than asked for means that the file ends here; the header's higher count
    // is not an error.
    if (whole < count)
      break;
    left -= count;
    offset += static_cast<std::int64_t>(count * size);
  }
  return records_status::ok;
}

record_values::record_values(const dbf_layout& layout,
                             std::vector<field_values>& values)
    : layout_(layout), values_(values) {}

void record_values::take_records(std::span<const char* const> records) {
  // Goes field by field over the whole block, so settled is asked once per field and block, not
  // once per record.
  for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
    if (!values_[i].settled()) {
      values_[i].add_dbf_values(records, layout_.fields[i].offset,
                                layout_.fields[i].length);
    }
  }
}

}  // namespace table2attr
