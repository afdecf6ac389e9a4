/*
 * Gathers what a field's values come to while the records go by, then drafts the field's domains
 * from that. Values enter one at a time or as batches of raw DBF records, and both ways update the
 * same state. A code list takes over when there is one: values are then only checked against it.
 * Otherwise the kind decides whether distinct texts, bounds or truth values are kept. A cache of
 * short texts and a quick comparison with the present bounds spare many values the slower work.
 */
#include "table2attr/field_values.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "common/char_class.h"

namespace table2attr {
namespace {

struct truth_value {
  char letter;
  std::string_view meaning;
};

// An index into this table is also the bit in truth_values_ and the order in which domains lists
// the values, so the count must match the size of that bitset.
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

// Puts the first character in the highest byte, so the numbers order as the texts do: 20240131
// becomes 0x3230323430313331, which is below the number for 20240201. Eight characters fill the 64
// bits exactly.
std::uint64_t date_number(std::string_view date) {
  std::uint64_t number = 0;
  for (const char c : date)
    number = number << 8 | static_cast<unsigned char>(c);
  return number;
}

std::string date_text(std::uint64_t number) {
  std::string text(8, '0');
  for (std::size_t k = 8; k-- > 0; number >>= 8)
    text[k] = static_cast<char>(number & 0xFF);
  return text;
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

bool is_trimmed(char c) { return c == ' ' || c == '\0'; }

constexpr std::size_t word = 8;

// True when the eight bytes at bytes are all blanks: numbers stand right
// of a run of them, texts left of one.
bool blank_word(const char* bytes) {
  // Copied rather than read through a cast pointer, since a field can start at any address. Byte
  // order does not matter, as the eight bytes compared with are all the same.
  std::uint64_t eight = 0;
  std::memcpy(&eight, bytes, word);
  return eight == 0x2020202020202020u;
}

}  // namespace

std::string_view trim_dbf_bytes(const char* bytes, std::size_t length) {
  const char* first = bytes;
  const char* end = bytes + length;
  // Whole words go first for speed, and only while eight bytes remain, so nothing outside the
  // field is read. The byte loop takes the rest, NUL bytes included: fifteen spaces before 12.50
  // cost one word step and seven single ones. In a field of blanks alone first reaches end, which
  // gives an empty view.
  while (end - first >= static_cast<std::ptrdiff_t>(word) && blank_word(first))
    first += word;
  while (first < end && is_trimmed(*first))
    ++first;
  while (end - first >= static_cast<std::ptrdiff_t>(word) &&
         blank_word(end - word)) {
    end -= word;
  }
  while (end > first && is_trimmed(end[-1]))
    --end;
  return {first, static_cast<std::size_t>(end - first)};
}

std::string decimal_resolution(int decimals) {
  // This also keeps decimals - 1 below from going negative and turning into a huge count. For two
  // decimals one 0 is put between "0." and the 1.
  if (decimals <= 0)
    return "1";
  std::string text = "0.";
  text.append(static_cast<std::size_t>(decimals - 1), '0');
  text += '1';
  return text;
}

number_bound& number_bound::operator=(const number_bound& other) {
  // The key points into text_, so a copied key would point into the other object. Parsing the
  // copied text again gives this object a key of its own.
  if (this != &other)
    set(other.text_);
  return *this;
}

void number_bound::set(std::string_view text) {
  text_.assign(text);
  key_ = key_of(*read_decimal(text_));
  plain_ = read_plain_decimal(text_);
}

std::uint64_t short_text_cache::key_of(std::string_view text) {
  if (text.empty() || text.size() > 7)
    return 0;
  // The length in the top byte keeps the key from being 0 and tells apart texts that differ only
  // in trailing NUL bytes. AB becomes 0x0200000000004241.
  std::uint64_t key = std::uint64_t{text.size()} << 56;
  for (std::size_t k = 0; k < text.size(); ++k)
    key |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
  return key;
}

// Multiplying spreads the keys, and the top six bits give a slot from 0 to 63; slots taken by
// other keys are passed over in turn. The loop ends because insert leaves at least 16 slots empty.
// A key of 0 would match an empty slot, so callers check for it first.
bool short_text_cache::contains(std::uint64_t key) const {
  for (std::size_t slot = (key * 0x9E3779B97F4A7C15u) >> 58;;
       slot = (slot + 1) % slots) {
    if (keys_[slot] == key)
      return true;
    if (keys_[slot] == 0)
      return false;
  }
}

void short_text_cache::insert(std::uint64_t key) {
  if (size_ == most || key == 0)
    return;
  std::size_t slot = (key * 0x9E3779B97F4A7C15u) >> 58;
  while (keys_[slot] != 0) {
    if (keys_[slot] == key)
      return;
    slot = (slot + 1) % slots;
  }
  keys_[slot] = key;
  ++size_;
}

field_values::field_values(field_kind kind, std::size_t max_values,
                           const code_list* list)
    : kind_(kind), max_values_(max_values), list_(list) {}

void field_values::add_listed(std::string_view value) {
  // A logical value is looked up by its upper-case letter, so t counts as listed when the list has
  // T.
  std::string normal(value);
  if (kind_ == field_kind::logical && value.size() == 1)
    normal[0] = upper(normal[0]);
  has_value_ = true;
  if (!list_->values.contains(normal))
    unlisted_.insert(std::move(normal));
}

void field_values::add(std::string_view value) {
  if (value.empty())
    return;
  if (list_ != nullptr) {
    add_listed(value);
    return;
  }
  switch (kind_) {
    case field_kind::text:
      has_value_ = true;
      add_distinct(value);
      return;
    case field_kind::number:
      if (inside_bounds(value))
        return;
      if (const auto number = read_decimal(value)) {
        has_value_ = true;
        add_number(*number, value);
      }
      return;
    case field_kind::date:
      if (is_date(value))
        add_date(value);
      return;
    case field_kind::logical:
      if (const auto index = truth_index(value)) {
        has_value_ = true;
        truth_values_.set(*index);
      }
      return;
    case field_kind::column:
      has_value_ = true;
      if (all_numbers_ && !inside_bounds(value)) {
        const auto number = read_decimal(value);
        if (number) {
          add_number(*number, value);
        } else {
          all_numbers_ = false;
          least_.reset();
          greatest_.reset();
        }
      }
      // Distinct texts are kept even while all values are numbers, since one later text such as
      // n/a turns the column into text, and the earlier numbers must then be enumerated too.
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
  // The bounds start at 0, which is no value seen, so the first value must set both. That is why
  // has_value_ changes only after the two tests.
  if (!has_value_ || value < least_integer_)
    least_integer_ = value;
  if (!has_value_ || value > greatest_integer_)
    greatest_integer_ = value;
  has_value_ = true;
}

void field_values::add_dbf_values(std::span<const char* const> records,
                                  std::size_t offset, std::size_t length) {
  const auto each_value = [&](auto&& take) {
    for (const char* record : records) {
      const std::string_view value = trim_dbf_bytes(record + offset, length);
      if (!value.empty())
        take(value);
    }
  };
  // Must come before the list check: these bytes are binary, and add_integer turns the decoded
  // number into text before it meets the list. Four bytes are read from each record, so the field
  // must be at least that wide.
  if (kind_ == field_kind::integer) {
    for (const char* record : records) {
      const auto* bytes =
          reinterpret_cast<const unsigned char*>(record) + offset;
      // The lowest byte comes first: 2C 01 00 00 gives 300, and FF FF FF FF becomes -1 through the
      // signed cast.
      const std::uint32_t value =
          std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
          std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
      // Four NUL bytes are a blank.
      if (value != 0)
        add_integer(static_cast<std::int32_t>(value));
    }
    return;
  }
  if (list_ != nullptr) {
    each_value([&](std::string_view value) { add_listed(value); });
    return;
  }
  switch (kind_) {
    case field_kind::text:
      each_value([&](std::string_view value) {
        has_value_ = true;
        const std::uint64_t key = short_text_cache::key_of(value);
        if (key == 0 || !seen_.contains(key))
          add_distinct(value);
      });
      return;
    case field_kind::number:
      add_dbf_numbers(records, offset, length);
      return;
    case field_kind::date:
      each_value([&](std::string_view value) {
        if (value.size() != 8)
          return;
        // Eight digits in one pass, packed as add_date packs them.
        std::uint64_t date = 0;
        for (const char c : value) {
          if (!kit::is_digit(c))
            return;
          date = date << 8 | static_cast<unsigned char>(c);
        }
        if (!has_value_ || date < least_date_)
          least_date_ = date;
        if (!has_value_ || date > greatest_date_)
          greatest_date_ = date;
        has_value_ = true;
      });
      return;
    case field_kind::logical:
      each_value([&](std::string_view value) {
        if (const auto index = truth_index(value)) {
          has_value_ = true;
          truth_values_.set(*index);
        }
      });
      return;
    default:
      each_value([&](std::string_view value) { add(value); });
      return;
  }
}

void field_values::add_distinct(std::string_view value) {
  // One more than the most that is enumerated is enough to know there are
  // too many, and keeps the memory flat however many the table holds.
  if (distinct_.size() > max_values_)
    return;
  // Coded fields repeat a few short values millions of times.
  const std::uint64_t key = short_text_cache::key_of(value);
  if (key != 0 && seen_.contains(key))
    return;
  if (distinct_.find(value) == distinct_.end())
    distinct_.emplace(value);
  // Cached only once the value is in distinct_, so a later hit proves that the set holds it. Texts
  // without a key pass 0, which insert ignores.
  seen_.insert(key);
}

bool field_values::inside_bounds(std::string_view value) const {
  if (!least_ || !least_->plain() || !greatest_->plain())
    return false;
  const std::optional<plain_decimal> plain = read_plain_decimal(value);
  return plain && inside_bounds(*plain);
}

bool field_values::inside_bounds(const plain_decimal& value) const {
  // add_number sets both bounds with the first number, so testing least_ covers greatest_ too.
  // Digits are compared only when the decimals agree. False does not mean outside: the value then
  // takes the full comparison, where one equal to a bound changes nothing.
  if (!least_ || !least_->plain() || !greatest_->plain())
    return false;
  const plain_decimal& least = *least_->plain();
  const plain_decimal& greatest = *greatest_->plain();
  return value.decimals == least.decimals &&
         value.decimals == greatest.decimals && value.digits > least.digits &&
         value.digits < greatest.digits;
}

void field_values::add_dbf_numbers(std::span<const char* const> records,
                                   std::size_t offset, std::size_t length) {
  for (const char* record : records) {
    const std::string_view value = trim_dbf_bytes(record + offset, length);
    // Most numbers of a table are plainly written and lie inside the bounds
    // found so far: those need no more than this first look.
    if (!value.empty() && !inside_bounds(value))
      add(value);
  }
}

void field_values::add_number(const decimal_number& number,
                              std::string_view text) {
  const decimal_key key = key_of(number);
  // Ties keep the spelling met first.
  if (!least_ || compare_keys(key, least_->key()) < 0) {
    if (!least_)
      least_.emplace();
    least_->set(text);
  }
  if (!greatest_ || compare_keys(key, greatest_->key()) > 0) {
    if (!greatest_)
      greatest_.emplace();
    greatest_->set(text);
  }
}

void field_values::add_date(std::string_view value) {
  const std::uint64_t date = date_number(value);
  if (!has_value_ || date < least_date_)
    least_date_ = date;
  if (!has_value_ || date > greatest_date_)
    greatest_date_ = date;
  has_value_ = true;
}

attribute_domains field_values::domains(std::string_view resolution) const {
  attribute_domains result;
  if (list_ != nullptr) {
    // The entries keep the list's order and stay in front; the XML writer tells the two groups
    // apart by position.
    result.values = list_->entries;
    for (const std::string& value : unlisted_)
      result.values.push_back({value, {}, {}});
    return result;
  }
  // Also guards the bounds read below, which are unset until a number has been added.
  if (!has_value_)
    return result;
  const auto enumerate = [&] {
    // Too many values leave the result empty, which makes the field unrepresentable. Otherwise
    // they are sorted by bytes, because the hash set has no order to rely on.
    if (distinct_.size() > max_values_)
      return;
    std::vector<std::string> sorted(distinct_.begin(), distinct_.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::string& value : sorted)
      result.values.push_back({std::move(value), {}, {}});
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
      result.range =
          value_range{date_text(least_date_), date_text(greatest_date_), {}};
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
