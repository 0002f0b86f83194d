// dBase to delimited text and back through the two libraries, as the shell
// drives them: every value comes back as the text the delimited form holds.
#include "db_fixture.h"
#include "dbf_builder.h"
#include "platform/kernel/faults.h"

namespace {

using V = DbValue;
constexpr int32_t COMMA_PC = 0x4D530001;

class DlmdbRoundTrip : public DbLibraries {};

TEST_F(DlmdbRoundTrip, DbaseToCommaValuesToDbase) {
  std::vector<DbfSpec> f = {{"NAME", 'C', 12}, {"QTY", 'N', 6},  {"PRICE", 'N', 9, 2},
                            {"SOLD", 'D', 8},  {"PAID", 'L', 1}, {"NOTE", 'C', 20}};
  std::vector<std::string> records = {
      dbfRecord(f, {"apple", "3", "1.25", "19931130", "T", "a,b"}),
      dbfRecord(f, {"gone", "1", "1.00", "19930101", "F", ""}, '*'),
      dbfRecord(f, {"pear \x82", "-12", "1234.50", "", "N", "say \"hi\""}),
      dbfRecord(f, {"", "0", "0.00", "20010109", "Y", "   "}),
  };
  writeHost("in.dbf", dbf3(f, records));
  ASSERT_EQ(convert("XDBF.DLL", "DLMDB.DLL", "in.dbf", "mid.csv", 0, COMMA_PC), 0);
  EXPECT_EQ(readHost("mid.csv"),
            "\"NAME\",\"QTY\",\"PRICE\",\"SOLD\",\"PAID\",\"NOTE\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"apple\",3,1.25,19931130,\"T\",\"a_b\"\r\n"
            "\"pear \xE9\",-12,1234.5,,\"F\",\"say _hi_\"\r\n"
            "\"\",0,0,20010109,\"T\",\"\"\r\n");
  ASSERT_EQ(convert("DLMDB.DLL", "XDBF.DLL", "mid.csv", "back.dbf"), 0);

  DbTable back = read("XDBF.DLL", readHost("back.dbf"), nullptr, "back.dbf");
  ASSERT_EQ(back.fields.size(), 6u);
  // Every field comes back as text, as wide as its longest value, named by
  // its column; the names line and the empty line are records of their own.
  const int widths[] = {6, 3, 6, 8, 4, 8};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back.fields[i].type, DB_FIELD_TEXT);
    EXPECT_EQ(back.fields[i].length, widths[i]) << i;
    EXPECT_EQ(std::string(back.fields[i].name), "FIELD" + std::to_string(i));
  }
  auto texts = [](std::vector<std::string> t) {
    DbRow row;
    for (size_t i = 0; i < t.size(); ++i) row.push_back(V::str(static_cast<int16_t>(i), t[i]));
    return row;
  };
  std::vector<DbRow> want = {
      texts({"NAME", "QTY", "PRICE", "SOLD", "PAID", "NOTE"}),
      texts({"", "", "", "", "", ""}),
      texts({"apple", "3", "1.25", "19931130", "T", "a_b"}),
      texts({"pear \xE9", "-12", "1234.5", "", "F", "say _hi_"}),
      texts({"", "0", "0", "20010109", "T", ""}),
  };
  EXPECT_EQ(back.rows, want);

  // And once more: the text form is now stable.
  ASSERT_EQ(convert("XDBF.DLL", "DLMDB.DLL", "back.dbf", "again.csv", 0, COMMA_PC), 0);
  ASSERT_EQ(convert("DLMDB.DLL", "XDBF.DLL", "again.csv", "again.dbf"), 0);
  DbTable again = read("XDBF.DLL", readHost("again.dbf"), nullptr, "again.dbf");
  ASSERT_EQ(again.rows.size(), want.size() + 2);
  for (size_t r = 0; r < want.size(); ++r) EXPECT_EQ(again.rows[r + 2], want[r]) << r;
}

TEST_F(DlmdbRoundTrip, AFailedWriteLeavesNoHalfFile) {
  std::vector<DbfSpec> f = {{"A", 'C', 10}};
  writeHost("in.dbf", dbf3(f, {dbfRecord(f, {"#"})}, {.count = 1}));
  std::string bytes = readHost("in.dbf");
  bytes[32 + 32 + 1] = '#';  // an unknown flag byte in the only record
  writeHost("in.dbf", bytes);
  EXPECT_EQ(convert("XDBF.DLL", "DLMDB.DLL", "in.dbf", "out.csv", 0, COMMA_PC), ERR_DAMAGED);
  EXPECT_TRUE(readHost("out.csv").empty());
  EXPECT_EQ(readHost("in.dbf"), bytes);
}

// The writer's output goes out through its file's buffer: a disk that
// fills or refuses when a full buffer goes out mid-way, or when the last of
// it goes out at the end, fails the conversion with that code, and the
// close removes what was written.
TEST_F(DlmdbRoundTrip, ADiskThatFailsAsTheOutputGoesOutFailsTheConversion) {
  std::vector<DbfSpec> f = {{"NAME", 'C', 40}, {"QTY", 'N', 6}};
  std::vector<std::string> records;
  for (int i = 0; i < 6000; ++i) records.push_back(dbfRecord(f, {"customer " + std::to_string(i), "12"}));
  writeHost("in.dbf", dbf3(f, records));
  ASSERT_EQ(convert("XDBF.DLL", "DLMDB.DLL", "in.dbf", "whole.csv", 0, COMMA_PC), 0);
  const size_t whole = readHost("whole.csv").size();
  ASSERT_GT(whole, 100000u);  // more than one buffer
  struct Case {
    int64_t bytesLeft;
    bool refuse;
    int16_t result;
  };
  for (Case c : {Case{70000, false, ERR_DISK_FULL}, Case{static_cast<int64_t>(whole) - 5, false, ERR_DISK_FULL},
                 Case{-1, true, ERR_PERMISSION}}) {
    SCOPED_TRACE(c.bytesLeft);
    kern::faults().writeBytesLeft = c.bytesLeft;
    kern::faults().refuseWrites = c.refuse;
    EXPECT_EQ(convert("XDBF.DLL", "DLMDB.DLL", "in.dbf", "out.csv", 0, COMMA_PC), c.result);
    kern::clearFaults();
    EXPECT_FALSE(existsHost("out.csv"));
  }
}

}  // namespace
