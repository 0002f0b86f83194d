/*
 * Feeds the sheet reader broken input and checks that it ends with a bounded result code. A small
 * well-formed sheet from sample() is the base of two tests: one cuts it at successive lengths, the
 * other overwrites random bytes of it and of its .FM3. The remaining test builds a separate sheet
 * for each kind of damage. The fixture's read() takes the sheet, the .FM3 and a result, where 0
 * means read and a negative value an error.
 */
#include <random>

#include "lotw3_fixture.h"

namespace {

std::string sample() {
  return Wk3Builder()
      .sheetRows(0, {3})
      .sheetRows(1, {2})
      .widths({{0, 12}})
      .namedRange("N", 0, 0, 1, 1)
      .formatRuns(0, bytes({0x22, 0, 0x50, 0x80, 3}))
      .style(word(4050) + std::string(16, '\x50'))
      .label(0, 0, "label")
      .number(0, 1, 2.5)
      .small(1, 0, 0x0145, 1)
      .formula(2, 0, ext(3), "\x07N" + std::string(1, '\0') + "\x50\x01\x03")
      .formula(3, 0, std::string(7, '\0') + "\xE0\xFF\xFF", std::string("\x06x\0\x03", 4))
      .formulaString(3, 0, "x")
      .end();
}

}  // namespace

TEST_F(Lotw3, CutSheetsFailCleanly) {
  std::string whole = sample();
  ASSERT_EQ(read(whole).size(), 5u);
  const std::string fm3 = Fm3Builder().row(0, 14, {fm3Run(0x08, 0, 0, 0, 255)}).end();
  // The start record takes the first 30 bytes, 4 of header and 26 of body, so each cut falls
  // behind it. The longest cut lacks just the last byte of the end record, and even that must give
  // an error.
  for (size_t n = 30; n < whole.size(); ++n) {
    int16_t result = 0;
    read(whole.substr(0, n), fm3, &result);
    EXPECT_LT(result, 0) << n;
    // A reader leaves its source and the .FM3 beside it as they were.
    EXPECT_EQ(get("source.wk3"), whole.substr(0, n)) << n;
    EXPECT_EQ(get("source.fm3"), fm3) << n;
  }
}

TEST_F(Lotw3, DamagedRecordsAreBounded) {
  struct Case {
    const char* what;
    std::string sheet;
  };
  const Case cases[] = {
      {"a label of 5,000 bytes", Wk3Builder().label(0, 0, std::string(5000, 'a')).number(0, 1, 1).end()},
      {"a cell record too short for its address", Wk3Builder().record(23, "\x01\x00").end()},
      {"a number too short for its value", Wk3Builder().record(23, wk3Address(0, 0) + "\x01").end()},
      {"a formula without code", Wk3Builder().record(25, wk3Address(0, 0) + ext(1)).end()},
      {"a name without its NUL", Wk3Builder().record(9, word(0) + std::string(40, 'N')).number(0, 0, 1).end()},
      {"a font name without its NUL", Wk3Builder().style(word(4060) + std::string(2000, 'F')).number(0, 0, 1).end()},
      {"format runs past 256 columns",
       Wk3Builder()
           .formatRuns(0, std::string(300, '\0') + bytes({0, 0, 0, 0x80, 255, 0, 0, 0, 0x80}))
           .number(0, 0, 1)
           .end()},
      {"rows of sheet 255 of 65,535", Wk3Builder().sheetRows(255, {65535}).number(0, 0, 1, 255).end()},
      {"a string that fills the code", Wk3Builder().formula(0, 0, ext(1), "\x06" + std::string(2000, 'x')).end()},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    read(c.sheet, {}, &result);
    EXPECT_TRUE(result == 0 || result == ERR_DAMAGED) << c.what << " " << result;
  }
  int16_t result = 0;
  Cells cells = read(cases[0].sheet, {}, &result);
  ASSERT_EQ(cells.size(), 2u);
  // The 5,000 bytes are cut to 255, and the number behind the label is still read at its own
  // place.
  EXPECT_EQ(cells[0].text, std::string(255, 'a'));
  EXPECT_EQ(cells[1], Cell::number(0, 1, 1));
}

TEST_F(Lotw3, ChangedBytesNeverCrash) {
  std::string whole = sample();
  std::string fm3 = Fm3Builder()
                        .record(188, std::string(32, '\xF9'))
                        .row(0, 14, {fm3Run(0xF9, 0xFF, 0xFF, 0xFF, 3), fm3Run(0x08, 7, 0x18, 0xFF, 250)})
                        .end();
  // A fixed seed gives the same 300 rounds in each run, so a failing round can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    std::string sheet = whole, formats = fm3;
    for (int i = 0; i < 4; ++i) {
      // Offsets from 30 on spare the sheet's start record, while the .FM3 can be hit anywhere, its
      // header record included.
      sheet[30 + random() % (sheet.size() - 30)] = static_cast<char>(random());
      formats[random() % formats.size()] = static_cast<char>(random());
    }
    int16_t result = 0;
    read(sheet, formats, &result);
    EXPECT_LE(result, 0) << round;
  }
}
