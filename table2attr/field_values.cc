#include "table2attr/field_values.h"

#include <array>
#include <string_view>

#include "common/char_class.h"

namespace table2attr {
namespace {

struct truth_value {
  char letter;
  std::string_view meaning;
};

constexpr std::array<truth_value, 5> truth_values = {{
    {'T', "True"},
    {'Y', "True"},
    {'F', "False"},
    {'N', "False"},
    {'?', "Not set"},
}};

bool is_date(std::string_view value) {
  if (value.size() != 8)
    return false;
  for (const char c : value) {
    if (!kit::is_digit(c))
      return false;
  }
  return true;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What a logical field's value stands for: its letter upper-cased, or
// nothing for a value that is no truth value.
std::optional<std::size_t> truth_index(std::string_view value) {
  if (value.size() != 1)
    return std::nullopt;
  for (std::size_t k = 0; k < truth_values.size(); ++k) {
    if (truth_values[k].letter == upper(value[0]))
      return k;
  }
  return std::nullopt;
}

}  // namespace

std::string decimal_resolution(int decimals) {
  if (decimals <= 0)
    return "1";
  std::string text = "0.";
  text.append(static_cast<std::size_t>(decimals - 1), '0');
  text += '1';
  return text;
}

number_bound& number_bound::operator=(const number_bound& other) {
  if (this != &other)
    set(other.text_);
  return *this;
}

void number_bound::set(std::string_view text) {
  text_.assign(text);
  number_ = *read_decimal(text_);
}

field_values::field_values(field_kind kind, std::size_t max_values,
                           const code_list* list)
    : kind_(kind), max_values_(max_values), list_(list) {}

void field_values::add(std::string_view value) {
  if (value.empty())
    return;
  if (list_ != nullptr) {
    std::string normal(value);
    if (kind_ == field_kind::logical && value.size() == 1)
      normal[0] = upper(normal[0]);
    has_value_ = true;
    if (!list_->values.contains(normal))
      unlisted_.insert(std::move(normal));
    return;
  }
  switch (kind_) {
    case field_kind::text:
      has_value_ = true;
      add_distinct(value);
      return;
    case field_kind::number:
      if (const auto number = read_decimal(value)) {
        has_value_ = true;
        add_number(*number, value);
      }
      return;
    case field_kind::date:
      if (is_date(value)) {
        if (!has_value_ || value < least_date_)
          least_date_ = value;
        if (!has_value_ || value > greatest_date_)
          greatest_date_ = value;
        has_value_ = true;
      }
      return;
    case field_kind::logical:
      if (const auto index = truth_index(value)) {
        has_value_ = true;
        truth_values_.set(*index);
      }
      return;
    case field_kind::column:
      has_value_ = true;
      if (all_numbers_) {
        const auto number = read_decimal(value);
        if (number) {
          add_number(*number, value);
        } else {
          all_numbers_ = false;
          least_.reset();
          greatest_.reset();
        }
      }
      add_distinct(value);
      return;
    case field_kind::integer:  // decoded by add_integer
    case field_kind::other:    // never more than unrepresentable
      return;
  }
}

void field_values::add_integer(std::int64_t value) {
  if (list_ != nullptr) {
    add(std::to_string(value));
    return;
  }
  if (!has_value_ || value < least_integer_)
    least_integer_ = value;
  if (!has_value_ || value > greatest_integer_)
    greatest_integer_ = value;
  has_value_ = true;
}

void field_values::add_distinct(std::string_view value) {
  // One more than the most that is enumerated is enough to know there are
  // too many, and keeps the memory flat however many the table holds.
  if (distinct_.size() > max_values_)
    return;
  if (distinct_.find(value) == distinct_.end())
    distinct_.emplace(value);
}

void field_values::add_number(const decimal_number& number,
                              std::string_view text) {
  // Ties keep the spelling met first.
  if (!least_ || compare_decimals(number, least_->number()) < 0) {
    if (!least_)
      least_.emplace();
    least_->set(text);
  }
  if (!greatest_ || compare_decimals(number, greatest_->number()) > 0) {
    if (!greatest_)
      greatest_.emplace();
    greatest_->set(text);
  }
}

attribute_domains field_values::domains(std::string_view resolution) const {
  attribute_domains result;
  if (list_ != nullptr) {
    result.values = list_->entries;
    for (const std::string& value : unlisted_)
      result.values.push_back({value, {}, {}});
    return result;
  }
  if (!has_value_)
    return result;
  const auto enumerate = [&] {
    if (distinct_.size() > max_values_)
      return;
    for (const std::string& value : distinct_)
      result.values.push_back({value, {}, {}});
  };
  switch (kind_) {
    case field_kind::text:
      enumerate();
      break;
    case field_kind::number:
      result.range = value_range{least_->text(), greatest_->text(),
                                 std::string(resolution)};
      break;
    case field_kind::integer:
      result.range = value_range{std::to_string(least_integer_),
                                 std::to_string(greatest_integer_), "1"};
      break;
    case field_kind::date:
      result.range = value_range{least_date_, greatest_date_, {}};
      break;
    case field_kind::logical:
      for (std::size_t k = 0; k < truth_values.size(); ++k) {
        if (truth_values_.test(k)) {
          result.values.push_back({std::string(1, truth_values[k].letter),
                                   std::string(truth_values[k].meaning),
                                   {}});
        }
      }
      break;
    case field_kind::column:
      if (all_numbers_) {
        result.range = value_range{least_->text(), greatest_->text(), {}};
      } else {
        enumerate();
      }
      break;
    case field_kind::other:
      break;
  }
  return result;
}

}  // namespace table2attr
