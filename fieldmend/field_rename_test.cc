#include "fieldmend/field_rename.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_tables.h"

namespace fieldmend::testing {
namespace {

using namespace std::string_literals;

// Point_ID, NAME, AREA, name, NAME, then the terminator and a 263-byte
// block: slots 5 to 12 lie behind the terminator.
std::string sample_table(char version = 0x03) {
  std::string bytes =
      table_bytes({{"Point_ID"}, {"NAME"}, {"AREA"}, {"name"}, {"NAME"}},
                  "\r" + std::string(263, '\0'));
  bytes[0] = version;
  return bytes;
}

TEST(ParseRenameRequest, NeedsBothSides) {
  struct {
    std::string text;
    bool ok;
    std::string old_name;
    std::string new_name;
  } cases[] = {
      {"AREA=SIZE", true, "AREA", "SIZE"},
      {"30=Point_ID2", true, "30", "Point_ID2"},
      {"A==B", true, "A", "=B"},
      {" A = B ", true, " A ", " B "},
      {"AREA", false, "", ""},
      {"=SIZE", false, "", ""},
      {"AREA=", false, "", ""},
      {"=", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    rename_request request;
    ASSERT_EQ(parse_rename_request(c.text, request), c.ok);
    if (c.ok) {
      EXPECT_EQ(request.text, c.text);
      EXPECT_EQ(request.old_name, c.old_name);
      EXPECT_EQ(request.new_name, c.new_name);
    }
  }
}

TEST(FindField, ByNumberOrByName) {
  loaded_table loaded;
  load(sample_table(), loaded);
  ASSERT_EQ(loaded.table.field_count, 13);
  struct {
    std::string old_name;
    lookup_status status;
    int field;
  } cases[] = {
      {"0", lookup_status::found, 0},
      {"3", lookup_status::found, 3},
      {"03", lookup_status::found, 3},
      {"12", lookup_status::found, 12},
      {"13", lookup_status::no_such_number, -1},
      {"99999999999999999999999", lookup_status::no_such_number, -1},
      {"AREA", lookup_status::found, 2},
      {"area", lookup_status::found, 2},
      {"point_id", lookup_status::found, 0},
      {"NAME", lookup_status::ambiguous, 1},
      {"Name", lookup_status::ambiguous, 1},
      {"NOPE", lookup_status::no_such_name, -1},
      {"AREA ", lookup_status::no_such_name, -1},
      {"ARE", lookup_status::no_such_name, -1},
      {"-1", lookup_status::no_such_name, -1},
      {"+2", lookup_status::no_such_name, -1},
      {"0x2", lookup_status::no_such_name, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_name);
    const field_lookup lookup = find_field(loaded.table, c.old_name);
    EXPECT_EQ(lookup.status, c.status);
    EXPECT_EQ(lookup.field, c.field);
  }
}

TEST(FindField, NameFieldWithoutNulIsComparedWhole) {
  loaded_table loaded;
  load(table_bytes({{"ABCDEFGHIJK"}, {"ABCDEFGHIJ"}}), loaded);
  EXPECT_EQ(find_field(loaded.table, "abcdefghijk").field, 0);
  EXPECT_EQ(find_field(loaded.table, "ABCDEFGHIJ").field, 1);
}

struct renames_case {
  const char* label;
  std::vector<std::string> requests;
  std::string output;  // success lines, or the one refusal line
  std::size_t tried;   // requests applied until the first refusal
  char version = 0x03;
};

// The requests applied to sample_table(), and what is written about them.
TEST(ApplyRenames, AllPassOrTheFirstRefusalIsNamed) {
  const std::string not_changed = "  Name not changed.\n";
  const renames_case cases[] = {
      {"by name", {"AREA=SIZE"}, "t.dbf: field 2 AREA -> SIZE\n", 1},
      {"by number", {"3=NAME_2"}, "t.dbf: field 3 name -> NAME_2\n", 1},
      {"new name cleaned",
       {"area= SIZE\t"},
       "t.dbf: field 2 AREA -> SIZE\n",
       1},
      {"own name in another case",
       {"AREA=area"},
       "t.dbf: field 2 AREA -> area\n",
       1},
      {"a swap through a temporary name",
       {"Point_ID=TMP", "AREA=Point_ID", "TMP=AREA"},
       "t.dbf: field 0 Point_ID -> TMP\n"
       "t.dbf: field 2 AREA -> Point_ID\n"
       "t.dbf: field 0 TMP -> AREA\n",
       3},
      {"a name given away, then taken",
       {"4=N4", "3=N3", "NAME=NAME"},
       "t.dbf: field 4 NAME -> N4\n"
       "t.dbf: field 3 name -> N3\n"
       "t.dbf: field 1 NAME -> NAME\n",
       3},
      {"an ambiguous name",
       {"NAME=N2"},
       "t.dbf: NAME=N2: Sorry, that name matches fields 1, 3 and 4; give a "
       "field number." +
           not_changed,
       1},
      {"ambiguous after an earlier rename",
       {"4=N4", "name=N2"},
       "t.dbf: name=N2: Sorry, that name matches fields 1 and 3; give a "
       "field number." +
           not_changed,
       2},
      {"no field of that name",
       {"NOPE=X"},
       "t.dbf: NOPE=X: Sorry, there is no field of that name." + not_changed,
       1},
      {"no field of that number",
       {"13=X"},
       "t.dbf: 13=X: Sorry, there is no field with that number." + not_changed,
       1},
      {"the terminator slot",
       {"5=X"},
       "t.dbf: 5=X: Sorry, field 5 lies behind the end of the field "
       "descriptors." +
           not_changed,
       1},
      {"48-byte descriptors",
       {"AREA=SIZE"},
       "t.dbf: AREA=SIZE: Sorry, this table's field descriptors are not 32 "
       "bytes long." +
           not_changed,
       1,
       static_cast<char>(0x8C)},
      {"no name left after cleaning",
       {"AREA=  "},
       "t.dbf: AREA=  : Sorry, no new name given." + not_changed,
       1},
      {"too long",
       {"AREA=ABCDEFGHIJK"},
       "t.dbf: AREA=ABCDEFGHIJK: Sorry, new name must be 10 characters or "
       "less." +
           not_changed,
       1},
      {"whitespace",
       {"AREA=MY NAME"},
       "t.dbf: AREA=MY NAME: Sorry, field name cannot contain whitespace." +
           not_changed,
       1},
      {"punctuation",
       {"AREA=AREA-2"},
       "t.dbf: AREA=AREA-2: Sorry, field names cannot contain punctuation." +
           not_changed,
       1},
      {"control character",
       {"AREA=A\x1B"},
       "t.dbf: AREA=A\x1B: Sorry, field name cannot contain control "
       "characters." +
           not_changed,
       1},
      {"another field's name",
       {"AREA=point_id"},
       "t.dbf: AREA=point_id: Sorry, that name matches field 0." + not_changed,
       1},
      {"refused in the middle of three",
       {"AREA=SIZE", "NOPE=X", "Point_ID=PID"},
       "t.dbf: NOPE=X: Sorry, there is no field of that name." + not_changed,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    loaded_table loaded;
    load(sample_table(c.version), loaded);
    std::vector<rename_request> requests(c.requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
      ASSERT_TRUE(parse_rename_request(c.requests[i], requests[i]));
    std::vector<rename_outcome> outcomes;
    const bool passed = apply_renames(loaded.table, requests, outcomes);
    ASSERT_EQ(outcomes.size(), c.tried);
    std::string output;
    {
      kit::block_writer out(&output);
      if (passed) {
        for (const auto& outcome : outcomes)
          write_rename_line(out, "t.dbf", outcome);
      } else {
        write_rename_refusal(out, "t.dbf", loaded.table,
                             requests[outcomes.size() - 1], outcomes.back());
      }
      out.flush();
    }
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(passed, c.output.find("Sorry") == std::string::npos);
  }
}

TEST(ApplyRenames, SetsTheNewNamesInMemory) {
  loaded_table loaded;
  load(sample_table(), loaded);
  rename_request swap[3];
  ASSERT_TRUE(parse_rename_request("Point_ID=TMP", swap[0]));
  ASSERT_TRUE(parse_rename_request("AREA=Point_ID", swap[1]));
  ASSERT_TRUE(parse_rename_request("TMP=AREA", swap[2]));
  std::vector<rename_outcome> outcomes;
  ASSERT_TRUE(apply_renames(loaded.table, swap, outcomes));
  EXPECT_EQ(current_name(loaded.table, 0), "AREA");
  EXPECT_EQ(current_name(loaded.table, 2), "Point_ID");
  EXPECT_TRUE(loaded.table.renamed.test(0));
  EXPECT_FALSE(loaded.table.renamed.test(1));
  EXPECT_TRUE(loaded.table.renamed.test(2));
}

}  // namespace
}  // namespace fieldmend::testing
