/*
 * Loads a code list into memory by lending list2domain's readers a sink that trims and stores each
 * entry. The file name decides between the CSV reader and the tab-delimited one, and a CSV text is
 * checked for an open quote before any entry is stored.
 */
#include "table2attr/code_list.h"

#include <string>

#include "common/case_compare.h"
#include "common/xml_text.h"
#include "list2domain/csv_list.h"
#include "list2domain/domain_entry.h"
#include "list2domain/domain_list.h"

namespace table2attr {
namespace {

class list_filler final : public list2domain::entry_sink {
 public:
  explicit list_filler(code_list& list) : list_(list) {}

  void take(const list2domain::domain_entry& entry) override {
    // Copies the fields, because the entry's views lie in the text, which load_code_list gives up
    // on return.
    enumerated_value value{std::string(kit::trim_space(entry.value)),
                           std::string(kit::trim_space(entry.definition)),
                           std::string(kit::trim_space(entry.source))};
    // Must come before the move, which takes the string away.
    list_.values.insert(value.value);
    list_.entries.push_back(std::move(value));
  }

 private:
  code_list& list_;
};

}  // namespace

bool names_csv(std::string_view path) {
  // Without the length check, size() - 4 would wrap around for a shorter path and substr would
  // throw.
  return path.size() >= 4 &&
         kit::equal_ignore_case(path.substr(path.size() - 4), ".csv");
}

void read_code_list(char* text, bool csv, char line_break, code_list& list) {
  list_filler filler(list);
  if (csv) {
    list2domain::read_csv_list(text, {.columns = {}, .line_break = line_break},
                               filler);
  } else {
    list2domain::read_domain_list(text, '\t', filler);
  }
}

code_list_result load_code_list(char line_break, code_list& list) {
  kit::whole_file file = kit::read_whole_file(list.path.c_str());
  if (file.status == kit::load_status::empty)
    return {};
  if (file.status != kit::load_status::ok)
    return {file.status};
  const bool csv = names_csv(list.path);
  if (csv) {
    // Checked before reading, so that a list with an open quote adds no entries.
    const std::size_t open_line =
        list2domain::find_unclosed_quote(file.text.get());
    if (open_line != 0)
      return {kit::load_status::ok, open_line};
  }
  read_code_list(file.text.get(), csv, line_break, list);
  return {};
}

}  // namespace table2attr
