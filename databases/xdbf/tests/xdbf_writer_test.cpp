// The writer: header, descriptors and records, byte for byte where the
// layout is fixed, and read back by the reader.
#include "db_fixture.h"
#include "dbf_builder.h"

#include "platform/kernel/faults.h"

namespace {

using V = DbValue;

class XdbfWriter : public DbLibraries {
 protected:
  // Messages go to the collecting sink, so a test can count the warnings of a conversion as well
  // as look at its bytes.
  std::string writeDbf(const std::vector<DbField>& fields, const std::vector<DbRow>& rows, int32_t option = 0) {
    return write("XDBF.DLL", fields, rows, option, nullptr, sinkCollect);
  }
  // The fixed header and each descriptor take 32 bytes, so descriptor 1 starts at 64.
  static std::string descriptor(const std::string& file, int i) { return file.substr(32 + 32 * i, 32); }
  static std::string nameOf(const std::string& file, int i) { return descriptor(file, i).substr(0, 11); }
  // The casts matter where char is signed: a byte of 0x80 or more would otherwise become negative
  // and spoil the upper bits of the sum.
  static int headerLength(const std::string& f) { return uint8_t(f[8]) | uint8_t(f[9]) << 8; }
  static int recordLength(const std::string& f) { return uint8_t(f[10]) | uint8_t(f[11]) << 8; }
  // The bytes of field i (of the given widths) in record r.
  static std::string value(const std::string& f, int r, const std::vector<int>& widths, int i) {
    // The added 1 steps over the record's flag byte. With widths 8, 8, 1 and 6, field 2 of the
    // first record starts 1 + 8 + 8 = 17 bytes after the header.
    size_t at = static_cast<size_t>(headerLength(f) + r * recordLength(f) + 1);
    for (int k = 0; k < i; ++k) at += static_cast<size_t>(widths[static_cast<size_t>(k)]);
    return f.substr(at, static_cast<size_t>(widths[static_cast<size_t>(i)]));
  }
  static std::string name11(const std::string& n) {
    std::string s = n;
    s.resize(11, '\0');
    return s;
  }
};

DbField text(const std::string& name, int16_t length = 10) { return {DB_FIELD_TEXT, length, 0, 0, name}; }
DbField num(const std::string& name, int16_t length, int16_t decimals, int16_t format = 1) {
  return {DB_FIELD_NUMBER, length, decimals, format, name};
}

TEST_F(XdbfWriter, HeaderOfATwoFieldFile) {
  std::string f = writeDbf({text("Name", 12), num("Qty", 5, 0)}, {{V::str(0, "Ann"), V::num(1, 3)}});
  EXPECT_EQ(uint8_t(f[0]), 3);
  EXPECT_EQ(f.substr(1, 3), std::string("\x5D\x0B\x1E", 3));  // 93, 11, 30
  // 32 + 2 x 32 bytes for header and descriptors plus 2 for the terminator and the zero after it
  // make 98. The record is 1 + 12 + 5 = 18 bytes.
  EXPECT_EQ(headerLength(f), 98);
  EXPECT_EQ(recordLength(f), 18);
  EXPECT_EQ(f.substr(4, 4), std::string("\x01\0\0\0", 4));  // patched at the end
  EXPECT_EQ(f.substr(12, 20), std::string(20, '\0'));
  EXPECT_EQ(f.substr(96, 2), std::string("\x0D\0", 2));
  std::string d = descriptor(f, 1);
  EXPECT_EQ(d.substr(0, 11), name11("QTY"));
  EXPECT_EQ(d[11], 'N');
  EXPECT_EQ(d.substr(12, 4), std::string(4, '\0'));
  EXPECT_EQ(d[16], 5);
  EXPECT_EQ(d[17], 0);
  EXPECT_EQ(d.substr(18), std::string(14, '\0'));
  // The leading blank is the flag of a live record; text stands at the left of its field and
  // numbers at the right.
  EXPECT_EQ(f.substr(98, 18), " Ann             3");
  EXPECT_EQ(f.size(), 98u + 18u + 1u);
  EXPECT_EQ(f.back(), '\x1A');
}

TEST_F(XdbfWriter, TheRecordCountIsZeroUntilWriteEnd) {
  SheetEntry wtr = entry("XDBF.DLL", "wtrMain");
  OwnedFile out(fileFromPath("D:\\c.dbf"));
  void* context = nullptr;
  InterchangeRecord* record = nullptr;
  ASSERT_EQ(wtr(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(out.get())), 0);
  // WRITE_BEGIN builds the header from the record's field table, so the field has to be defined
  // before that command is sent.
  dbRecDefineField(record, 0, DB_FIELD_TEXT, 2, 0, 0, "A");
  ASSERT_EQ(wtr(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(record), nullptr), 0);
  for (int i = 0; i < 3; ++i) {
    // START and END without a value between them make an empty record. It is still written and
    // counted, as blanks.
    dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
    dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
    ASSERT_EQ(wtr(SS_CMD_WRITE_NEXT, context, reinterpret_cast<intptr_t>(record), nullptr), 0);
  }
  ASSERT_EQ(wtr(SS_CMD_WRITE_END, context, reinterpret_cast<intptr_t>(record), nullptr), 0);
  int32_t ok = 0;
  ASSERT_EQ(wtr(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &ok), 0);
  std::string f = readHost("c.dbf");
  EXPECT_EQ(f[4], 3);
  // The header for one field ends at 32 + 32 + 2 = 66. Three records of flag and two blanks
  // follow, then the end mark, which shows that patching the count disturbed nothing behind it.
  EXPECT_EQ(f.substr(66), std::string("   ") + "   " + "   " + "\x1A");
}

// The comparison ignores case, so "NAME" repeats "Name" and becomes _FIELD2 from its own number.
// The empty name becomes _FIELD3, the blank turns into an underscore, and "customername" is cut to
// ten characters.
TEST_F(XdbfWriter, NamesAreUpperCasedCutAndMadeUnique) {
  std::string f = writeDbf({text("Name"), text("NAME"), text(""), text("first name"), text("customername"),
                            text("_FIELD7"), text("_field7")},
                           {});
  EXPECT_EQ(nameOf(f, 0), name11("NAME"));
  EXPECT_EQ(nameOf(f, 1), name11("_FIELD2"));
  EXPECT_EQ(nameOf(f, 2), name11("_FIELD3"));
  EXPECT_EQ(nameOf(f, 3), name11("FIRST_NAME"));
  EXPECT_EQ(nameOf(f, 4), name11("CUSTOMERNA"));
  EXPECT_EQ(nameOf(f, 5), name11("_FIELD7"));
  // Its own number is taken already: the next free one.
  EXPECT_EQ(nameOf(f, 6), name11("_FIELD8"));
}

// The first field has no earlier name to clash with, and makeName returns before it would invent
// one.
TEST_F(XdbfWriter, AFirstFieldWithAnEmptyNameKeepsElevenZeroBytes) {
  std::string f = writeDbf({text("")}, {});
  EXPECT_EQ(nameOf(f, 0), std::string(11, '\0'));
}

TEST_F(XdbfWriter, VersionAndLettersByOption) {
  std::vector<DbField> fields = {num("A", 8, 2), num("B", 8, 0)};
  // An unknown option such as 9 falls back to version 3, and 0x8000 | 1024 acts like 1024 because
  // the upper bit is masked off. Only version 11 writes F, and only for a field with decimals, so
  // B stays N.
  struct Case {
    int32_t option;
    uint8_t version;
    char first, second;
  } cases[] = {
      {0, 3, 'N', 'N'}, {9, 3, 'N', 'N'}, {1024, 11, 'F', 'N'}, {3840, 245, 'N', 'N'}, {0x8000 | 1024, 11, 'F', 'N'}};
  for (const Case& c : cases) {
    std::string f = writeDbf(fields, {}, c.option);
    EXPECT_EQ(uint8_t(f[0]), c.version) << c.option;
    EXPECT_EQ(descriptor(f, 0)[11], c.first) << c.option;
    EXPECT_EQ(descriptor(f, 1)[11], c.second) << c.option;
    EXPECT_EQ(descriptor(f, 0)[17], 2);
  }
}

TEST_F(XdbfWriter, FieldsByType) {
  // Lengths of 0 and -1 stand for the default of 10. Date, logical and time have fixed widths
  // whatever the table says, and the decimals given for the date and the logical field are
  // dropped.
  std::vector<DbField> fields = {text("T", 0),
                                 num("N", -1, 0),
                                 {DB_FIELD_DATE, 3, 2, 9, "D"},
                                 {DB_FIELD_LOGICAL, 5, 1, 0, "L"},
                                 {DB_FIELD_TIME, 2, 0, 0, "H"}};
  std::string f = writeDbf(fields, {});
  const char letters[] = {'C', 'N', 'D', 'L', 'C'};
  const int widths[] = {10, 10, 8, 1, 8};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(descriptor(f, i)[11], letters[i]) << i;
    EXPECT_EQ(uint8_t(descriptor(f, i)[16]), widths[i]) << i;
    EXPECT_EQ(descriptor(f, i)[17], 0) << i;
  }
}

TEST_F(XdbfWriter, NumberTexts) {
  // Zero before the point is not written, so 0.5 is ".50" and 0 with two decimals is ".00". The
  // percent field scales 0.25 to 25. 1234.5 with two decimals needs the seven characters of
  // "1234.50" and -100 needs four, so both fields are filled with asterisks.
  struct Case {
    DbField field;
    double value;
    std::string written;
    bool overflow;
  } cases[] = {
      {num("A", 10, 0), 12, "        12", false},
      {num("A", 10, 0), 1234567890, "1234567890", false},  // a whole number fills its field
      {num("A", 6, 2), 0.5, "   .50", false},
      {num("A", 6, 2), -0.5, "  -.50", false},
      {num("A", 5, 0), 0, "    0", false},
      {num("A", 8, 2), 0, "     .00", false},
      {num("A", 8, 3), 2.25, "   2.250", false},
      {num("A", 5, 0, 4), 0.25, "   25", false},  // percent
      {num("A", 6, 2), 1234.5, "******", true},
      {num("A", 3, 0), -100, "***", true},
  };
  for (const Case& c : cases) {
    // The sink keeps its messages from one conversion to the next; without the clearing the second
    // overflow would count as two.
    sinkMessages().clear();
    std::string f = writeDbf({c.field}, {{V::num(0, c.value)}});
    EXPECT_EQ(value(f, 0, {c.field.length}, 0), c.written) << c.value;
    EXPECT_EQ(sinkMessages().size(), c.overflow ? 1u : 0u) << c.value;
  }
}

TEST_F(XdbfWriter, AnOverflowWarningNamesTheRecordAndTheField) {
  std::vector<DbField> fields = {num("A", 8, 0), num("B", 6, 2)};
  writeDbf(fields, {{V::num(0, 1), V::num(1, 1)}, {V::num(0, 2), V::num(1, 1234.5)}});
  ASSERT_EQ(sinkMessages().size(), 1u);
  // Both numbers count from 1. The 1 in field B of the first record is "1.00", which fits, so just
  // one message may appear.
  EXPECT_EQ(sinkMessages()[0], "Warning:  Numeric Overflow Occurred.  Record 2,  Field 2.");
}

TEST_F(XdbfWriter, AbsentFieldsAreBlank) {
  std::vector<DbField> fields = {text("A", 2), text("B", 3), text("C", 2)};
  std::string f = writeDbf(fields, {{V::str(0, "a"), V::str(2, "c")}, {V::str(1, "bbb")}});
  // Two records of 1 + 2 + 3 + 2 = 8 bytes and the end mark make 17. The second row has neither A
  // nor C, so an "a" or "c" left over from the first would show up here.
  EXPECT_EQ(f.substr(static_cast<size_t>(headerLength(f)), 17), " a    c    bbb  \x1A");
}

TEST_F(XdbfWriter, FieldsOutOfOrderStillLandInTheirPlaces) {
  std::vector<DbField> fields = {text("A", 2), text("B", 2)};
  // Field 7 does not exist in a file of two fields; its value is dropped and must not touch the
  // bytes of the others.
  std::string f = writeDbf(fields, {{V::str(1, "b"), V::str(0, "a"), V::str(7, "x")}});
  EXPECT_EQ(f.substr(static_cast<size_t>(headerLength(f)), 6), " a b \x1A");
}

TEST_F(XdbfWriter, DatesTimesLogicalsAndTexts) {
  std::vector<DbField> fields = {
      {DB_FIELD_DATE, 8, 0, 9, "D"}, {DB_FIELD_TIME, 8, 0, 0, "H"}, {DB_FIELD_LOGICAL, 1, 0, 0, "L"}, text("T", 6)};
  std::vector<int> w = {8, 8, 1, 6};
  // A year outside 1000 to 9999 is written as 0000 while a usable month and day stay, so year 93
  // gives "00000102". Hours of 100 and minutes of -1 become 00. A logical value that is absent
  // stays blank, unlike false, which is F.
  struct Case {
    DbRow row;
    std::string d, h, l, t;
  } cases[] = {
      {{V::date(0, 1993, 11, 30), V::time(1, 9, 5, 0), V::flag(2, true), V::str(3, "caf\xE9")},
       "19931130",
       "09:05:00",
       "T",
       "caf\x82  "},
      {{V::date(0, 93, 1, 2), V::time(1, 23, 59, 58), V::flag(2, false), V::str(3, "longer text")},
       "00000102",
       "23:59:58",
       "F",
       "longer"},
      {{V::date(0, 12345, 123, -4), V::time(1, 100, -1, 7)}, "00000000", "00:00:07", " ", "      "},
  };
  for (const Case& c : cases) {
    std::string f = writeDbf(fields, {c.row});
    EXPECT_EQ(value(f, 0, w, 0), c.d);
    EXPECT_EQ(value(f, 0, w, 1), c.h);
    EXPECT_EQ(value(f, 0, w, 2), c.l);
    EXPECT_EQ(value(f, 0, w, 3), c.t);
    EXPECT_EQ(static_cast<int>(f.size()), headerLength(f) + recordLength(f) + 1);
  }
}

TEST_F(XdbfWriter, WidthsAbove255AreWritten255WideAndReported) {
  std::string long300(300, 'x');
  std::string f = writeDbf({text("A", 300), text("B", 2)}, {{V::str(0, std::string(255, 'y')), V::str(1, "b")}});
  EXPECT_EQ(uint8_t(descriptor(f, 0)[16]), 255);
  // B must start behind the 255 bytes really written and not behind the 300 asked for; reading the
  // file back proves that header and records agree on it.
  EXPECT_EQ(recordLength(f), 1 + 255 + 2);
  ASSERT_EQ(sinkMessages().size(), 1u);
  EXPECT_NE(sinkMessages()[0].find("Field 1"), std::string::npos);
  DbTable back = read("XDBF.DLL", f, nullptr, "back.dbf");
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.rows[0], (DbRow{V::str(0, std::string(255, 'y')), V::str(1, "b")}));
}

// The writer's header holds 255 fields: all of them are written, and a
// source of more is refused whole.
TEST_F(XdbfWriter, TheFirst255FieldsAreWrittenAndMoreRefused) {
  std::vector<DbField> fields;
  DbRow row;
  // One field more than the limit is built, so the first 255 serve the good case and the full list
  // the refused one. The value "254" exactly fills its width of 3.
  for (int i = 0; i < 256; ++i) {
    fields.push_back(text("F" + std::to_string(i), 3));
    row.push_back(V::str(static_cast<int16_t>(i), std::to_string(i)));
  }
  std::string f =
      writeDbf(std::vector<DbField>(fields.begin(), fields.begin() + 255), {DbRow(row.begin(), row.begin() + 255)});
  EXPECT_EQ(headerLength(f), 32 * 255 + 34);
  EXPECT_TRUE(sinkMessages().empty());
  DbTable back = read("XDBF.DLL", f, nullptr, "back.dbf");
  ASSERT_EQ(back.fields.size(), 255u);
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.rows[0].back(), V::str(254, "254"));

  int16_t result = 0;
  write("XDBF.DLL", fields, {row}, 0, &result, sinkCollect);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  // A refusal must leave no output behind, not even a header.
  EXPECT_FALSE(existsHost("written.out"));
  EXPECT_EQ(sinkMessages(),
            std::vector<std::string>{"Error:  A dBase file holds at most 255 fields; the source has more."});
}

TEST_F(XdbfWriter, WrittenFilesReadBackToTheSameValues) {
  std::vector<DbField> fields = {text("NAME", 12),
                                 num("QTY", 6, 0),
                                 num("PRICE", 9, 2),
                                 {DB_FIELD_DATE, 8, 0, 9, "SOLD"},
                                 {DB_FIELD_LOGICAL, 1, 0, 0, "PAID"}};
  // The values survive because the text form holds them exactly: 1234.5 is written as "1234.50",
  // and \xE9 goes to the other code page and back. In the last row an all-zero date and an empty
  // text still return as values.
  std::vector<DbRow> rows = {
      {V::str(0, "apple"), V::num(1, 3), V::num(2, 1.25), V::date(3, 1993, 11, 30), V::flag(4, true)},
      {V::str(0, "pear \xE9"), V::num(1, -12), V::num(2, 1234.5), V::date(3, 2001, 1, 9), V::flag(4, false)},
      {V::str(0, ""), V::num(1, 0), V::num(2, 0), V::date(3, 0, 0, 0), V::flag(4, false)},
  };
  for (int32_t option : {0, 1024, 3840}) {
    std::string f = writeDbf(fields, rows, option);
    DbTable back = read("XDBF.DLL", f, nullptr, "back.dbf");
    ASSERT_EQ(back.fields.size(), 5u);
    EXPECT_EQ(back.fields[2].decimals, 2);
    EXPECT_EQ(back.fields[2].length, 9);
    ASSERT_EQ(back.rows.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(back.rows[r], rows[r]) << option << " row " << r;
  }
}

TEST_F(XdbfWriter, AFailedConversionLeavesNoFile) {
  // The header takes 66 bytes and each of the 20 records 201, so the limit of 100 bytes is reached
  // during the conversion. The output that was begun must then be deleted.
  kern::faults().writeBytesLeft = 100;
  int16_t result = 0;
  std::string f = write("XDBF.DLL", {text("A", 200)}, std::vector<DbRow>(20, DbRow{V::str(0, "x")}), 0, &result);
  // The faults are cleared before the checks, so a failure here cannot make the writes of later
  // tests fail too.
  kern::clearFaults();
  EXPECT_EQ(result, ERR_DISK_FULL);
  EXPECT_FALSE(existsHost("written.out"));
}

}  // namespace
