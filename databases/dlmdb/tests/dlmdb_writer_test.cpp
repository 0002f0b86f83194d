// The writer: a names line, an empty line, one line per record.
#include "db_fixture.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/macnumber.h"

#include <cmath>
#include <cstdlib>

namespace {

using V = DbValue;
// The option picks separator, quotes, line ends and character set together: this one gives quoted
// values between commas with CR LF line ends, while COMMA_MAC ends lines with CR alone.
constexpr int32_t COMMA_PC = 0x4D530001;
constexpr int32_t COMMA_MAC = 1;
constexpr int32_t TAB_PC = 0x4D530002;
constexpr int32_t FORMATTED_PC = 0x4D530003;

DbField text(const std::string& name, int16_t length = 10) { return {DB_FIELD_TEXT, length, 0, 0, name}; }
// The arguments are not in the order of DbField's members: decimals and format come before length,
// so num("N", 0, 0, 255) sets the length to 255.
DbField num(const std::string& name, int16_t decimals = 0, int16_t format = 0, int16_t length = 20) {
  return {DB_FIELD_NUMBER, length, decimals, format, name};
}

class DlmdbWriter : public DbLibraries {
 protected:
  std::string writeText(const std::vector<DbField>& fields, const std::vector<DbRow>& rows, int32_t option = COMMA_PC) {
    return write("DLMDB.DLL", fields, rows, option);
  }
  // The third line (the first record) without its line end.
  std::string firstRecord(const std::vector<DbField>& fields, const DbRow& row, int32_t option = COMMA_PC) {
    // The names line and the empty line each end in LF, so the record starts after the second LF.
    // This holds only for options with CR LF line ends, whose two bytes are cut off at the end.
    std::string all = writeText(fields, {row}, option);
    size_t a = all.find('\n');
    size_t b = all.find('\n', a + 1);
    std::string line = all.substr(b + 1);
    return line.substr(0, line.size() - 2);
  }
};

TEST_F(DlmdbWriter, CommaVariantOfNameAndAge) {
  EXPECT_EQ(writeText({text("Name"), num("Age")}, {{V::str(0, "Ann"), V::num(1, 42)}}),
            "\"Name\",\"Age\"\r\n\"\",\"\"\r\n\"Ann\",42\r\n");
}

// Without a quote character dldbPutQuote writes nothing, so the empty line shrinks to its
// separators: one tab for two columns.
TEST_F(DlmdbWriter, TabVariantHasNoQuotes) {
  EXPECT_EQ(writeText({text("Name"), num("Age")}, {{V::str(0, "Ann"), V::num(1, 42)}}, TAB_PC),
            "Name\tAge\r\n\t\r\nAnn\t42\r\n");
}

TEST_F(DlmdbWriter, NumbersInTheGeneralForm) {
  struct Case {
    double value;
    const char* text;
    // clang-format off
  } cases[] = {{12, "12"},          {0.5, ".5"},       {0.000001234, ".000001234"}, {1234.5, "1234.5"},
               {1e20, "1E20"},      {0, "0"},          {-0.0, "0"},              {-3.25, "-3.25"},
               {1e-20, "1E-20"},    {1.0 / 3, ".333333333333333"}, {2.5e-7, "2.5E-7"}, {2213689.001, "2213689.001"}, {123456789012.0, "123456789012"},
               // clang-format on
               // The digits that read back as the value, not the binary value's noise.
               {2212562.547, "2212562.547"},
               {10.2, "10.2"},
               {-0.1, "-.1"}};
  for (const Case& c : cases) EXPECT_EQ(firstRecord({num("N")}, {V::num(0, c.value)}), c.text) << c.value;
}

// The general form is the scientific text whenever that is shorter and holds
// the same value, over values of every magnitude and many digit counts.
TEST_F(DlmdbWriter, TheGeneralFormNeverPassesOverAShorterScientificText) {
  std::vector<double> values;
  // The fixed seed gives the same values on each run. The unsigned product wraps, and the shift
  // leaves 53 bits, which divided by 2 to the 53rd give a number from 0 up to but not including 1.
  uint64_t seed = 99;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int decade = -12; decade <= 24; ++decade) {
    double scale = std::pow(10.0, decade);
    for (int places = 0; places <= 7; ++places) {
      double unit = std::pow(10.0, places);
      // A mantissa from 1 to 10 is rounded to the given decimals, then scaled. A draw of 0.25
      // gives 3.25, which at one place becomes 3.3 and at decade -3 becomes 0.0033.
      for (int i = 0; i < 6; ++i) values.push_back(std::round((1 + 9 * next()) * unit) / unit * scale);
    }
  }
  for (double v : {1000.0, 31190.0, 120000.0, 1e15, 2e15, 1e16, 123456789012345680.0, 0.001, 0.0012, 0.00100001,
                   1.0 / 512, 0.999999995, 9.9999999999, 1.0000000000000002, 4.000000000000001})
    values.push_back(v);
  std::vector<DbRow> rows;
  for (double v : values) {
    // Each value takes two rows, positive at the even index and negative at the odd one; the check
    // below finds its value again by that order.
    rows.push_back({V::num(0, v)});
    rows.push_back({V::num(0, -v)});
  }
  std::string all = writeText({num("N", 0, 0, 255)}, rows);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(all.substr(at, end - at));
  // The two lines beyond the rows are the names and the empty values.
  ASSERT_EQ(lines.size(), rows.size() + 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& text = lines[i + 2];
    if (text.find('E') != std::string::npos) continue;
    double v = i % 2 ? -values[i / 2] : values[i / 2];
    uint8_t out[256];
    // The text comes with its length in the first byte, hence the characters from out + 1.
    macDoubleToSciText(v, out);
    std::string sci(reinterpret_cast<const char*>(out + 1), out[0]);
    size_t e = sci.find('E');
    // Trailing zeros of the mantissa go, then a bare point, so 2.500E3 becomes 2.5E3 and 2.000E3
    // becomes 2E3. The text must hold an E, or the second substr throws.
    std::string mantissa = sci.substr(0, e);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    sci = mantissa + sci.substr(e);
    // A shorter scientific text counts only if it reads back as the same double. A written "1000"
    // would fail against "1E3", but not against a text that had lost digits.
    bool same = std::strtod(sci.c_str(), nullptr) == std::strtod(text.c_str(), nullptr);
    EXPECT_FALSE(sci.size() < text.size() && same) << text << " against " << sci;
  }
}

// The field's display style counts only in the formatted variant: style 3 gives $1,234.50 there
// and plain 1234.5 with TAB_PC. With no decimals, styles 1, 4 and 5 still keep the point.
TEST_F(DlmdbWriter, NumbersByDisplayStyleInTheFormattedVariant) {
  struct Case {
    int16_t format, decimals;
    double value;
    int32_t option;
    const char* text;
  } cases[] = {
      {3, 2, 1234.5, FORMATTED_PC, "$1,234.50"},
      {3, 2, 1234.5, TAB_PC, "1234.5"},
      {0, 2, 1234.5, FORMATTED_PC, "1234.5"},
      {1, 2, 12, FORMATTED_PC, "12.00"},
      {1, 0, 12, FORMATTED_PC, "12."},
      {2, 2, 1234.5, FORMATTED_PC, "1.23E3"},
      {4, 0, 0.25, FORMATTED_PC, "25.%"},
      {4, 1, 0.125, FORMATTED_PC, "12.5%"},
      {5, 2, 1000, FORMATTED_PC, "1,000.00"},
      {5, 0, 1234567, FORMATTED_PC, "1,234,567."},
      {5, 2, -1234.5, FORMATTED_PC, "-1,234.50"},
  };
  // The cases list format before decimals, while num takes decimals first.
  for (const Case& c : cases)
    EXPECT_EQ(firstRecord({num("N", c.decimals, c.format)}, {V::num(0, c.value)}, c.option), c.text)
        << c.format << " " << c.value;
}

TEST_F(DlmdbWriter, SeparatorsAndQuotesInsideTextsBecomeUnderscores) {
  EXPECT_EQ(firstRecord({text("T")}, {V::str(0, "a,b \"c\"")}), "\"a_b _c_\"");
  // Only the separator and quote in use are replaced, so the tab variant keeps commas and quotes
  // as they are.
  EXPECT_EQ(firstRecord({text("T")}, {V::str(0, "a\tb,\"c\"")}, TAB_PC), "a_b,\"c\"");
}

// Names pass through a loop of their own in dldbWriteBegin, not through dldbWriteText, so they
// need their own check. With no records, both heading lines are still written.
TEST_F(DlmdbWriter, NamesWithASeparatorOrQuoteKeepTheirColumn) {
  std::string all = writeText({text("a,b"), text("say \"x\"")}, {});
  EXPECT_EQ(all, "\"a_b\",\"say _x_\"\r\n\"\",\"\"\r\n");
}

TEST_F(DlmdbWriter, MacintoshLinesEndWithCrAndCarryMacintoshCharacters) {
  // The whole output is compared because firstRecord looks for LF, which this variant does not
  // write.
  std::string all = writeText({text("T")}, {{V::str(0, "caf\xE9")}}, COMMA_MAC);
  EXPECT_EQ(all, "\"T\"\r\"\"\r\"caf\x8E\"\r");
}

TEST_F(DlmdbWriter, AbsentFieldsLeaveTheirColumnsEmpty) {
  std::vector<DbField> f = {text("A"), text("B"), text("C")};
  // Separators for skipped columns are written just before the next value: index 2 with nothing
  // written yet gives two commas, then z. Columns left after the last value get theirs at the end
  // of the line.
  EXPECT_EQ(firstRecord(f, {V::str(2, "z")}), ",,\"z\"");
  EXPECT_EQ(firstRecord(f, {}), ",,");
  EXPECT_EQ(firstRecord(f, {V::str(0, "a")}), "\"a\",,");
  // Out of order, or past the last column: no place on the line.
  EXPECT_EQ(firstRecord(f, {V::str(1, "b"), V::str(0, "a"), V::str(5, "x")}), ",\"b\",");
}

TEST_F(DlmdbWriter, DatesTimesAndLogicals) {
  std::vector<DbField> f = {
      {DB_FIELD_DATE, 8, 0, 2, "D"}, {DB_FIELD_TIME, 8, 0, 0, "H"}, {DB_FIELD_LOGICAL, 1, 0, 0, "L"}};
  DbRow row = {V::date(0, 1993, 11, 30), V::time(1, 7, 5, 9), V::flag(2, true)};
  // With commas the date goes out as year, month and day whatever the field's format, and without
  // quotes. Times and logicals are written as texts and so are quoted.
  EXPECT_EQ(firstRecord(f, row), "19931130,\"07:05:09\",\"T\"");
  EXPECT_EQ(firstRecord(f, row, TAB_PC), "30-11-1993\t07:05:09\tT");
  f[0].format = 4;
  EXPECT_EQ(firstRecord(f, row, TAB_PC), "11-1993\t07:05:09\tT");
  f[0].format = 3;
  EXPECT_EQ(firstRecord(f, row, TAB_PC), "30-11\t07:05:09\tT");
  // An empty date stays empty; a false logical is F.
  EXPECT_EQ(firstRecord(f, {V::date(0, 0, 0, 0), V::flag(2, false)}), ",,\"F\"");
}

TEST_F(DlmdbWriter, OutputNameByVariant) {
  SheetEntry wtr = entry("DLMDB.DLL", "wtrMain");
  struct Case {
    intptr_t variant;
    const char* path;
  } cases[] = {
      {1, "D:\\OUT\\report.CSV"}, {2, "D:\\OUT\\report.TSV"}, {3, "D:\\OUT\\report.TAB"}, {0, "D:\\OUT\\report.TAB"}};
  // The variant number travels in the context argument, cast to a pointer. The command changes the
  // path inside the file object, so each case starts with a new one.
  for (const Case& c : cases) {
    OwnedFile f(fileFromPath("D:\\OUT\\report.dbf"));
    wtr(SS_CMD_OUTPUT_NAME, reinterpret_cast<void*>(c.variant), 0, ssFileArg(f.get()));
    auto* fo = static_cast<FileObject*>(memLock(f.get()));
    EXPECT_STREQ(fo->path, c.path);
    memUnlock(f.get());
  }
}

// Forty quoted values of 32 bytes and 39 commas make a record of 1,319 bytes, more than two
// 512-byte buffers, so dldbPutBytes must split values across flushes without losing or repeating a
// byte.
TEST_F(DlmdbWriter, LongRecordsCrossTheOutputBuffer) {
  std::vector<DbField> f;
  DbRow row;
  std::string want;
  for (int i = 0; i < 40; ++i) {
    f.push_back(text("F" + std::to_string(i), 30));
    row.push_back(V::str(static_cast<int16_t>(i), std::string(30, static_cast<char>('a' + i % 26))));
    want += (i ? ",\"" : "\"") + std::string(30, static_cast<char>('a' + i % 26)) + "\"";
  }
  EXPECT_EQ(firstRecord(f, row), want);
}

}  // namespace
