// The reader on files built byte by byte: fields from the descriptors,
// layout and names, records item by item, and day serials.
#include "db_fixture.h"
#include "wmdb_builder.h"

#include "framework/common/fileobj.h"
#include "framework/sheet/handlers.h"

namespace {

using V = DbValue;

// The length 2 is given because the second byte is zero: built from the bare literal, the string
// would stop after \xFF.
const std::string END("\xFF\x00", 2);

class WksMd3Reader : public DbLibraries {
 protected:
  DbTable readWmdb(const std::string& bytes, int16_t* result = nullptr) {
    return read("WKSMD3.DLL", bytes, result, "works.wdb");
  }
  const InterchangeField& field(const DbTable& t, size_t i) { return t.fields.at(i); }
};

// The high bits of the second value give the type and the low four the display code: 0x21 is a
// number of code 1, fixed, and 0x41 a date of code 1, day-month-year. The flags 0x0B hold the
// decimals above the two lowest bits, so 0x0B >> 2 gives 2.
const std::vector<WmdbFieldSpec> THREE = {{"Name", 0x00}, {"Price", 0x21, 0x0B}, {"Day", 0x41}};

TEST_F(WksMd3Reader, ThreeFieldsAndTwoRecords) {
  std::string r1 = wmdbText("Pear") + wmdbExtended(2.5) + wmdbExtended(0) + END;
  // The single zero byte is an empty item: it stores nothing but still counts as Price, so the
  // serial after it lands in Day. 1904 is a leap year of 366 days, so serial 366 is 1 January
  // 1905.
  std::string r2 = wmdbText("Fig") + std::string(1, '\0') + wmdbExtended(366) + END;
  int16_t result = -1;
  DbTable t = readWmdb(wmdbFile(THREE, {r1, r2}), &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_STREQ(field(t, 0).name, "Name");
  EXPECT_EQ(field(t, 0).type, DB_FIELD_TEXT);
  EXPECT_STREQ(field(t, 1).name, "Price");
  EXPECT_EQ(field(t, 1).type, DB_FIELD_NUMBER);
  EXPECT_EQ(field(t, 1).format, DB_FORMAT_FIXED);
  EXPECT_EQ(field(t, 1).decimals, 2);
  EXPECT_EQ(field(t, 2).type, DB_FIELD_DATE);
  EXPECT_EQ(field(t, 2).format, DB_DATE_DMY);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "Pear"), V::num(1, 2.5), V::date(2, 1904, 1, 1)}));
  EXPECT_EQ(t.rows[1], (DbRow{V::str(0, "Fig"), V::date(2, 1905, 1, 1)}));
}

TEST_F(WksMd3Reader, DisplayCodesDecimalsAndWidths) {
  // The fourth value is the column's left position, and a width comes from the distance to the
  // next column, here 8 to 84. The code bits of 0x65 are ignored because a time has a single
  // format, and 0x80 is none of number, date or time, so it falls to text.
  std::vector<WmdbFieldSpec> fields = {{"P", 0x26, 0x08, 8}, {"D", 0x43, 0, 84}, {"T", 0x65}, {"X", 0x80}, {"S", 0x25}};
  DbTable t = readWmdb(wmdbFile(fields, {}));
  ASSERT_EQ(t.fields.size(), 5u);
  EXPECT_EQ(field(t, 0).format, DB_FORMAT_PERCENT);
  EXPECT_EQ(field(t, 0).decimals, 2);
  EXPECT_EQ(field(t, 0).length, 10);  // (84 - 8 - 4) / 7
  EXPECT_EQ(field(t, 1).type, DB_FIELD_DATE);
  EXPECT_EQ(field(t, 1).format, DB_DATE_MY);
  EXPECT_EQ(field(t, 2).type, DB_FIELD_TIME);
  EXPECT_EQ(field(t, 2).format, 0);
  EXPECT_EQ(field(t, 3).type, DB_FIELD_TEXT);
  EXPECT_EQ(field(t, 4).format, DB_FORMAT_SCIENTIFIC);
}

TEST_F(WksMd3Reader, EmptyItemsSkipsAndTheEnd) {
  std::vector<WmdbFieldSpec> fields = {{"A"}, {"B"}, {"C", 0x20}};
  // The blocks cover a text with empty items after it, a skip of two fields in a block that ends
  // without an end item, and a value after the end item, which must be ignored. The last two hold
  // the patterns that mean an empty number, so their rows have no value at all. "\x03" stands
  // apart from "ABC" because the hex escape would otherwise take in those letters as digits.
  struct Case {
    std::string block;
    DbRow row;
  } cases[] = {
      {"\x03"
       "ABC" +
           std::string(1, '\0') + END,
       {V::str(0, "ABC")}},
      {std::string("\xFE\x02", 2) + wmdbExtended(-7.25), {V::num(2, -7.25)}},
      {std::string(1, '\0') + wmdbText("b") + END + wmdbExtended(1), {V::str(1, "b")}},
      // The two empty patterns of a number.
      {std::string("\xFE\x02\x0A\x7F\xFF", 5) + std::string(8, '\0') + END, {}},
      {std::string("\xFE\x02\x0A\x7F\xFF\x40", 6) + std::string(7, '\0') + END, {}},
  };
  for (const Case& c : cases) {
    int16_t result = -1;
    DbTable t = readWmdb(wmdbFile(fields, {c.block}), &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], c.row);
  }
}

TEST_F(WksMd3Reader, DaySerialsCountFromTheFirstOfJanuary1904) {
  std::vector<WmdbFieldSpec> fields = {{"D", 0x41}, {"T", 0x60}};
  // Both fields get the same serial: the date keeps the whole days and the time the fraction. For
  // 35064.75, the 96 years from 1904 make 96 * 365 + 24 leap days = 35064, which is 1 January
  // 2000, and 0.75 of a day is 18:00. A tenth of a second before midnight rounds to 86400 seconds,
  // which carries into the next day.
  struct Case {
    double serial;
    DbValue date, time;
  } cases[] = {
      {0.5, V::date(0, 1904, 1, 1), V::time(1, 12, 0, 0)},
      {31.0, V::date(0, 1904, 2, 1), V::time(1, 0, 0, 0)},
      {59.0, V::date(0, 1904, 2, 29), V::time(1, 0, 0, 0)},
      {35064.75, V::date(0, 2000, 1, 1), V::time(1, 18, 0, 0)},
      {71014.0, V::date(0, 2098, 6, 5), V::time(1, 0, 0, 0)},
      {71648.0, V::date(0, 2100, 3, 1), V::time(1, 0, 0, 0)},  // 2100 is no leap year
      {-1.0, V::date(0, 1903, 12, 31), V::time(1, 0, 0, 0)},
      {12.0 + 45296.0 / 86400, V::date(0, 1904, 1, 13), V::time(1, 12, 34, 56)},
      {1.0 - 0.1 / 86400, V::date(0, 1904, 1, 2), V::time(1, 0, 0, 0)},  // the nearest second
  };
  for (const Case& c : cases) {
    std::string block = wmdbExtended(c.serial) + wmdbExtended(c.serial) + END;
    DbTable t = readWmdb(wmdbFile(fields, {block}));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (DbRow{c.date, c.time})) << c.serial;
  }
}

TEST_F(WksMd3Reader, SerialsNoDateHoldsGiveAnEmptyField) {
  std::vector<WmdbFieldSpec> fields = {{"D", 0x41}};
  // Serials of 1e12 either way lie far outside the years 1 to 9999, and the other two are not
  // finite.
  for (double serial :
       {1e12, -1e12, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN()}) {
    DbTable t = readWmdb(wmdbFile(fields, {wmdbExtended(serial) + END}));
    // The record itself must survive: only the field is left out, so a row without values comes
    // back rather than an error.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_TRUE(t.rows[0].empty()) << serial;
  }
}

// A byte above 0x7F must come through unchanged, since the reader hands text on without converting
// its character set.
TEST_F(WksMd3Reader, TextKeepsItsBytes) {
  DbTable t = readWmdb(wmdbFile({{"A"}}, {wmdbText("Caf\x8E") + END}));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "Caf\x8E")}));
}

TEST_F(WksMd3Reader, OptionalBlocksAfterTheFileHeaderAreSkipped) {
  // Each of the two low flag bits announces one block between the file header and the database
  // header, so 3 needs two blocks. Were one not skipped, its filler would be read as the field and
  // record counts.
  for (uint8_t flags : {1, 2, 3}) {
    std::vector<std::string> blocks(flags == 3 ? 2 : 1, std::string(37, '\x55'));
    DbTable t = readWmdb(wmdbFile({{"A"}}, {wmdbText("x") + END}, {.fileFlags = flags, .optionalBlocks = blocks}));
    ASSERT_EQ(t.rows.size(), 1u) << int(flags);
    EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "x")}));
  }
}

TEST_F(WksMd3Reader, TheFormatTest) {
  // The test wants 24 bytes, with a big-endian 9 in the first four and 2 in the word at 16. The
  // refused heads have another kind, the version in the wrong byte order, only 18 bytes, or
  // nothing.
  struct Case {
    std::string head;
    int16_t answer;
  } cases[] = {
      {wmdbFile({{"A"}}, {}), 0},
      {std::string("\0\0\0\x09", 4) + std::string(12, '\0') + std::string("\0\x02", 2) + std::string(6, '\0'), 0},
      {std::string("\0\0\0\x09", 4) + std::string(12, '\0') + std::string("\0\x01", 2) + std::string(6, '\0'), 1},
      {std::string("\x09\0\0\0", 4) + std::string(12, '\0') + std::string("\0\x02", 2) + std::string(6, '\0'), 1},
      {std::string("\0\0\0\x09", 4) + std::string(12, '\0') + std::string("\0\x02", 2), 1},  // shorter than 24
      {"", 1},
  };
  SheetEntry rdr = entry("WKSMD3.DLL");
  for (const Case& c : cases) {
    OwnedFile f(newFile("t.wdb", c.head));
    EXPECT_EQ(rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get())), c.answer);
    // The two commands answer in opposite senses: a match is 0 from VALIDATE but 2 from IDENTIFY,
    // where 0 means no match.
    EXPECT_EQ(rdr(SS_CMD_IDENTIFY, nullptr, 0, ssFileArg(f.get())), c.answer == 0 ? 2 : 0);
  }
}

TEST_F(WksMd3Reader, ProgressCountsRecords) {
  SheetEntry rdr = entry("WKSMD3.DLL");
  OwnedFile f(newFile("p.wdb", wmdbFile({{"A"}}, {END, END, END})));
  void* context = nullptr;
  InterchangeRecord* record = nullptr;
  ASSERT_EQ(rdr(SS_CMD_ALLOCATE, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(f.get())), 0);
  // The file is opened between ALLOCATE and READ_BEGIN, because READ_BEGIN fails with the file's
  // error if the source is not open.
  ASSERT_EQ(fileOpen(f.get(), FILE_OPEN_READ), 0);
  ASSERT_EQ(rdr(SS_CMD_READ_BEGIN, context, reinterpret_cast<intptr_t>(record), nullptr), 0);
  EXPECT_EQ(rdr(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(record), nullptr), 0);
  std::vector<int16_t> seen;
  // READ_NEXT returns 1 for each record and 0 once all are read, which ends the loop.
  while (rdr(SS_CMD_READ_NEXT, context, reinterpret_cast<intptr_t>(record), nullptr) > 0)
    seen.push_back(rdr(SS_CMD_PROGRESS, context, reinterpret_cast<intptr_t>(record), nullptr));
  // Progress divides by the record count plus one, so three records give 100/4, 200/4 and 300/4,
  // and reading alone never reports 100.
  EXPECT_EQ(seen, (std::vector<int16_t>{25, 50, 75}));
  int32_t ok = 0;
  EXPECT_EQ(rdr(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &ok), 0);
}

}  // namespace
