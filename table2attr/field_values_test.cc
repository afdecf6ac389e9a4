/*
 * Feeds field_values a few values of several field kinds and checks what domains drafts from them:
 * a list of values, a range, or neither. Values go in through add or add_integer, and domains then
 * takes the resolution to show with a number range. The second constructor argument caps how many
 * distinct values may be listed; ranges and code lists are drafted even with a cap of 0.
 */
#include "table2attr/field_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace table2attr {
namespace {

std::vector<std::string> values_of(const attribute_domains& domains) {
  std::vector<std::string> values;
  for (const enumerated_value& value : domains.values)
    values.push_back(value.value);
  return values;
}

TEST(FieldValues, TextKeepsNoMoreThanItCanEnumerate) {
  field_values two(field_kind::text, 2);
  field_values three(field_kind::text, 3);
  // Blanks and repeats do not count: a, b and c are three values, one over the first cap and
  // exactly the second. Past the cap the list is dropped whole, not cut short.
  for (const char* value : {"b", "a", "b", "c", "", "a"}) {
    two.add(value);
    three.add(value);
  }
  EXPECT_TRUE(values_of(two.domains({})).empty());
  EXPECT_FALSE(two.domains({}).range.has_value());
  EXPECT_EQ(values_of(three.domains({})),
            (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FieldValues, NumbersKeepTheirFirstSpelling) {
  field_values values(field_kind::number, 0);
  // The asterisks are no number and are passed over. Of equal numbers, as -1.50 and -1.5 or 10 and
  // 10.0, the earlier spelling is kept.
  for (const char* value : {"2.0", "*****", "10", "2", "-1.50", "-1.5", "10.0"})
    values.add(value);
  const attribute_domains domains = values.domains("0.1");
  ASSERT_TRUE(domains.range.has_value());
  EXPECT_EQ(domains.range->minimum, "-1.50");
  EXPECT_EQ(domains.range->maximum, "10");
  EXPECT_EQ(domains.range->resolution, "0.1");
}

TEST(FieldValues, ColumnOfNumbersThenText) {
  field_values numbers(field_kind::column, 20);
  field_values mixed(field_kind::column, 20);
  for (const char* value : {"3", "-4e1", "12"}) {
    numbers.add(value);
    mixed.add(value);
  }
  // One value that is no number turns the whole column to a list, in text order: 12 before 3.
  mixed.add("n/a");
  const attribute_domains range = numbers.domains({});
  ASSERT_TRUE(range.range.has_value());
  EXPECT_EQ(range.range->minimum, "-4e1");
  EXPECT_EQ(range.range->maximum, "12");
  EXPECT_EQ(range.range->resolution, "");
  EXPECT_FALSE(mixed.domains({}).range.has_value());
  EXPECT_EQ(values_of(mixed.domains({})),
            (std::vector<std::string>{"-4e1", "12", "3", "n/a"}));
}

TEST(FieldValues, DatesIntegersAndTruthValues) {
  field_values dates(field_kind::date, 0);
  // Values that are not eight digits are left out; as text, 1999123 would otherwise sort first and
  // become the minimum.
  for (const char* value :
       {"20010406", "2001", "1999123", "19991231", "2001-04-06"})
    dates.add(value);
  ASSERT_TRUE(dates.domains({}).range.has_value());
  EXPECT_EQ(dates.domains({}).range->minimum, "19991231");
  EXPECT_EQ(dates.domains({}).range->maximum, "20010406");

  field_values integers(field_kind::integer, 0);
  // The lowest 32-bit integer, written as a difference because 2147483648 alone does not fit such
  // an int.
  integers.add_integer(-2147483647 - 1);
  integers.add_integer(5);
  EXPECT_EQ(integers.domains({}).range->minimum, "-2147483648");
  EXPECT_EQ(integers.domains({}).range->maximum, "5");
  EXPECT_EQ(integers.domains({}).range->resolution, "1");

  field_values truth(field_kind::logical, 0);
  // T, t and YES fold into one T, x is dropped, and true comes first although n was added first.
  for (const char* value : {"n", "?", "x", "T", "t", "YES"})
    truth.add(value);
  const attribute_domains logical = truth.domains({});
  EXPECT_EQ(values_of(logical), (std::vector<std::string>{"T", "N", "?"}));
  EXPECT_EQ(logical.values[1].definition, "False");
}

TEST(FieldValues, NoValueIsUnrepresentable) {
  for (const field_kind kind :
       {field_kind::text, field_kind::number, field_kind::integer,
        field_kind::date, field_kind::logical, field_kind::column,
        field_kind::other}) {
    field_values values(kind, 20);
    values.add("");
    const attribute_domains domains = values.domains("1");
    EXPECT_TRUE(domains.values.empty());
    EXPECT_FALSE(domains.range.has_value());
  }
  field_values dates(field_kind::date, 20);
  dates.add("unknown");
  EXPECT_FALSE(dates.domains({}).range.has_value());
}

TEST(FieldValues, CodeListFirstThenWhatItLacks) {
  code_list list;
  // B stands before A to show that the list's own order is kept; the values it lacks follow in
  // ascending order.
  list.entries = {{"B", "Boulevard", "Atlas"}, {"A", "", ""}};
  list.values = {"A", "B"};
  field_values values(field_kind::integer, 0, &list);
  values.add_integer(12);
  values.add_integer(-3);
  values.add_integer(12);
  EXPECT_EQ(values_of(values.domains({})),
            (std::vector<std::string>{"B", "A", "-3", "12"}));
  EXPECT_EQ(values.unlisted(), (value_set{"-3", "12"}));
}

TEST(DecimalResolution, TenToTheMinusTheDecimals) {
  EXPECT_EQ(decimal_resolution(0), "1");
  EXPECT_EQ(decimal_resolution(1), "0.1");
  EXPECT_EQ(decimal_resolution(2), "0.01");
  EXPECT_EQ(decimal_resolution(6), "0.000001");
}

}  // namespace
}  // namespace table2attr
