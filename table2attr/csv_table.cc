/*
 * Streams a CSV file through one buffer: read_csv_table fills it behind the bytes the last piece
 * left over, lets the list2domain reader split off records, and moves the unused tail to the
 * front. The reader hands its records to record_splitter, which trims the cells and passes the
 * first record to the sink as names and the later ones as cells. column_values is a sink that
 * makes one field_values per name and then adds each cell to the one of its column.
 */
#include "table2attr/csv_table.h"

#include <cstring>
#include <memory>
#include <new>

#include "list2domain/csv_list.h"

namespace table2attr {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Hands the first record on as the names, the rest as cells.
class record_splitter final : public list2domain::csv_record_sink {
 public:
  explicit record_splitter(csv_table_sink& sink) : sink_(sink) {}

  void take_record(std::span<const std::string_view> fields) override {
    if (!named_) {
      named_ = true;
      std::vector<std::string> names;
      names.reserve(fields.size());
      for (const std::string_view field : fields)
        names.emplace_back(trim_blanks(field));
      columns_ = names.size();
      sink_.take_names(names);
      return;
    }
    // The vector is refilled for the next record, so a sink that keeps cells must copy them during
    // the call.
    cells_.clear();
    for (std::size_t k = 0; k < fields.size() && k < columns_; ++k)
      cells_.push_back(trim_blanks(fields[k]));
    sink_.take_cells(cells_);
  }

  bool named() const { return named_; }

 private:
  csv_table_sink& sink_;
  bool named_ = false;
  std::size_t columns_ = 0;
  std::vector<std::string_view> cells_;
};

// A buffer of size bytes and the NUL behind them, or null.
std::unique_ptr<char[]> buffer_of(std::size_t size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[size + 1]);
}

}  // namespace

std::string_view trim_blanks(std::string_view cell) {
  while (!cell.empty() && is_blank(cell.front()))
    cell.remove_prefix(1);
  while (!cell.empty() && is_blank(cell.back()))
    cell.remove_suffix(1);
  return cell;
}

csv_table_result read_csv_table(fieldmend::table_storage& file, char line_break,
                                csv_table_sink& sink, std::size_t piece_size) {
  std::size_t capacity = piece_size;
  std::unique_ptr<char[]> buffer = buffer_of(capacity);
  if (buffer == nullptr)
    return {csv_status::no_memory};
  list2domain::csv_record_reader reader(line_break);
  record_splitter splitter(sink);
  std::size_t held = 0;  // bytes of a record the last piece left
  std::int64_t offset = 0;
  while (!reader.ended()) {
    // A full buffer must grow before the read: a read of zero bytes could not come up short, so
    // last would stay false.
    if (held == capacity) {
      // One record fills the buffer: it grows with the record alone.
      std::unique_ptr<char[]> larger = buffer_of(2 * capacity);
      if (larger == nullptr)
        return {csv_status::no_memory};
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const fieldmend::read_result read =
        file.read_at(offset, buffer.get() + held, capacity - held);
    if (read.failed)
      return {csv_status::read_failed};
    offset += static_cast<std::int64_t>(read.count);
    // The storage reads short only where the file ends.
    const bool last = read.count < capacity - held;
    // A file that ends exactly where the buffer does takes one more read, which returns 0 bytes
    // and so sets last.
    const std::size_t size = held + read.count;
    buffer[size] = '\0';
    const std::size_t used = reader.read(buffer.get(), size, last, splitter);
    // If 5 of 8 bytes are used, the 3 left move to the front and the next read goes in behind
    // them. The two ranges may overlap, hence memmove.
    held = size - used;
    std::memmove(buffer.get(), buffer.get() + used, held);
  }
  // Checked before the header, so that a quote left open in the first record is reported as such
  // and not as no_header.
  if (reader.unclosed_line() != 0)
    return {csv_status::unclosed_quote, reader.unclosed_line()};
  if (!splitter.named())
    return {csv_status::no_header};
  return {};
}

void column_values::take_names(const std::vector<std::string>& names) {
  names_ = names;
  values_.clear();
  values_.reserve(names.size());
  for (const std::string& name : names)
    values_.push_back(make_(name));
}

void column_values::take_cells(std::span<const std::string_view> cells) {
  // record_splitter hands on no more cells than there were names, which keeps k within values_.
  for (std::size_t k = 0; k < cells.size(); ++k)
    values_[k].add(cells[k]);
}

}  // namespace table2attr
