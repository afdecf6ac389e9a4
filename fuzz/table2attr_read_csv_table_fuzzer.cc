// Drives the CSV path of table2attr over arbitrary bytes: the table read in
// pieces of a size the first byte chooses, and again in one piece. However
// the pieces cut the text, the names, the cells and the outcome must be the
// same, and every cell must be trimmed of its blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fieldmend/table_file.h"
#include "table2attr/csv_table.h"

namespace {

class bytes_file final : public fieldmend::table_storage {
 public:
  bytes_file(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  fieldmend::read_result read_at(std::int64_t offset, char* out,
                                 std::size_t size) override {
    const auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at >= size_)
      return {};
    const std::size_t count = size < size_ - at ? size : size_ - at;
    std::memcpy(out, data_ + at, count);
    return {count, false};
  }
  bool write_at(std::int64_t, const char*, std::size_t) override {
    std::abort();
  }
  bool flush() override { return true; }
  bool still_at_path() override { return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

bool blank_at_an_end(std::string_view cell) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !cell.empty() && (blank(cell.front()) || blank(cell.back()));
}

struct table_seen final : public table2attr::csv_table_sink {
  void take_names(const std::vector<std::string>& taken) override {
    for (const std::string& name : taken) {
      if (blank_at_an_end(name))
        std::abort();
    }
    names = taken;
  }
  void take_cells(std::span<const std::string_view> cells) override {
    if (cells.size() > names.size())
      std::abort();
    std::vector<std::string> record;
    for (const std::string_view cell : cells) {
      if (blank_at_an_end(cell) || cell.find('\n') != std::string_view::npos)
        std::abort();
      record.emplace_back(cell);
    }
    records.push_back(std::move(record));
  }
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> records;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  const std::size_t piece = 1 + data[0] % 64;
  bytes_file file(data + 1, size - 1);
  table_seen in_pieces;
  table_seen whole;
  const table2attr::csv_table_result first =
      table2attr::read_csv_table(file, ' ', in_pieces, piece);
  const table2attr::csv_table_result second =
      table2attr::read_csv_table(file, ' ', whole, size + 1);
  if (first.status != second.status || first.open_line != second.open_line ||
      in_pieces.names != whole.names || in_pieces.records != whole.records) {
    std::abort();
  }
  return 0;
}
