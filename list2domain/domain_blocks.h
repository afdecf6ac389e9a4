// The text form of a domain list: one CSDGM Enumerated_Domain block per
// entry, its fields printed byte for byte as the readers hand them on.
#ifndef LIST2DOMAIN_DOMAIN_BLOCKS_H_
#define LIST2DOMAIN_DOMAIN_BLOCKS_H_

#include <string_view>

#include "common/block_writer.h"
#include "list2domain/domain_entry.h"

namespace list2domain {

class text_block_writer final : public entry_sink {
 public:
  // Writes to out, ending a unit after each block. A non-empty
  // default_source stands in for every source that is empty or blank
  // (kit::trim_space). Both must outlive this writer.
  explicit text_block_writer(kit::block_writer& out,
                             std::string_view default_source = {})
      : out_(out), default_source_(default_source) {}

  void take(const domain_entry& entry) override;

 private:
  kit::block_writer& out_;
  std::string_view default_source_;
};

}  // namespace list2domain

#endif  // LIST2DOMAIN_DOMAIN_BLOCKS_H_
