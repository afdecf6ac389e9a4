// One entry of a domain list, as every reader of list2domain hands it on.
//
// The readers (the delimiter scan and the CSV reader) find the entries; the
// writers (text blocks and XML elements) print them. The fields are views
// into the caller's text buffer, valid only during the call that hands them
// over: a reader may cut or rewrite the buffer after that.
#ifndef LIST2DOMAIN_DOMAIN_ENTRY_H_
#define LIST2DOMAIN_DOMAIN_ENTRY_H_

#include <cstddef>
#include <string_view>

namespace list2domain {

struct domain_entry {
  std::string_view value;
  std::string_view definition;  // empty when absent
  std::string_view source;      // empty when absent
  // The line of the input on which the entry begins, counted from 1.
  std::size_t line = 1;
};

// Takes the entries of a list, in their order.
class entry_sink {
 public:
  virtual void take(const domain_entry& entry) = 0;

 protected:
  ~entry_sink() = default;
};

// Passes on every entry but the first: a list whose first row names its
// columns.
class header_skipper final : public entry_sink {
 public:
  // Requires: next outlives this skipper.
  explicit header_skipper(entry_sink& next) : next_(next) {}

  void take(const domain_entry& entry) override {
    if (seen_first_) {
      next_.take(entry);
    }
    seen_first_ = true;
  }

 private:
  entry_sink& next_;
  bool seen_first_ = false;
};

}  // namespace list2domain

#endif  // LIST2DOMAIN_DOMAIN_ENTRY_H_
