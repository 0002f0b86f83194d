// The writer: headers, blocks, descriptors and layout byte for byte where
// the format fixes them, and every value read back by the reader.
#include <cmath>
#include <limits>

#include "db_fixture.h"
#include "wmdb_builder.h"

#include "platform/bytes/bytes.h"
#include "platform/kernel/faults.h"

namespace {

using V = DbValue;

// The blocks of a written file from the names block on.
struct Written {
  std::string file;
  std::string names;
  // One entry per record, holding the block's items without the four length bytes before them.
  std::vector<std::string> records;
  std::string descriptors;
  // The four blocks between the descriptors and the layout, whose content does not depend on the
  // fields.
  std::vector<std::string> fixed;
  std::string layout;
};

// The result is unsigned, so a word of all one bits compares as 0xFFFF and not as -1.
uint16_t word(const std::string& s, size_t at) { return be16(reinterpret_cast<const uint8_t*>(s.data() + at)); }

// The number of records must be the number written: nothing marks where the record blocks end, so
// a wrong count would take the descriptors for a record or the reverse.
Written split(const std::string& file, size_t records) {
  Written w{file, {}, {}, {}, {}, {}};
  // The names block follows the 32 bytes of the file header and the 80 of the database header, at
  // 112.
  size_t at = 32 + 80;
  // Each call takes the block at the current position, a four-byte big-endian length and then its
  // bytes, and moves past it, so the calls below must keep the order of the file.
  auto block = [&] {
    uint32_t n = be32(reinterpret_cast<const uint8_t*>(file.data() + at));
    std::string b = file.substr(at + 4, n);
    at += 4 + n;
    return b;
  };
  w.names = block();
  for (size_t r = 0; r < records; ++r) w.records.push_back(block());
  w.descriptors = block();
  for (int k = 0; k < 4; ++k) w.fixed.push_back(block());
  // The layout table has a fixed size and no length before it, so it is cut out directly; 16 more
  // bytes end the file.
  w.layout = file.substr(at, 1078);
  EXPECT_EQ(file.size(), at + 1078 + 16);
  return w;
}

class WksMd3Writer : public DbLibraries {
 protected:
  std::string writeWmdb(const std::vector<DbField>& fields, const std::vector<DbRow>& rows, int16_t* result = nullptr) {
    // Messages collected during an earlier write are dropped, so that only those of this one
    // remain.
    sinkMessages().clear();
    return write("WKSMD3.DLL", fields, rows, 0, result, sinkCollect);
  }
  DbTable readBack(const std::string& bytes) {
    int16_t result = -1;
    DbTable t = read("WKSMD3.DLL", bytes, &result, "back.wdb");
    EXPECT_EQ(result, 0);
    return t;
  }
};

DbField text(const std::string& name, int16_t length = 10) { return {DB_FIELD_TEXT, length, 0, 0, name}; }
// The parameters follow the order of DbField, with the decimals before the format: num("Price", 8,
// 2, 1) has two decimals and format 1.
DbField num(const std::string& name, int16_t length = 8, int16_t decimals = 0, int16_t format = 0) {
  return {DB_FIELD_NUMBER, length, decimals, format, name};
}
DbField date(const std::string& name) { return {DB_FIELD_DATE, 8, 0, 0, name}; }
DbField time(const std::string& name) { return {DB_FIELD_TIME, 8, 0, 0, name}; }

const std::string END("\xFF\x00", 2);

TEST_F(WksMd3Writer, ThreeFieldsAndTwoRecords) {
  std::string f = writeWmdb({text("Name", 10), num("Price", 8, 2, 1), date("Day")},
                            {{V::str(0, "Pear"), V::num(1, 2.5)}, {V::str(0, "Fig")}});
  EXPECT_EQ(f.substr(0, 4), std::string("\0\0\0\x09", 4));
  EXPECT_EQ(word(f, 16), 2);
  EXPECT_EQ(word(f, 18), 2);  // records, rewritten at the end
  EXPECT_EQ(word(f, 20), 1);
  EXPECT_EQ(word(f, 32 + 0), 3);
  EXPECT_EQ(word(f, 32 + 2), 2);
  EXPECT_EQ(word(f, 32 + 4), 1);
  EXPECT_EQ(word(f, 32 + 10), 6);
  Written w = split(f, 2);
  EXPECT_EQ(w.names, wmdbText("Name") + wmdbText("Price") + wmdbText("Day") + END);
  // Day is absent from this row but leaves no zero byte, because absent fields after the last
  // value are simply not written.
  EXPECT_EQ(w.records[0], wmdbText("Pear") + wmdbExtended(2.5) + END);
  EXPECT_EQ(w.records[1], wmdbText("Fig") + END);
  // The table always has 255 entries of 14 bytes, entry 0 and one for each of the 254 possible
  // fields, however few are in use.
  ASSERT_EQ(w.descriptors.size(), 255u * 14);
  const std::string tail("\x00\x03\x00\x0A\x02\x00\x00\xFF\x00\x12\x00\x00", 12);
  EXPECT_EQ(w.descriptors.substr(0, 14), std::string("\x00\x08", 2) + tail);
  EXPECT_EQ(w.descriptors.substr(14, 14), std::string(2, '\0') + tail);
  // The second byte packs the decimals above two set bits: 2 * 4 + 3 = 0x0B.
  EXPECT_EQ(w.descriptors.substr(28, 14), std::string("\x21\x0B", 2) + tail);
  EXPECT_EQ(w.descriptors.substr(42, 14), std::string("\x41\x00", 2) + tail);
  EXPECT_EQ(w.descriptors.substr(254 * 14, 14), std::string("\x00\x08", 2) + tail);
  EXPECT_EQ(w.fixed, (std::vector<std::string>{std::string(514, '\0'), END, END, std::string(8, '\0')}));
  // Entry i of the layout starts with the left position of field i, and the entry after the last
  // field gives its right edge. The reader turns the distances back into lengths: (84 - 8 - 4) / 7
  // = 10 and (144 - 84 - 4) / 7 = 8.
  EXPECT_EQ(word(w.layout, 4), 8);
  EXPECT_EQ(word(w.layout, 8), 84);
  EXPECT_EQ(word(w.layout, 12), 144);
  EXPECT_EQ(word(w.layout, 16), 204);
  EXPECT_EQ(word(w.layout, 20), 0xFFFF);
  EXPECT_EQ(word(w.layout, 6), 1);
  EXPECT_EQ(word(w.layout, 10), 2);
  EXPECT_EQ(word(w.layout, 14), 3);
  EXPECT_EQ(word(w.layout, 18), 1);
}

TEST_F(WksMd3Writer, EachNumberStyleComesBackAsItself) {
  // Indexed by format: the number type 0x20 plus the code the writer picks. Several codes can read
  // back as one style, as 6 and 7 both do for percent, and the writer uses just one of them, here
  // 7.
  const uint8_t kinds[] = {0x20, 0x21, 0x25, 0x24, 0x27, 0x23};
  for (int16_t format = 0; format < 6; ++format) {
    std::string f = writeWmdb({num("N", 8, 3, format)}, {});
    Written w = split(f, 0);
    EXPECT_EQ(uint8_t(w.descriptors[14]), kinds[format]);
    EXPECT_EQ(uint8_t(w.descriptors[15]), 3 * 4 + 3);
    DbTable t = readBack(f);
    ASSERT_EQ(t.fields.size(), 1u);
    EXPECT_EQ(t.fields[0].format, format);
    EXPECT_EQ(t.fields[0].decimals, 3);
    EXPECT_EQ(t.fields[0].length, 8);
  }
}

TEST_F(WksMd3Writer, AbsentFieldsAreEmptyItems) {
  Written w = split(writeWmdb({text("A"), text("B"), num("C")}, {{V::num(2, 4)}}), 1);
  // Items carry no field number, so A and B need a zero byte each to keep the value in the third
  // field.
  EXPECT_EQ(w.records[0], std::string(2, '\0') + wmdbExtended(4) + END);
}

TEST_F(WksMd3Writer, DatesTimesAndLogicals) {
  Written w = split(writeWmdb({date("D"), time("T"), {DB_FIELD_LOGICAL, 1, 0, 0, "L"}},
                              {{V::date(0, 1904, 1, 1), V::time(1, 12, 0, 0), V::flag(2, true)},
                               {V::date(0, 1900, 5, 1), V::time(1, 0, 0, 0), V::flag(2, false)},
                               {V::date(0, 1904, 3, 1)}}),
                    3);
  EXPECT_EQ(w.records[0], wmdbExtended(0) + wmdbExtended(0.5) + wmdbText("True") + END);
  // The date in 1900 lies before day 0 and is written as an empty item, while midnight is a real
  // value, 0, and not an empty one.
  EXPECT_EQ(w.records[1], std::string(1, '\0') + wmdbExtended(0) + wmdbText("False") + END);
  // 31 days of January and 29 of February 1904 make 60.
  EXPECT_EQ(w.records[2], wmdbExtended(60) + END);
  EXPECT_EQ(uint8_t(w.descriptors[3 * 14 + 1]), 1);  // the logical's flags, under a text kind
  EXPECT_EQ(uint8_t(w.descriptors[3 * 14]), 0);
}

// The first byte of an item is its length, but 0xFE there means a skip and 0xFF the end, so 253 is
// the longest text an item can hold.
TEST_F(WksMd3Writer, LongTextsKeep253Characters) {
  std::string f = writeWmdb({text("A", 255)}, {{V::str(0, std::string(255, 'x'))}});
  Written w = split(f, 1);
  EXPECT_EQ(w.records[0], wmdbText(std::string(253, 'x')) + END);
}

TEST_F(WksMd3Writer, AnEmptyDatabase) {
  std::string f = writeWmdb({text("A")}, {});
  EXPECT_EQ(word(f, 18), 0);
  EXPECT_EQ(word(f, 32 + 2), 0);
  Written w = split(f, 0);
  EXPECT_EQ(w.descriptors.size(), 255u * 14);
  EXPECT_TRUE(readBack(f).rows.empty());
}

TEST_F(WksMd3Writer, EveryValueReadsBack) {
  std::vector<DbField> fields = {num("N", 20, 2), text("S", 40), date("D"), time("T")};
  // The smallest double above zero: the extended format has a wider exponent range, so even this
  // value must come back exactly.
  const double tiny = std::numeric_limits<double>::denorm_min();
  // The rows include the last date the reader accepts, 31 December 9999, both sides of the leap
  // day rule, times whose fraction of a day is not exact and must round back to the same second,
  // and fields missing in the middle and at the end.
  std::vector<DbRow> rows = {
      {V::num(0, 0), V::str(1, "plain"), V::date(2, 1904, 1, 1), V::time(3, 0, 0, 0)},
      {V::num(0, -123456.789), V::str(1, "Caf\x8E \xA5"), V::date(2, 1904, 2, 29), V::time(3, 23, 59, 59)},
      {V::num(0, 1e308), V::date(2, 2000, 2, 29), V::time(3, 12, 34, 56)},
      {V::num(0, tiny), V::str(1, "z"), V::date(2, 2100, 3, 1)},
      {V::num(0, 0.1), V::date(2, 9999, 12, 31), V::time(3, 0, 0, 1)},
      {V::str(1, "only text")},
  };
  DbTable t = readBack(writeWmdb(fields, rows));
  ASSERT_EQ(t.rows.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(t.rows[r], rows[r]) << "row " << r;
  ASSERT_EQ(t.fields.size(), 4u);
  EXPECT_STREQ(t.fields[1].name, "S");
  EXPECT_EQ(t.fields[1].length, 40);
}

// The database holds 254 fields and 32,767 records (its header words are
// read signed): at those limits it is written whole, and a source of more
// is refused whole.
TEST_F(WksMd3Writer, AtMost254FieldsAnd32767RecordsAreWrittenWhole) {
  std::vector<DbField> fields;
  DbRow row;
  for (int16_t i = 0; i < 254; ++i) {
    fields.push_back(num("F" + std::to_string(i), 1));
    row.push_back(V::num(i, i));
  }
  EXPECT_EQ(word(writeWmdb(fields, {row}), 32), 254);
  expectWriterLimits("WKSMD3.DLL", "A Works for Macintosh 3.0 database", 32767, 254);
}

TEST_F(WksMd3Writer, AFailedConversionLeavesNoFile) {
  // Writing fails after 100 bytes, fewer than the 112 of the two headers, so no complete file can
  // come out.
  kern::faults().writeBytesLeft = 100;
  int16_t result = 0;
  writeWmdb({text("A", 200)}, std::vector<DbRow>(20, DbRow{V::str(0, std::string(200, 'x'))}), &result);
  // The fault is shared state and is cleared before the checks, so that it cannot reach later
  // writes.
  kern::clearFaults();
  EXPECT_EQ(result, ERR_DISK_FULL);
  EXPECT_FALSE(existsHost("written.out"));
}

}  // namespace
