// Test-only: a table file in memory behind the interface of the real one,
// whose reads, writes and flushes can be made to fail one by one, and which
// can be changed between two calls as another program would change it.
#ifndef TESTS_SUPPORT_MEMORY_TABLE_H_
#define TESTS_SUPPORT_MEMORY_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fieldmend/table_file.h"

namespace fieldmend::testing {

class memory_table final : public table_storage {
 public:
  explicit memory_table(std::string initial = {}) : bytes(std::move(initial)) {}

  std::string bytes;    // the file
  bool at_path = true;  // what still_at_path answers
  // The calls that fail, counted from 1 for each kind of call.
  std::set<int> failing_reads;
  std::set<int> failing_writes;
  std::set<int> failing_flushes;
  // How many bytes a failing write puts into the file before it fails.
  std::size_t written_before_failure = 0;
  int reads = 0;
  int writes = 0;
  int flushes = 0;
  // Where each write went: its offset and size.
  std::vector<std::pair<std::int64_t, std::size_t>> written;
  // Runs before every call, with the call's kind ('r', 'w', 'f' or 'p' for
  // the path) and its number among its kind.
  std::function<void(memory_table&, char, int)> before_call;

  read_result read_at(std::int64_t offset, char* out,
                      std::size_t size) override {
    call('r', ++reads);
    if (failing_reads.count(reads) != 0)
      return {0, true};
    const auto at = static_cast<std::size_t>(offset);
    if (at >= bytes.size())
      return {};
    return {bytes.copy(out, size, at), false};
  }

  bool write_at(std::int64_t offset, const char* in,
                std::size_t size) override {
    call('w', ++writes);
    written.emplace_back(offset, size);
    const bool fails = failing_writes.count(writes) != 0;
    const std::size_t count =
        fails && written_before_failure < size ? written_before_failure : size;
    const auto at = static_cast<std::size_t>(offset);
    if (bytes.size() < at + count)
      bytes.resize(at + count, '\0');
    bytes.replace(at, count, in, count);
    return !fails;
  }

  bool flush() override {
    call('f', ++flushes);
    return failing_flushes.count(flushes) == 0;
  }

  bool still_at_path() override {
    call('p', 0);
    return at_path;
  }

 private:
  void call(char kind, int number) {
    if (before_call)
      before_call(*this, kind, number);
  }
};

}  // namespace fieldmend::testing

#endif  // TESTS_SUPPORT_MEMORY_TABLE_H_
