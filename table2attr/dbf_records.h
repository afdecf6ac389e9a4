// The records of a DBF table, read a block at a time behind the header
// region that fieldmend's reader loads: where each field lies in a record,
// how its bytes become a value, and the walk over the records that the
// header counts and the file holds.
#ifndef TABLE2ATTR_DBF_RECORDS_H_
#define TABLE2ATTR_DBF_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fieldmend/dbf_header.h"
#include "fieldmend/table_file.h"
#include "table2attr/field_values.h"

namespace table2attr {

struct dbf_field {
  std::string name;  // up to the first NUL of the name field
  char type = 'C';
  std::size_t offset = 0;  // in the record, behind the deletion flag
  std::size_t length = 0;
  int decimals = 0;
  field_kind kind = field_kind::other;
};

struct dbf_layout {
  std::vector<dbf_field> fields;
  std::int64_t first_record = 0;  // the header length
  std::size_t record_length = 0;
  std::uint32_t record_count = 0;  // as the header counts them
};

// The fields and records of a loaded header region: the descriptors before
// the terminator (or, for the 48-byte descriptors of dBASE level 7, those
// that fit the region), laid end to end behind the deletion flag. Nullopt
// when the fields do not fit in the record length: no table's header.
std::optional<dbf_layout> read_layout(const fieldmend::field_table& table);

// A field's value in a record: its bytes without the blanks and NUL bytes
// at both ends.
std::string_view field_text(const char* record, const dbf_field& field);

// The decoded value of an integer field of four bytes, little-endian;
// nullopt for four NUL bytes, which is a blank.
std::optional<std::int32_t> field_integer(const char* record,
                                          const dbf_field& field);

// Takes the records that are not deleted, a block at a time.
class record_sink {
 public:
  // Each record: record_length bytes, the deletion flag first.
  virtual void take_records(std::span<const char* const> records) = 0;

 protected:
  ~record_sink() = default;
};

enum class records_status { ok, read_failed, no_memory };

// Reads the records the header counts, as far as the file holds whole
// ones, in blocks, and hands each that is not deleted (flag '*') to sink.
records_status read_records(fieldmend::table_storage& file,
                            const dbf_layout& layout, record_sink& sink);

// Feeds the records' values to the field_values of their fields.
class record_values final : public record_sink {
 public:
  // values: one per field of layout, in order; both must outlive this.
  record_values(const dbf_layout& layout, std::vector<field_values>& values);
  void take_records(std::span<const char* const> records) override;

 private:
  const dbf_layout& layout_;
  std::vector<field_values>& values_;
};

}  // namespace table2attr

#endif  // TABLE2ATTR_DBF_RECORDS_H_
