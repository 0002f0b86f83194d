// WKSWD3: the container, the content test, the reader's fields and
// records, the writer's records, round trips, and damaged files.
#include "db_fixture.h"
#include "wdb_builder.h"
#include "wdb_records.h"
#include "works_fixture.h"

#include "databases/wkswd3/wkswd3.h"
#include "framework/sheet/driver.h"

namespace {

using V = DbValue;
using namespace wdb;

// Drives the Works for Windows 3.0 database library in both directions. For reading, a record
// stream is put together from the wdb builders, wrapped as "MN0" of a compound file and read back
// as fields and rows. For writing, the library writes a table to written.out, and the records in
// its "MN0" are taken apart and compared byte by byte. The two paths meet in the round trip, where
// the written file is the reader's input. The later tests feed limits, cut streams and damaged
// records, and check the result code or only that reading ends within bounds.
constexpr const char* DLL = "WKSWD3.DLL";

class Wkswd3 : public DbLibraries {
 protected:
  // The stream as "MN0" of a compound file, as its bytes.
  std::string compound(const std::string& mn0) {
    // Each call writes built.wdb anew. The bytes are handed back rather than the path, so a result
    // stays good after the next call.
    worksCompoundFile(Bytes(mn0.begin(), mn0.end()), {}, host("built.wdb"));
    return readHost("built.wdb");
  }
  // result receives the reader's code when the caller passes a pointer; the damage tests depend on
  // it, since a failed read still returns a table.
  DbTable readW3(const std::string& mn0, int16_t* result = nullptr) {
    return read(DLL, compound(mn0), result, "in.wdb");
  }
  // Returns the records in stream order, so a test can index the first ones directly and pick the
  // others by type with recordsOf.
  std::vector<Record> writeW3(const std::vector<DbField>& fields, const std::vector<DbRow>& rows) {
    write(DLL, fields, rows);
    return records(compoundStream(host("written.out"), "MN0"));
  }
  // Takes the file's bytes as they stand: a caller that wants a container must pass the result of
  // compound(). The tests expect 0 for a database of this format and 1 for anything else.
  int16_t validate(const std::string& bytes) {
    SheetEntry rdr = entry(DLL);
    OwnedFile f(newFile("v.wdb", bytes));
    return rdr(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(f.get()));
  }
};

// The name comes second here but last in DbField, so that a call can stop after it and take the
// defaults for length, decimals and format.
DbField field(int16_t type, const std::string& name, int16_t length = 10, int16_t decimals = 0, int16_t format = 0) {
  return {type, length, decimals, format, name};
}

// The 8 bytes of head are a first record of type 0x54FF with 2 bytes of data, then the second
// record's type 0x5405 at offset 6. Eight more bytes reach the minimum of 16; seven give 15 and
// the file is turned down. The length is passed to std::string because the zeros inside would
// otherwise end the literal.
TEST_F(Wkswd3, TheTestReadsTheHeadOfMN0) {
  std::string head = std::string("\xFF\x54\x02\x00\x00\x00\x05\x54", 8);
  EXPECT_EQ(validate(compound(head + std::string(8, '\0'))), 0);
  EXPECT_EQ(validate(compound(head + std::string(7, '\0'))), 1);  // 15 bytes
  EXPECT_EQ(validate(compound(pc::head() + std::string(8, '\0'))), 1);
  EXPECT_EQ(validate(w3::head() + end()), 1);  // the stream without its compound file
  // A sound compound file whose only stream is MN1: the container alone is not enough without
  // "MN0".
  worksStorageFile({"", {{"MN1", Bytes(16, 0)}}, {}}, host("other.wdb"));
  EXPECT_EQ(validate(readHost("other.wdb")), 1);
}

// Each column takes another path through defineFields. Money has no cells, so its field format
// 0x42 gives currency with 2 decimals, and its width is the 5 letters of its name. Mixed has three
// numbers against one label and stays a number, with the width 12 from record 8. Even has two of
// each, and a tie makes text. Name has neither cells nor format and keeps the defaults, general
// with 2 decimals. Flag is text by the format word 197 alone.
TEST_F(Wkswd3, FieldsFromCellsAndFormats) {
  std::string f = w3::head() + dimensions(4, 3) + w3::format(0x0042) + w3::format(0x0040) + w3::format(197) +
                  fieldName("Money", 0) + fieldName("Mixed", 1) + fieldName("Even", 2) + fieldName("Name", 3) +
                  fieldName("Flag", 4) + w3::fieldFormat(0, 0) + w3::fieldFormat(4, 2) +
                  record(8, words({1}) + "\x0C") + w3::number(1, 0, 1, 1) + w3::number(1, 1, 1, 2) +
                  w3::number(1, 2, 1, 3) + w3::label(1, 3, 1, "x") + w3::number(2, 0, 1, 1) + w3::number(2, 1, 1, 2) +
                  w3::label(2, 2, 1, "x") + w3::label(2, 3, 1, "y") + end();
  DbTable t = readW3(f);
  // An ASSERT, because the loop below indexes five fields.
  ASSERT_EQ(t.fields.size(), 5u);
  struct Want {
    int16_t type, format, decimals, length;
  } want[] = {{DB_FIELD_NUMBER, DB_FORMAT_CURRENCY, 2, 5},
              {DB_FIELD_NUMBER, DB_FORMAT_FIXED, 2, 12},
              {DB_FIELD_TEXT, 0, 0, 4},
              {DB_FIELD_NUMBER, 0, 2, 4},
              {DB_FIELD_TEXT, 0, 0, 4}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.fields[i].type, want[i].type);
    EXPECT_EQ(t.fields[i].format, want[i].format);
    EXPECT_EQ(t.fields[i].decimals, want[i].decimals);
    EXPECT_EQ(t.fields[i].length, want[i].length);
  }
}

// Calls the decoder directly, with no file. A word is digits * 32 + kind: 3 << 5 | 1 is scientific
// with 3 decimals. For kind 5 the digits choose the type instead: 37 is 1 * 32 + 5, logical; 69 is
// 2 * 32 + 5, time; 197 is 6 * 32 + 5, text. Kinds without a case, here 9 and 31, fall back to a
// general number and keep their digits as decimals.
TEST_F(Wkswd3, FormatWordsDefineFields) {
  struct Case {
    uint16_t word;
    int16_t type, format, decimals;
  } cases[] = {
      {0x0042, DB_FIELD_NUMBER, DB_FORMAT_CURRENCY, 2},
      {3 << 5 | 1, DB_FIELD_NUMBER, DB_FORMAT_SCIENTIFIC, 3},
      {12, DB_FIELD_NUMBER, DB_FORMAT_SCIENTIFIC, 0},
      {3, DB_FIELD_NUMBER, DB_FORMAT_PERCENT, 0},
      {1 << 5 | 14, DB_FIELD_NUMBER, DB_FORMAT_COMMA, 1},
      {5, DB_FIELD_NUMBER, 0, 0},
      {37, DB_FIELD_LOGICAL, 0, 0},
      {69, DB_FIELD_TIME, 0, 2},
      {197, DB_FIELD_TEXT, 0, 0},
      {6, DB_FIELD_DATE, DB_DATE_DMY, 0},
      {2 << 5 | 9, DB_FIELD_NUMBER, 0, 2},
      {31, DB_FIELD_NUMBER, 0, 0},
  };
  for (const Case& c : cases) {
    int16_t type, format, decimals;
    wwdbFieldOfFormat(c.word, &type, &format, &decimals);
    EXPECT_EQ(type, c.type) << c.word;
    EXPECT_EQ(format, c.format) << c.word;
    EXPECT_EQ(decimals, c.decimals) << c.word;
  }
}

// No cell has row word 2. When the reader is at row 2 and meets "a3" of row 3, it seeks back to
// that cell and delivers an empty record, and the next call reads "a3" again. Within row 3 the
// 0x5464 record and the blank cell are passed over without ending the row, so "c3" still joins
// "a3".
TEST_F(Wkswd3, RowsByTheirRowWord) {
  std::string f = w3::head() + dimensions(3, 3) + fieldName("A", 0) + fieldName("B", 1) + fieldName("C", 2) +
                  fieldName("D", 3) + w3::label(0, 0, 0, "a0") + w3::label(3, 0, 0, "d0") + w3::label(1, 1, 0, "b1") +
                  w3::label(0, 3, 0, "a3") + record(0x5464, lng(10) + std::string(10, '\xFF')) + w3::blank(1, 3, 0) +
                  w3::label(2, 3, 0, "c3") + end();
  DbTable t = readW3(f);
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "a0"), V::str(3, "d0")}));
  EXPECT_EQ(t.rows[1], (DbRow{V::str(1, "b1")}));
  EXPECT_TRUE(t.rows[2].empty());  // a row without cells
  EXPECT_EQ(t.rows[3], (DbRow{V::str(0, "a3"), V::str(2, "c3")}));
}

// One row in which the field type decides what a stored number becomes. In the RK values the two
// low bits are flags: 7 is the integer 1 divided by 100, so 0.01, and 6 is the plain integer 1, so
// true. 34303 is a day count that falls on 1993-11-30, 0.75 of a day is 18:00, and a number in a
// text field arrives as characters.
TEST_F(Wkswd3, CellValuesByFieldType) {
  std::string f = w3::head() + dimensions(4, 0) + w3::format(0) + w3::format(37) + w3::format(6) + w3::format(69) +
                  w3::format(197) + fieldName("N", 0) + fieldName("L", 1) + fieldName("D", 2) + fieldName("T", 3) +
                  fieldName("X", 4) + w3::fieldFormat(1, 1) + w3::fieldFormat(2, 2) + w3::fieldFormat(3, 3) +
                  w3::fieldFormat(4, 4) + w3::rk(0, 0, 0, 7) + w3::rk(1, 0, 1, 6) + w3::number(2, 0, 2, 34303) +
                  w3::number(3, 0, 3, 0.75) + w3::number(4, 0, 4, 314.159) + end();
  DbTable t = readW3(f);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::num(0, 0.01), V::flag(1, true), V::date(2, 1993, 11, 30), V::time(3, 18, 0, 0),
                              V::str(4, "314.")}));
}

// Whatever lies between 0x5410 and 0x5411 or between 0x5417 and 0x5418 must leave no trace. If it
// were read, "Z" would be a second field, "hidden" would be the first cell, and the word 0x42
// would become format 0 and turn the field into currency. The 0x5464 record declares 4 bytes but
// counts 10 more in its data; the number after it is found only if those ten are skipped too.
TEST_F(Wkswd3, SkippedSectionsAndLongRecords) {
  std::string f = w3::head() + dimensions(0, 0) + fieldName("A", 0) + record(0x5410) + w3::label(0, 0, 0, "hidden") +
                  w3::number(0, 0, 0, 1) + fieldName("Z", 1) + record(0x5411) + record(0x5417) + w3::format(0x42) +
                  record(0x5418) + recordAs(0x5464, 4, lng(10) + std::string(10, '\x0F')) + w3::number(0, 0, 0, 2) +
                  end();
  DbTable t = readW3(f);
  ASSERT_EQ(t.fields.size(), 1u);  // the name in the section is not read
  EXPECT_EQ(t.fields[0].type, DB_FIELD_NUMBER);
  EXPECT_EQ(t.fields[0].format, DB_FORMAT_GENERAL);  // nor the format
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (DbRow{V::num(0, 2)}));
}

// The text comes back with the same bytes whether the characters word is 0 or 0x4D3C, the value
// the writer puts. A label of 300 characters is cut to 255, not refused.
TEST_F(Wkswd3, LabelsKeepTheirBytesAndAtMost255) {
  for (uint16_t characters : {0, 0x4D3C}) {
    std::string f = record(0x54FF, word(0)) + record(0x5405, word(characters)) + dimensions(0, 1) + fieldName("A", 0) +
                    w3::label(0, 0, 0, "caf\xE9 \xE8") + w3::label(0, 1, 0, std::string(300, 'q')) + end();
    DbTable t = readW3(f);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], (DbRow{V::str(0, "caf\xE9 \xE8")}));
    EXPECT_EQ(t.rows[1], (DbRow{V::str(0, std::string(255, 'q'))}));
  }
}

TEST_F(Wkswd3, TheContainer) {
  write(DLL, {field(DB_FIELD_TEXT, "A")}, {{V::str(0, "a")}});
  std::vector<std::string> names = compoundElements(host("written.out"));
  // Sorted so that the comparison does not depend on the order in which the container lists its
  // elements.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MM", "MN0", "MatOST/"}));
  EXPECT_EQ(compoundStream(host("written.out"), "MM"), std::string("\x4E\x44\0\0\1\0\0\0\0\0\0\0\2\0", 14));
}

// Three records over four fields, the last record empty: it puts no cell but still counts in the
// dimensions, whose last words are column 3 and row 2. Each cell carries column, row and format
// index, and the index equals the column because one format is written per field.
TEST_F(Wkswd3, WriterRecords) {
  std::vector<DbField> fields = {field(DB_FIELD_NUMBER, "A name of twenty....", 200, 2, DB_FORMAT_CURRENCY),
                                 field(DB_FIELD_DATE, "D", 8), field(DB_FIELD_LOGICAL, "L", 1),
                                 field(DB_FIELD_TEXT, "T", 20)};
  std::vector<Record> r = writeW3(
      fields,
      {{V::num(0, 2.5), V::date(1, 1901, 5, 5), V::flag(2, true), V::str(3, "\xE9t\xE9")}, {V::flag(2, false)}, {}});
  // Keeps r[0], r[1] and r.back() within the list if the writer produced next to nothing.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0].type, 0x54FF);
  EXPECT_EQ(r[1].type, 0x5405);
  EXPECT_EQ(r[1].data, "\x3C\x4D");
  EXPECT_EQ(r.back().type, 1);
  EXPECT_EQ(recordsOf(r, 6)[0].data, words({0, 0, 3, 2}));
  std::vector<Record> formats = recordsOf(r, 0x545A);
  ASSERT_EQ(formats.size(), 4u);
  EXPECT_EQ(formats[0].data, words({2 * 32 + 2, 0, 1, 0, 0}));
  EXPECT_EQ(formats[1].word(0), 6);
  EXPECT_EQ(formats[2].word(0), 37);
  EXPECT_EQ(formats[3].word(0), 197);
  // The length 200 does not fit the signed width byte and is held at 127. The form record below
  // carries it whole, as 200 * 100 = 20000 at byte 36.
  EXPECT_EQ(recordsOf(r, 8)[0].data, std::string("\0\0\x7F", 3));
  EXPECT_EQ(recordsOf(r, 0x545F)[0].word(36), 20000);
  // Field 3 refers to its format as 3 * 32 = 96.
  EXPECT_EQ(recordsOf(r, 0x545D)[3].data, words({3, 96}));
  // The name field is 16 bytes with its closing zero, so the 20 characters are cut to 15. A
  // shorter name is padded with 0xCC after the zero, as "D" shows.
  EXPECT_EQ(recordsOf(r, 0x0B)[0].data, std::string("A name of twent\0", 16) + words({0, 0, 0, 0x0FFF}));
  EXPECT_EQ(recordsOf(r, 0x0B)[1].data.substr(0, 16), std::string("D\0", 2) + std::string(14, '\xCC'));
  std::vector<Record> numbers = recordsOf(r, 14);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0].data, words({0, 0, 0}) + dbl(2.5));
  EXPECT_EQ(numbers[1].data, words({1, 0, 1}) + dbl(-1));  // a date before 1904
  std::vector<Record> rk = recordsOf(r, 0x545B);
  ASSERT_EQ(rk.size(), 2u);
  // RK integers are shifted left by two with bit 1 set: true is 1 * 4 + 2 = 6, false is 0 * 4 + 2
  // = 2.
  EXPECT_EQ(rk[0].data, words({2, 0, 2}) + lng(6));
  EXPECT_EQ(rk[1].data, words({2, 1, 2}) + lng(2));
  EXPECT_EQ(recordsOf(r, 15)[0].data, words({3, 0, 3}) + "\xE9t\xE9" + std::string(1, '\0'));
}

// With no fields the last column word is 0 rather than -1, and two empty records still give the
// last row 1.
TEST_F(Wkswd3, WriterWithoutFields) {
  std::vector<Record> r = writeW3({}, {{}, {}});
  EXPECT_EQ(recordsOf(r, 6)[0].data, words({0, 0, 0, 1}));
  EXPECT_TRUE(recordsOf(r, 0x0B).empty());
  EXPECT_TRUE(recordsOf(r, 0x545A).empty());
}

// The values sit at edges: bytes above 0x7F, a text of the full 255, a leap day, the last second
// of a day and numbers far outside the integer range. The empty record must stay before another
// one with cells, because the reader ends with the last cell and would drop it at the end.
TEST_F(Wkswd3, RoundTripKeepsEveryValue) {
  std::vector<DbField> fields = {field(DB_FIELD_NUMBER, "Qty", 8, 2, DB_FORMAT_FIXED),
                                 field(DB_FIELD_DATE, "Born", 8),
                                 field(DB_FIELD_LOGICAL, "Ok", 1),
                                 field(DB_FIELD_TEXT, "Name", 20),
                                 field(DB_FIELD_TIME, "At", 8),
                                 field(DB_FIELD_NUMBER, "Big", 12, 0, DB_FORMAT_GENERAL)};
  std::vector<DbRow> rows = {
      {V::num(0, 1.25), V::date(1, 1993, 11, 30), V::flag(2, true), V::str(3, "caf\xE9 \xE8t\xE9\x80"),
       V::time(4, 23, 59, 59), V::num(5, 1e300)},
      {V::num(0, -3e10), V::date(1, 2024, 2, 29), V::flag(2, false), V::str(3, std::string(255, 'x'))},
      {},
      {V::str(3, "after an empty record")},
  };
  write(DLL, fields, rows);
  DbTable t = read(DLL, readHost("written.out"), nullptr, "back.wdb");
  ASSERT_EQ(t.fields.size(), 6u);
  int16_t types[] = {DB_FIELD_NUMBER, DB_FIELD_DATE, DB_FIELD_LOGICAL, DB_FIELD_TEXT, DB_FIELD_TIME, DB_FIELD_NUMBER};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(t.fields[i].type, types[i]) << i;
  EXPECT_STREQ(t.fields[3].name, "Name");
  ASSERT_EQ(t.rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(t.rows[i], rows[i]) << i;
}

// Rows are words read as signed, and a database has at most 256 fields: a
// source with more is refused whole, and at the limits it is written whole.
TEST_F(Wkswd3, ASourcePastTheRecordsOrFieldsADatabaseHoldsIsRefused) {
  // The name is spelled out instead of taken from WWDB_NAME, so a change to the message text in
  // the header fails here.
  expectWriterLimits(DLL, "A Works for Windows 3.0 database", 32767, 256);
}

// The header pass walks the whole stream: one that ends inside a record or
// before its end record has lost records.
TEST_F(Wkswd3, AStreamCutShortIsDamaged) {
  std::string fields = w3::head() + dimensions(1, 1) + w3::format(0x42) + fieldName("A", 0) + fieldName("B", 1);
  std::string cells =
      w3::label(0, 0, 0, "x") + w3::number(1, 0, 0, 2) + w3::label(0, 1, 0, "y") + w3::number(1, 1, 0, 3);
  // The uncut stream must read as two rows first; otherwise the cases below could fail for some
  // reason other than the cut.
  ASSERT_EQ(readW3(fields + cells + end()).rows.size(), 2u);
  // The last argument is a record that declares 300 bytes and holds 7.
  std::vector<CutStream> cases = cutStreams(fields, cells, recordAs(15, 300, words({0, 0, 0}) + "x"));
  // The closing 0x5411 record declares 8 bytes and holds 2: records inside a section are skipped,
  // but a cut among them must still be noticed.
  cases.push_back({"cut inside a section", fields + record(0x5410) + recordAs(0x5411, 8, "ab")});
  for (const CutStream& c : cases) {
    int16_t result = 0;
    DbTable t = readW3(c.bytes, &result);
    EXPECT_EQ(result, ERR_DAMAGED) << c.what;
    // No row may come out before the error, since the header pass meets the cut before the first
    // record is delivered.
    EXPECT_TRUE(t.rows.empty()) << c.what;
  }
}

// The last row word of the dimensions may lie beyond the last row of cells:
// the records end with the cells, the last row full or not; a row without
// cells among them is still an empty record.
TEST_F(Wkswd3, ALastRowPastTheCellsAddsNoRecord) {
  // In full, the last row fills both fields, so its loop ends by itself and the next call meets
  // the end record with no cell read. In part, the end record arrives in the middle of the last
  // row, which is still delivered. Both ways out must give three rows.
  std::string fields = w3::format(0x42) + fieldName("A", 0) + fieldName("B", 1);
  std::string full =
      w3::label(0, 0, 0, "x") + w3::number(1, 0, 0, 2) + w3::label(0, 2, 0, "y") + w3::number(1, 2, 0, 3);
  std::string part = w3::label(0, 0, 0, "x") + w3::number(1, 0, 0, 2) + w3::label(0, 2, 0, "y");
  for (const std::string& cells : {full, part}) {
    DbTable whole = readW3(w3::head() + dimensions(1, 2) + fields + cells + end());
    ASSERT_EQ(whole.rows.size(), 3u);
    EXPECT_TRUE(whole.rows[1].empty());
    // 3 announces one row more than there is, and 0x7FFE announces 32767 rows.
    for (uint16_t lastRow : {3, 0x7FFE}) {
      // Starts at -1 so that the 0 expected below must have been set by the read.
      int16_t result = -1;
      DbTable raised = readW3(w3::head() + dimensions(1, lastRow) + fields + cells + end(), &result);
      EXPECT_EQ(result, 0) << lastRow;
      EXPECT_EQ(raised.rows, whole.rows) << lastRow;
    }
  }
}

// The results are not compared, because some of these inputs may be refused and others read in
// part. What counts is that each read returns and that rows and fields stay within bounds.
TEST_F(Wkswd3, DamagedFilesEndWithoutHanging) {
  std::string good = w3::head() + dimensions(1, 1) + w3::format(0x42) + fieldName("A", 0) + fieldName("B", 1) +
                     w3::fieldFormat(1, 0) + w3::label(0, 0, 0, "x") + w3::number(1, 0, 0, 2) +
                     w3::label(0, 1, 0, "y") + w3::number(1, 1, 0, 3) + end();
  // Cuts at every fifth byte, so the ends fall both within record headers and within their data.
  for (size_t n = 0; n < good.size(); n += 5) {
    int16_t result = 0;
    DbTable t = readW3(good.substr(0, n), &result);
    EXPECT_LE(t.rows.size(), 2u) << n;
  }
  // Columns 0 to 299, where the reader keeps names for 0 to 255 only.
  std::string names;
  for (int i = 0; i < 300; ++i) names += fieldName("F" + std::to_string(i), static_cast<uint16_t>(i));
  std::string formats;
  for (int i = 0; i < 300; ++i) formats += w3::format(static_cast<uint16_t>(i));
  // Two of the row cases turn on the signed last row word. 0x7FFF gives 32768 rows, so the cell of
  // row 5 is reached after five empty records, and the cells of row 2 behind it are passed over as
  // already delivered. 0xFFFE is -2, which gives -1 rows, held at 0.
  struct Case {
    const char* what;
    std::string stream;
  } cases[] = {
      {"no end record", w3::head() + dimensions(0, 0) + fieldName("A", 0) + w3::label(0, 0, 0, "a")},
      {"an open section", w3::head() + record(0x5410) + fieldName("A", 0)},
      {"a long record counting past the end", w3::head() + record(0x5464, lng(0x7FFFFFF0)) + end()},
      {"a long record with a negative count", w3::head() + record(0x5464, lng(0x80000000)) + dimensions(0, 0) + end()},
      {"a form record shorter than its layout", w3::head() + recordAs(0x545F, 10, words({1, 0, 0, 0, 0}))},
      {"more names than fields", w3::head() + dimensions(0, 0) + names + w3::label(299, 0, 0, "z") + end()},
      {"more formats than the table", w3::head() + dimensions(0, 0) + formats + fieldName("A", 0) +
                                          w3::number(0, 0, 299, 1) + w3::fieldFormat(0, 2000) + end()},
      {"cells of earlier rows", w3::head() + dimensions(0, 0x7FFF) + fieldName("A", 0) + w3::label(0, 5, 0, "a") +
                                    w3::label(0, 2, 0, "b") + w3::label(0, 2, 0, "c") + end()},
      {"a row word past every row",
       w3::head() + dimensions(0, 0xFFFE) + fieldName("A", 0) + w3::label(0, 0xFFFF, 0, "a") + end()},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    DbTable t = readW3(c.stream, &result);
    EXPECT_LE(t.fields.size(), 256u) << c.what;
  }
}

}  // namespace
