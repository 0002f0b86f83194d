// WKSPDB: the content test, the reader's fields and records, the writer's
// records, round trips, and damaged files.
#include "db_fixture.h"
#include "wdb_builder.h"
#include "wdb_records.h"

#include "databases/wkspdb/wkspdb.h"
#include "framework/sheet/driver.h"

namespace {

using V = DbValue;
using namespace wdb;

constexpr const char* DLL = "WKSPDB.DLL";

// Hand-built byte strings go to the reader, and the writer's output is cut back into raw records.
// A mistake shared by both halves would pass a round trip, but shows up here against fixed bytes.
class Wkspdb : public DbLibraries {
 protected:
  DbTable readPc(const std::string& bytes, int16_t* result = nullptr) { return read(DLL, bytes, result, "in.wdb"); }
  std::vector<Record> writePc(const std::vector<DbField>& fields, const std::vector<DbRow>& rows) {
    return records(write(DLL, fields, rows));
  }
  // Calls the library's entry with neither context nor record, just the file. The answer is 0 for
  // a file the library takes and 1 for one it does not.
  int16_t validate(const std::string& bytes) {
    SheetEntry rdr = entry(DLL);
    OwnedFile f(newFile("v.wdb", bytes));
    return rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get()));
  }
};

// The name comes second here but last in DbField, so that the length, decimals and format can be
// left to their defaults.
DbField field(int16_t type, const std::string& name, int16_t length = 10, int16_t decimals = 0, int16_t format = 0) {
  return {type, length, decimals, format, name};
}

TEST_F(Wkspdb, TheTestReadsTheFirstTwelveBytes) {
  // Bits 10-12 and 13-15 of the word decide. 0x0800 and 0x0C00 hold 2 and 3 in the lower group and
  // pass. 0x0400, 0x2400 and 0x4400 all hold 1 there, and of these 0x4400 passes, because its
  // upper group is 2. 0x1000 holds 4 and fails.
  struct Case {
    uint16_t characters;
    int16_t answer;
  } cases[] = {{0, 0}, {0x0400, 1}, {0x4400, 0}, {0x0800, 0}, {0x0C00, 0}, {0x1000, 1}, {0x2400, 1}};
  for (const Case& c : cases) EXPECT_EQ(validate(pc::head(c.characters)), c.answer) << std::hex << c.characters;
  // Eleven bytes are one short of WPDB_TEST_BYTES, so even a good beginning is refused.
  EXPECT_EQ(validate(pc::head().substr(0, 11)), 1);
  EXPECT_EQ(validate(record(0x54FF, word(0)) + record(0x5405, word(0))), 1);  // a Works 3 stream
}

TEST_F(Wkspdb, FieldsFromCellsAndFormats) {
  // Column 0 has no format word, and its label makes it text. Column 4 has none either, and its
  // number gives a number field with format 0 and 2 decimals. The others follow their words: 0x4A8
  // is 1 << 10 | 0xA0 | 8, the special style with selector 1, which is logical.
  std::string f = pc::head() + dimensions(4, 1) + fieldName("Text", 0) + fieldName("Money", 1) + fieldName("When", 2) +
                  fieldName("Flag", 3) + fieldName("Plain", 4) + pc::fieldFormat(1, 2 << 10 | 0x40) +
                  pc::fieldFormat(2, 2 << 10 | 0xC0) + pc::fieldFormat(3, 0x4A8) + pc::label(0, 0, "a") +
                  pc::number(1, 0, 1.5) + pc::number(2, 0, 34000) + pc::number(3, 0, 1) + pc::number(4, 0, 2) + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.fields.size(), 5u);
  struct Want {
    int16_t type, format, decimals;
  } want[] = {{DB_FIELD_TEXT, 0, 0},
              {DB_FIELD_NUMBER, DB_FORMAT_CURRENCY, 2},
              {DB_FIELD_DATE, DB_DATE_MY, 0},
              {DB_FIELD_LOGICAL, 0, 0},
              {DB_FIELD_NUMBER, 0, 2}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.fields[i].type, want[i].type);
    EXPECT_EQ(t.fields[i].format, want[i].format);
    EXPECT_EQ(t.fields[i].decimals, want[i].decimals);
  }
  EXPECT_STREQ(t.fields[1].name, "Money");
}

// Bits 10-12 are a decimal count under the number styles, but choose the kind of field under 0xA0
// and the date order under 0xC0 and 0xE0. The same selector can differ between the two date
// styles: 0 is year, month, day under 0xC0 and month, year under 0xE0. A time field hands its
// selector 5 back as decimals.
TEST_F(Wkspdb, FormatWordsDefineFields) {
  struct Case {
    uint16_t word;
    int16_t type, format, decimals;
  } cases[] = {
      {0x0000, DB_FIELD_NUMBER, DB_FORMAT_FIXED, 0},
      {3 << 10 | 0x20, DB_FIELD_NUMBER, DB_FORMAT_SCIENTIFIC, 3},
      {0x60, DB_FIELD_NUMBER, DB_FORMAT_PERCENT, 0},
      {1 << 10 | 0x80, DB_FIELD_NUMBER, DB_FORMAT_COMMA, 1},
      {0xA0, DB_FIELD_NUMBER, 0, 0},
      {1 << 10 | 0xA0, DB_FIELD_LOGICAL, 0, 0},
      {5 << 10 | 0xA0, DB_FIELD_TIME, 0, 5},
      {0xC0, DB_FIELD_DATE, DB_DATE_YMD, 0},
      {4 << 10 | 0xC0, DB_FIELD_DATE, DB_DATE_DM, 0},
      {5 << 10 | 0xC0, DB_FIELD_DATE, DB_DATE_YMD_2, 0},
      {0xE0, DB_FIELD_DATE, DB_DATE_MY, 0},
      {2 << 10 | 0xE0, DB_FIELD_DATE, DB_DATE_YMD, 0},
      {7 << 10 | 0xE0, DB_FIELD_DATE, 0, 0},
  };
  for (const Case& c : cases) {
    // These start without values, so the function has to set all three for every word, the
    // unlisted selector 7 of 0xE0 included.
    int16_t type, format, decimals;
    wpdbFieldOfFormat(c.word, &type, &format, &decimals);
    EXPECT_EQ(type, c.type) << std::hex << c.word;
    EXPECT_EQ(format, c.format) << std::hex << c.word;
    EXPECT_EQ(decimals, c.decimals) << std::hex << c.word;
  }
}

TEST_F(Wkspdb, WidthsFromWidthAndFormRecords) {
  std::string f = pc::head() + dimensions(1, 0) + fieldName("Name", 0) + fieldName("Street", 1) + pc::width(0, 10) +
                  record(0x5409, pc::formEntry(0, 18) + pc::formEntry(1, 18)) + pc::label(0, 0, "x") + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.fields.size(), 2u);
  // Column 0 has a width record of 10 and takes the form's 18 whole. Column 1 has no width record,
  // so the six letters of Street and 2 more come off its form width: 18 - 6 - 2 = 10.
  EXPECT_EQ(t.fields[0].length, 18);
  EXPECT_EQ(t.fields[1].length, 18 - 6 - 2);
}

TEST_F(Wkspdb, RecordsAreToldApartByTheColumnOrder) {
  // The columns run 0, 2, then 0, 1, then 0, then 0. A column that is not higher than the one
  // before it starts a new record. The 0x5402 record between a0 and c0 must not end the row, and
  // a3 would be a fourth record where the dimensions allow three.
  std::string f = pc::head() + dimensions(2, 2) + fieldName("A", 0) + fieldName("B", 1) + fieldName("C", 2) +
                  pc::label(0, 0, "a0") + record(0x5402, word(0)) + pc::label(2, 0, "c0") + pc::label(0, 1, "a1") +
                  pc::label(1, 1, "b1") + pc::label(0, 2, "a2") + pc::label(0, 3, "a3") + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.rows.size(), 3u);  // the dimensions say three rows
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "a0"), V::str(2, "c0")}));
  EXPECT_EQ(t.rows[1], (DbRow{V::str(0, "a1"), V::str(1, "b1")}));
  // A row with one cell, in the first column, ends at the next such cell.
  EXPECT_EQ(t.rows[2], (DbRow{V::str(0, "a2")}));
}

TEST_F(Wkspdb, CellValuesByFieldType) {
  // The row words do not split records: label(2, 1) says row 1, yet it joins y in the third record
  // because column 2 follows column 1. The next cell is in column 2 again and so opens the fourth.
  // Column 1 also holds labels, so its number 314.159 is expected as text, cut to four characters.
  std::string f = pc::head() + dimensions(3, 3) + fieldName("N", 0) + fieldName("T", 1) + fieldName("L", 2) +
                  fieldName("D", 3) + pc::fieldFormat(2, 0x4A8) + pc::fieldFormat(3, 0xC8) + pc::integer(0, 0, -7) +
                  pc::number(1, 0, 314.159) + pc::number(2, 0, 2) + pc::number(3, 0, 34303) + pc::number(0, 1, 2.5) +
                  pc::label(1, 1, "x") + pc::label(1, 2, "y") + pc::label(2, 1, "True") + pc::number(2, 2, 0) +
                  pc::number(3, 2, 34303) + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0], (DbRow{V::num(0, -7), V::str(1, "314."), V::flag(2, true), V::date(3, 1993, 11, 30)}));
  EXPECT_EQ(t.rows[1], (DbRow{V::num(0, 2.5), V::str(1, "x")}));
  // A label in a logical field is false; a date keeps no time.
  EXPECT_EQ(t.rows[2], (DbRow{V::str(1, "y"), V::flag(2, false)}));
  EXPECT_EQ(t.rows[3], (DbRow{V::flag(2, false), V::date(3, 1993, 11, 30)}));
}

TEST_F(Wkspdb, ADimensionsRecordWithoutCellsGivesNoRecords) {
  // The last column 1 gives two fields although column 0 alone has a name. The last row 5
  // announces six rows, but without cells there is nothing to make a record from.
  DbTable t = readPc(pc::head() + dimensions(1, 5) + fieldName("A", 0) + end());
  EXPECT_EQ(t.fields.size(), 2u);
  EXPECT_TRUE(t.rows.empty());
}

TEST_F(Wkspdb, WriterRecordsInOrder) {
  std::vector<Record> r = writePc({field(DB_FIELD_TEXT, "Name")}, {{V::str(0, "a")}});
  std::vector<uint16_t> types;
  for (const Record& x : r) types.push_back(x.type);
  // The order is part of the format the writer keeps. There is no 0x5406 here, because the one
  // field is text, and the label (15) is followed by its 0x5402 format before the end record (1).
  std::vector<uint16_t> want = {0x5420, 0x5405, 0x5425, 0x5426, 6,      2,      3,    4,      5,  0x5401, 7,
                                8,      0x31,   0x0B,   0x5408, 0x5432, 0x5409, 0x24, 0x5433, 15, 0x5402, 1};
  EXPECT_EQ(types, want);
  EXPECT_EQ(r[4].data, words({0, 0, 0, 0}));  // one row: the last is row 0
  EXPECT_EQ(r[10].data.size(), 31u);
  // Format byte, column word, row word, prefix, the letter and a NUL make 1 + 2 + 2 + 1 + 1 + 1 =
  // 8 bytes. The length is passed because the data contains NULs.
  EXPECT_EQ(r[19].data, std::string("\xF1\0\0\0\0'a\0", 8));
}

TEST_F(Wkspdb, WriterFieldRecords) {
  std::vector<DbField> fields = {field(DB_FIELD_NUMBER, "N", 8, 9, DB_FORMAT_CURRENCY),
                                 field(DB_FIELD_TEXT, "A name of twenty....", 300), field(DB_FIELD_LOGICAL, "L", 1),
                                 field(DB_FIELD_DATE, "D", 8), field(DB_FIELD_TIME, "T", 8)};
  std::vector<Record> r = writePc(fields, {});
  std::vector<Record> formats = recordsOf(r, 0x5406);
  ASSERT_EQ(formats.size(), 4u);  // none for the text field
  // Nine decimals are held to 7, the most that three bits can carry. Currency is style 2, so the
  // word is 7168 + 64 + 8 = 7240.
  EXPECT_EQ(formats[0].data, words({0, 7 * 1024 + 2 * 32 + 8}));
  EXPECT_EQ(formats[1].data, words({2, 0x4A8}));
  EXPECT_EQ(formats[2].data, words({3, 0xC8}));
  EXPECT_EQ(formats[3].data, words({4, 0x14A8}));
  // The width record has a single width byte, so 300 leaves 300 - 256 = 44, or 0x2C. The form
  // entry checked at the end has a whole word for its width.
  EXPECT_EQ(recordsOf(r, 8)[1].data, std::string("\1\0\x2C", 3));
  // The twenty-character name is cut to 15 characters and a NUL.
  EXPECT_EQ(recordsOf(r, 0x0B)[1].data, std::string("A name of twent\0", 16) + words({1, 0, 1, 0x0FFF}));
  // The last row is the record count less one, so an empty database has 0 - 1, which is 0xFFFF as
  // a word.
  EXPECT_EQ(recordsOf(r, 6)[0].data, words({0, 0, 4, 0xFFFF}));  // no records
  std::vector<Record> form = recordsOf(r, 0x5409);
  ASSERT_EQ(form.size(), 1u);
  // The second entry starts at byte 12. Its width is the name's full 20 characters plus the
  // field's 300, not the 15 kept in the name record.
  EXPECT_EQ(form[0].data.substr(12, 12), words({1, 1, 0, 1, 20 + 300, 1}));
}

TEST_F(Wkspdb, WriterGroupsFormEntriesByEight) {
  // Twenty fields fall into groups of 8, 8 and 4, at 12 bytes an entry: 96, 96 and 48 bytes.
  std::vector<DbField> fields(20, field(DB_FIELD_TEXT, "F"));
  std::vector<Record> form = recordsOf(writePc(fields, {}), 0x5409);
  ASSERT_EQ(form.size(), 3u);
  EXPECT_EQ(form[0].data.size(), 96u);
  EXPECT_EQ(form[1].data.size(), 96u);
  EXPECT_EQ(form[2].data.size(), 48u);
}

TEST_F(Wkspdb, WriterCellsAndTheRowPatch) {
  std::vector<DbRow> rows;
  for (int i = 0; i < 1000; ++i) rows.push_back({V::flag(0, i % 2 == 0)});
  std::vector<Record> r = writePc({field(DB_FIELD_LOGICAL, "L", 1)}, rows);
  // The dimensions are written before the rows are counted, so 999 can stand here only if the
  // patch at the end reached the record.
  EXPECT_EQ(recordsOf(r, 6)[0].word(6), 999);
  std::vector<Record> labels = recordsOf(r, 15);
  ASSERT_EQ(labels.size(), 1000u);
  EXPECT_EQ(labels[0].data, std::string("\xF1\0\0\0\0'True\0", 11));
  // Row 999 is 0x03E7, low byte first. A logical value is written as a label, so False needs one
  // byte more than True.
  EXPECT_EQ(labels[999].data, std::string("\xF1\0\0\xE7\x03'False\0", 12));
  std::vector<Record> after = recordsOf(r, 0x5402);
  ASSERT_EQ(after.size(), 1000u);
  EXPECT_EQ(after[0].data, word(0x4A8));
}

// Rows are words read as signed, and a database has at most 256 fields: a
// source with more is refused whole, and at the limits it is written whole.
TEST_F(Wkspdb, ASourcePastTheRecordsOrFieldsADatabaseHoldsIsRefused) {
  // The highest row count whose last row, 32766, still leaves the count itself within a signed
  // word.
  std::vector<DbRow> rows(32767, DbRow{V::num(0, 1)});
  std::vector<Record> r = records(write(DLL, {field(DB_FIELD_NUMBER, "N", 8, 0, 1)}, rows));
  EXPECT_EQ(recordsOf(r, 6)[0].word(6), 32766);
  EXPECT_EQ(recordsOf(r, 14).size(), 32767u);
  // The text has to equal WPDB_NAME, which the writer passes to its limit checks for their
  // message.
  expectWriterLimits(DLL, "A Works for DOS or Windows 2.0 database", 32767, 256);
}

TEST_F(Wkspdb, RoundTripKeepsEveryValue) {
  std::vector<DbField> fields = {field(DB_FIELD_NUMBER, "Qty", 8, 2, DB_FORMAT_FIXED), field(DB_FIELD_DATE, "Born", 8),
                                 field(DB_FIELD_LOGICAL, "Ok", 1), field(DB_FIELD_TEXT, "Name", 20),
                                 field(DB_FIELD_TIME, "At", 8)};
  // The second record ends in column 3 and the third begins there, so an equal column has to split
  // records just as a lower one does. The 255 characters are the longest label the reader keeps,
  // and the accented letters pass through the Works character set and back.
  std::vector<DbRow> rows = {
      {V::num(0, 1.25), V::date(1, 1993, 11, 30), V::flag(2, true), V::str(3, "caf\xE9 \xE8t\xE9"),
       V::time(4, 12, 30, 15)},
      {V::num(0, -3e10), V::date(1, 2024, 2, 29), V::flag(2, false), V::str(3, std::string(255, 'x'))},
      {V::str(3, "only text")},
      {},  // a record without values has no cells to be told apart by
  };
  std::string bytes = write(DLL, fields, rows);
  DbTable t = readPc(bytes);
  ASSERT_EQ(t.fields.size(), 5u);
  EXPECT_EQ(t.fields[0].type, DB_FIELD_NUMBER);
  EXPECT_EQ(t.fields[1].type, DB_FIELD_DATE);
  // The writer puts one word, 0xC8, for date fields whatever their format, so a date comes back as
  // year, month, day.
  EXPECT_EQ(t.fields[1].format, DB_DATE_YMD);
  EXPECT_EQ(t.fields[2].type, DB_FIELD_TEXT);  // its cells are labels
  EXPECT_EQ(t.fields[4].type, DB_FIELD_TIME);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0], (DbRow{V::num(0, 1.25), V::date(1, 1993, 11, 30), V::str(2, "True"),
                              V::str(3, "caf\xE9 \xE8t\xE9"), V::time(4, 12, 30, 15)}));
  EXPECT_EQ(t.rows[1],
            (DbRow{V::num(0, -3e10), V::date(1, 2024, 2, 29), V::str(2, "False"), V::str(3, std::string(255, 'x'))}));
  EXPECT_EQ(t.rows[2], (DbRow{V::str(3, "only text")}));
}

// A time of 23:59:59.6 is the next midnight, as a sheet program shows it,
// in the record and in the delimited text made of it.
TEST_F(Wkspdb, TimesNearMidnightGoToTheNextDayInTheTextToo) {
  // Serial numbers count days, so 0.4 seconds is 0.4 / 86400. The time and the date just short of
  // a whole day must both round up, and 0.0055542 of a day is about 479.9 seconds, which gives
  // 00:08:00.
  const double secondsLeft = 0.4 / 86400;
  std::string f = pc::head() + dimensions(2, 0) + fieldName("At", 0) + fieldName("On", 1) + fieldName("Then", 2) +
                  pc::fieldFormat(0, 5 << 10 | 0xA0) + pc::fieldFormat(1, 0xC0) + pc::fieldFormat(2, 5 << 10 | 0xA0) +
                  pc::number(0, 0, 1 - secondsLeft) + pc::number(1, 0, 35400 - secondsLeft) +
                  pc::number(2, 0, 0.0055542) + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::time(0, 0, 0, 0), V::date(1, 1996, 12, 1), V::time(2, 0, 8, 0)}));
  // The same bytes go through the whole conversion, to show that the rounding is not undone when
  // the text is made.
  writeHost("near.wdb", f);
  ASSERT_EQ(convert(DLL, "DLMDB.DLL", "near.wdb", "near.txt", 0, 0x4D530002), 0);
  EXPECT_EQ(readHost("near.txt"), "At\tOn\tThen\r\n\t\t\r\n00:00:00\t19961201\t00:08:00\r\n");
}

TEST_F(Wkspdb, DamagedFilesEndWithoutHanging) {
  std::string good = write(DLL, {field(DB_FIELD_TEXT, "A"), field(DB_FIELD_NUMBER, "B", 8, 2, 1)},
                           {{V::str(0, "x"), V::num(1, 2)}, {V::str(0, "y"), V::num(1, 3)}});
  // Every cut of the file reads to some end.
  for (size_t n = 12; n < good.size(); n += 7) {
    int16_t result = 0;
    DbTable t = readPc(good.substr(0, n), &result);
    EXPECT_LE(t.rows.size(), 2u) << n;
  }
  // The counts are chosen to upset position arithmetic. 0x7FFFFFF0 added to a position of 16 or
  // more passes the signed 32-bit limit, and 0xFFFFFFF0 is -16 when signed, a step backwards that
  // could repeat without end.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no end record", pc::head() + dimensions(0, 0) + fieldName("A", 0) + pc::label(0, 0, "a")},
      {"a long record counting past the end", pc::head() + record(0x5464, lng(0x7FFFFFF0)) + end()},
      {"a long record with a negative count", pc::head() + record(0x5464, lng(0xFFFFFFF0)) + dimensions(0, 0) + end()},
      {"a long record shorter than its count word", pc::head() + recordAs(0x5464, 1, "\x01") + end()},
      {"a record longer than the file", pc::head() + recordAs(0x0B, 60000, "abc")},
      {"columns past 255", pc::head() + dimensions(0xFFFE, 0x7FFF) + fieldName("Far", 300) + fieldName("Z", 255) +
                               pc::label(300, 0, "far") + pc::label(255, 0, "z") + pc::label(0xFFFF, 1, "w") + end()},
      {"a label without its NUL", pc::head() + dimensions(0, 0) + fieldName("A", 0) +
                                      record(15, "\xF1" + words({0, 0}) + "'" + std::string(400, 'q')) + end()},
      {"form entries in a short record", pc::head() + dimensions(0, 0) + recordAs(0x5409, 12, "\1")},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    DbTable t = readPc(c.bytes, &result);
    EXPECT_LE(t.fields.size(), 256u) << c.what;
    EXPECT_LE(t.rows.size(), 0x8000u) << c.what;
  }
}

// The header pass walks the whole file: a file that ends inside a record or
// before its end record has lost records.
TEST_F(Wkspdb, AFileCutShortIsDamaged) {
  std::string fields = pc::head() + dimensions(1, 1) + fieldName("A", 0) + fieldName("B", 1);
  std::string cells = pc::label(0, 0, "x") + pc::number(1, 0, 2) + pc::label(0, 1, "y") + pc::number(1, 1, 3);
  // The whole file has to read well first, or the failures below would prove nothing about the
  // cuts.
  ASSERT_EQ(readPc(fields + cells + end()).rows.size(), 2u);
  // The last argument is a label record that claims 300 bytes and holds 7, so the stream ends
  // inside it.
  for (const CutStream& c : cutStreams(fields, cells, recordAs(15, 300, "\xF1" + words({0, 0}) + "'x"))) {
    int16_t result = 0;
    DbTable t = readPc(c.bytes, &result);
    EXPECT_EQ(result, ERR_DAMAGED) << c.what;
    EXPECT_TRUE(t.rows.empty()) << c.what;
  }
}

// The last row word of the dimensions is no record count: the records end
// with the cells, the last row full or not, and none comes without values.
TEST_F(Wkspdb, ALastRowPastTheCellsAddsNoRecord) {
  std::string fields = fieldName("A", 0) + fieldName("B", 1);
  std::string full = pc::label(0, 0, "x") + pc::number(1, 0, 2) + pc::label(0, 1, "y") + pc::number(1, 1, 3);
  std::string part = pc::label(0, 0, "x") + pc::number(1, 0, 2) + pc::label(0, 1, "y");
  for (const std::string& cells : {full, part}) {
    DbTable whole = readPc(pc::head() + dimensions(1, 1) + fields + cells + end());
    ASSERT_EQ(whole.rows.size(), 2u);
    // 2 is one row past the cells and 0x7FFE is the highest last row the writer puts. Both must
    // give the same two records as the true value 1.
    for (uint16_t lastRow : {2, 0x7FFE}) {
      // Starts at -1 so that a 0 afterwards shows the reader set it.
      int16_t result = -1;
      DbTable raised = readPc(pc::head() + dimensions(1, lastRow) + fields + cells + end(), &result);
      EXPECT_EQ(result, 0) << lastRow;
      EXPECT_EQ(raised.rows, whole.rows) << lastRow;
    }
  }
}

TEST_F(Wkspdb, LabelsKeepAtMost255Characters) {
  // The label is whole and its record length is true, so this is a cut of the text and not damage:
  // 300 characters become 255.
  std::string f = pc::head() + dimensions(0, 0) + fieldName("A", 0) + pc::label(0, 0, std::string(300, 'q')) + end();
  DbTable t = readPc(f);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, std::string(255, 'q'))}));
}

}  // namespace
