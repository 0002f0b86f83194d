// The reader: field definitions and the values of each live record.
#include "db_fixture.h"
#include "dbf_builder.h"
#include "framework/sheet/driver.h"

namespace {

using V = DbValue;

class XdbfReader : public DbLibraries {
 protected:
  DbTable readDbf(const std::string& bytes, int16_t* result = nullptr) {
    return read("XDBF.DLL", bytes, result, "source.dbf");
  }
  // The one value a one-field file with that field content gives.
  DbValue valueOf(const DbfSpec& field, const std::string& content) {
    DbTable t = readDbf(dbf3({field}, {dbfRecord({field}, {content})}));
    EXPECT_EQ(t.rows.size(), 1u);
    // EXPECT_EQ does not leave the function, so the index needs this guard. An empty row gives a
    // default DbValue, which is how the cases below write "no value".
    if (t.rows.empty() || t.rows[0].empty()) return {};
    return t.rows[0][0];
  }
};

TEST_F(XdbfReader, DefinesOneFieldPerDescriptorByItsLetter) {
  std::vector<DbfSpec> fields = {{"NAME", 'C', 20}, {"MEMO", 'M', 10},    {"BORN", 'D', 8},
                                 {"QTY", 'N', 5},   {"PRICE", 'F', 9, 2}, {"OK", 'L', 1}};
  DbTable t = readDbf(dbf3(fields, {}));
  ASSERT_EQ(t.fields.size(), 6u);
  // Memo fields come out as text, and N and F both as numbers with format 1. Only the F field has
  // decimals, so a reader that mixes up length and decimals shows here.
  struct Want {
    int16_t type, format, length, decimals;
    const char* name;
  } want[] = {{DB_FIELD_TEXT, 0, 20, 0, "NAME"},   {DB_FIELD_TEXT, 0, 10, 0, "MEMO"},
              {DB_FIELD_DATE, 9, 8, 0, "BORN"},    {DB_FIELD_NUMBER, 1, 5, 0, "QTY"},
              {DB_FIELD_NUMBER, 1, 9, 2, "PRICE"}, {DB_FIELD_LOGICAL, 0, 1, 0, "OK"}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(t.fields[i].index, static_cast<int16_t>(i));
    EXPECT_EQ(t.fields[i].type, want[i].type) << i;
    EXPECT_EQ(t.fields[i].format, want[i].format) << i;
    EXPECT_EQ(t.fields[i].length, want[i].length) << i;
    EXPECT_EQ(t.fields[i].decimals, want[i].decimals) << i;
    EXPECT_STREQ(t.fields[i].name, want[i].name) << i;
  }
  EXPECT_TRUE(t.rows.empty());
}

TEST_F(XdbfReader, ValuesByType) {
  // Blanks in a number field give no value, but asterisks give 0. Blanks between the sign and the
  // digits are passed over, so "-  12.50" is -12.5. A date field too narrow for its parts leaves
  // the missing ones at 0: "199311" has no day. Of the logical letters tested, Y, T and t are true
  // and the others false. Text loses its trailing blanks and zero bytes but keeps the leading
  // blanks, and an unknown letter such as G is read as text.
  struct Case {
    DbfSpec field;
    std::string content;
    DbValue value;
  } cases[] = {
      {{"N", 'N', 8, 1}, "  -3.5", V::num(0, -3.5)},
      {{"N", 'N', 8, 2}, "-  12.50", V::num(0, -12.5)},
      {{"N", 'N', 8}, "", DbValue{}},  // blanks: no value, as dbfread and dbfdump have it
      {{"N", 'F', 6}, std::string("\0\0\0\0\0\0", 6), DbValue{}},
      {{"N", 'N', 8}, "1.5E3", V::num(0, 1500)},
      {{"N", 'F', 10}, "1.5E-3", V::num(0, 0.0015)},
      // A number left-aligned in its field: the blanks after it are no digits.
      {{"N", 'N', 9}, std::string("401      "), V::num(0, 401)},
      {{"N", 'N', 5}, "*****", V::num(0, 0)},
      {{"D", 'D', 8}, "19931130", V::date(0, 1993, 11, 30)},
      {{"D", 'D', 8}, "", V::date(0, 0, 0, 0)},
      {{"D", 'D', 6}, "199311", V::date(0, 1993, 11, 0)},
      {{"D", 'D', 3}, "199", V::date(0, 199, 0, 0)},
      {{"L", 'L', 1}, "Y", V::flag(0, true)},
      {{"L", 'L', 1}, "T", V::flag(0, true)},
      {{"L", 'L', 1}, "t", V::flag(0, true)},
      {{"L", 'L', 1}, "N", V::flag(0, false)},
      {{"L", 'L', 1}, "F", V::flag(0, false)},
      {{"L", 'L', 1}, "?", V::flag(0, false)},
      {{"L", 'L', 1}, " ", V::flag(0, false)},
      {{"C", 'C', 8}, "  ab  ", V::str(0, "  ab")},
      {{"C", 'C', 6}, std::string("ab\0\0\0\0", 6), V::str(0, "ab")},
      {{"C", 'C', 4}, "\x82t\x81", V::str(0, "\xE9t\xFC")},  // code page 437 to Windows
      {{"M", 'M', 10}, "        12", V::str(0, "        12")},
      {{"X", 'G', 4}, "ab", V::str(0, "ab")},
  };
  for (const Case& c : cases) {
    // The checks inside valueOf do not know the case; the trace adds the letter and the content to
    // their messages.
    SCOPED_TRACE(c.field.letter + std::string(" ") + c.content);
    EXPECT_EQ(valueOf(c.field, c.content), c.value);
  }
}

// A flag of zero skips the record quietly, just as '*' does, and the reading goes on: "d" after
// both must still arrive.
TEST_F(XdbfReader, DeletedRecordsAndFlagZeroAreSkipped) {
  std::vector<DbfSpec> f = {{"A", 'C', 2}};
  DbTable t =
      readDbf(dbf3(f, {dbfRecord(f, {"a"}), dbfRecord(f, {"b"}, '*'), dbfRecord(f, {"c"}, '\0'), dbfRecord(f, {"d"})},
                   {.count = 1}));  // the header's count is not what ends the data
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0][0], V::str(0, "a"));
  EXPECT_EQ(t.rows[1][0], V::str(0, "d"));
}

// Without the end mark the last record stops exactly at the end of the file; it is complete and
// must not be dropped as a cut one.
TEST_F(XdbfReader, DataWithoutTheEndMarkEndsAtTheEndOfTheFile) {
  std::vector<DbfSpec> f = {{"A", 'C', 2}};
  DbTable t = readDbf(dbf3(f, {dbfRecord(f, {"a"}), dbfRecord(f, {"b"})}, {.endMark = false}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1][0], V::str(0, "b"));
}

TEST_F(XdbfReader, TheEndMarkEndsTheDataWhateverFollows) {
  std::vector<DbfSpec> f = {{"A", 'C', 2}};
  // The bytes after the mark form a well-made live record, so only the mark can keep "z" out of
  // the rows.
  std::string file = dbf3(f, {dbfRecord(f, {"a"})}) + dbfRecord(f, {"z"});
  EXPECT_EQ(readDbf(file).rows.size(), 1u);
}

TEST_F(XdbfReader, AllOf128DescriptorsAreRead) {
  std::vector<DbfSpec> f;
  std::vector<std::string> values;
  for (int i = 0; i < 128; ++i) {
    f.push_back({"F" + std::to_string(i), 'C', 3});
    values.push_back(std::to_string(i));
  }
  // The header is 32 + 128 x 32 + 1 = 32 x 129 + 1 = 4129 bytes. The last name and the last value
  // are the ones checked, since a table or an offset that is too small would fail there first.
  DbTable t = readDbf(dbf3(f, {dbfRecord(f, values)}, {.headerLength = 32 * 129 + 1}));
  ASSERT_EQ(t.fields.size(), 128u);
  EXPECT_STREQ(t.fields[127].name, "F127");
  ASSERT_EQ(t.rows.size(), 1u);
  ASSERT_EQ(t.rows[0].size(), 128u);
  EXPECT_EQ(t.rows[0][127], V::str(127, "127"));
}

TEST_F(XdbfReader, ARecordLongerThanItsFieldsKeepsTheFieldsInPlace) {
  std::vector<DbfSpec> f = {{"A", 'C', 2}, {"B", 'N', 3}};
  // The fields and the flag take 6 bytes and the header says 8. A reader stepping by 6 would look
  // for the second record's flag in the "zz" of the first, which is why the second row is the one
  // compared.
  std::string r1 = dbfRecord(f, {"a", "1"}) + "zz", r2 = dbfRecord(f, {"b", "2"}) + "zz";
  DbTable t = readDbf(dbf3(f, {r1, r2}, {.recordLength = 8}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1], (DbRow{V::str(0, "b"), V::num(1, 2)}));
}

// The dBase II descriptors place the decimals elsewhere than dBase III does, so the 3 on PAY shows
// that the right layout was used. The deleted middle record is skipped here as well.
TEST_F(XdbfReader, Dbase2FilesAreReadFromTheirOwnLayout) {
  std::vector<DbfSpec> f = {{"EMP:NMBR", 'N', 3}, {"LAST", 'C', 10}, {"PAY", 'N', 6, 3}};
  DbTable t = readDbf(dbf2(f, {dbfRecord(f, {"2", "Stegman", "6.000"}), dbfRecord(f, {"3", "X"}, '*'),
                               dbfRecord(f, {"4", "Hemeryick", "5.5"})}));
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_STREQ(t.fields[0].name, "EMP:NMBR");
  EXPECT_EQ(t.fields[2].decimals, 3);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0], (DbRow{V::num(0, 2), V::str(1, "Stegman"), V::num(2, 6)}));
  EXPECT_EQ(t.rows[1], (DbRow{V::num(0, 4), V::str(1, "Hemeryick"), V::num(2, 5.5)}));
}

// The name fills its 11 bytes and the type letter follows directly. Reading on to a zero byte
// would give "ELEVENCHARSC".
TEST_F(XdbfReader, NamesOfElevenCharactersWithoutANulAreKeptWhole) {
  DbTable t = readDbf(dbf3({{"ELEVENCHARS", 'C', 1}}, {}));
  ASSERT_EQ(t.fields.size(), 1u);
  EXPECT_STREQ(t.fields[0].name, "ELEVENCHARS");
}

TEST_F(XdbfReader, ProgressFollowsTheFilePosition) {
  std::vector<DbfSpec> f = {{"A", 'C', 100}};
  std::vector<std::string> records(10, dbfRecord(f, {"x"}));
  writeHost("p.dbf", dbf3(f, records));
  SheetConversion job;
  job.moduleDirectory = modules();
  job.readerModule = "XDBF.DLL";
  job.inputPath = "D:\\p.dbf";
  // Every percentage the conversion reports is kept in order. The test fixes no exact steps: there
  // must be at least five, none below the one before, the first under 50 and the last exactly 100.
  std::vector<int16_t> seen;
  job.status = [&](int16_t p) {
    seen.push_back(p);
    return int16_t{0};
  };
  ASSERT_EQ(ssRunConversion(job), 0);
  ASSERT_GE(seen.size(), 5u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_LT(seen.front(), 50);
  EXPECT_EQ(seen.back(), 100);
}

}  // namespace
