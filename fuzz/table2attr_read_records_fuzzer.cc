// Drives the DBF path of table2attr over arbitrary bytes taken as a whole
// table: the header region as fieldmend loads it, the layout, the records
// read in blocks, the values gathered and both forms of the description.
// The first byte is the most distinct values a field may be enumerated
// with. Every record handed on must lie whole inside the file, and every
// value inside its record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/block_writer.h"
#include "common/terminal_text.h"
#include "fieldmend/dbf_header.h"
#include "fieldmend/table_file.h"
#include "table2attr/dbf_records.h"
#include "table2attr/description.h"
#include "table2attr/field_values.h"

namespace {

// Serves the fuzz input as if it were a table on disk. It points into the fuzzer's buffer and
// copies nothing, so the buffer has to outlive it.
class bytes_file final : public fieldmend::table_storage {
 public:
  bytes_file(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  fieldmend::read_result read_at(std::int64_t offset, char* out,
                                 std::size_t size) override {
    const auto at = static_cast<std::size_t>(offset);
    // A negative offset becomes a huge number in the cast, so the signed value is tested too. Past
    // this point at is below size_, which keeps size_ - at from wrapping.
    if (offset < 0 || at >= size_)
      return {};
    // Near the end the read comes back short: with 10 bytes, offset 8 and size 4, count is 2.
    const std::size_t count = size < size_ - at ? size : size_ - at;
    std::memcpy(out, data_ + at, count);
    return {count, false};
  }
  bool write_at(std::int64_t, const char*, std::size_t) override {
    std::abort();  // the records are only ever read
  }
  bool flush() override { return true; }
  bool still_at_path() override { return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Stands between the record reader and record_values: it checks a batch of records, then passes
// the same pointers on to be gathered.
class checked_values final : public table2attr::record_sink {
 public:
  checked_values(const table2attr::dbf_layout& layout,
                 std::vector<table2attr::field_values>& values)
      : layout_(layout), inner_(layout, values) {}

  void take_records(std::span<const char* const> records) override {
    for (const char* record : records) {
      // A star in the first byte marks a deleted DBF record, which the reader must have dropped
      // before this call.
      if (record[0] == '*')
        std::abort();
      for (const table2attr::dbf_field& field : layout_.fields) {
        const std::string_view text = table2attr::field_text(record, field);
        // An empty text is let through, wherever it points. Any other must stay in its own field:
        // with offset 1 and length 5, between record + 1 and record + 6.
        if (!text.empty() && (text.data() < record + field.offset ||
                              text.data() + text.size() >
                                  record + field.offset + field.length)) {
          std::abort();
        }
      }
    }
    inner_.take_records(records);
  }

 private:
  const table2attr::dbf_layout& layout_;
  table2attr::record_values inner_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // Without a first byte there is no limit to read, and size - 1 below would wrap.
  if (size == 0)
    return 0;
  const std::size_t max_values = data[0];
  bytes_file file(data + 1, size - 1);
  fieldmend::field_table table;
  // The header has to be read first, because the descriptors are loaded into the table it filled.
  // A refusal is a proper outcome for arbitrary bytes, so the run just ends.
  if (fieldmend::read_table_header(file, table) !=
          fieldmend::header_status::ok ||
      fieldmend::load_field_descriptors(file, table).status !=
          fieldmend::descriptor_status::ok) {
    return 0;
  }
  const std::optional<table2attr::dbf_layout> layout =
      table2attr::read_layout(table);
  if (!layout)
    return 0;
  std::vector<table2attr::field_values> values;
  // One entry for each field, in layout order; the loop further down pairs values[i] with
  // layout->fields[i].
  for (const table2attr::dbf_field& field : layout->fields)
    values.emplace_back(field.kind, max_values);
  checked_values sink(*layout, values);
  if (table2attr::read_records(file, *layout, sink) !=
      table2attr::records_status::ok) {
    std::abort();  // reads from memory never fail
  }
  table2attr::table_description description;
  description.label = "table";
  for (std::size_t i = 0; i < values.size(); ++i) {
    const table2attr::dbf_field& field = layout->fields[i];
    table2attr::attribute_domains domains =
        values[i].domains(field.kind == table2attr::field_kind::number
                              ? table2attr::decimal_resolution(field.decimals)
                              : std::string());
    // Logical fields are exempt from the limit. With a first byte of 0, a number field must list
    // no values, while a logical field may still list some.
    if (domains.values.size() > max_values &&
        field.kind != table2attr::field_kind::logical) {
      std::abort();
    }
    description.attributes.push_back({field.name, std::move(domains)});
  }
  std::string text;
  std::string xml;
  std::string warnings;
  // The three outputs are compared with nothing; the writers only have to get through whatever
  // names and values the table held.
  kit::block_writer text_out(&text);
  kit::block_writer xml_out(&xml);
  kit::block_writer warnings_out(&warnings);
  table2attr::write_text_description(description, text_out,
                                     kit::text_display::escaped);
  table2attr::write_xml_description(description, "table", xml_out, warnings_out,
                                    kit::text_display::as_stored,
                                    kit::text_display::as_stored);
  text_out.flush();
  xml_out.flush();
  warnings_out.flush();
  return 0;
}
