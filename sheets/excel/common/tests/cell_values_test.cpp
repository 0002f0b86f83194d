/*
 * Checks the conversions between Excel's codes and the sheet's own values: RK numbers, palette,
 * font, border and alignment codes, paper sizes, code pages and the page of a Macintosh print
 * record. Expected results are written out as fixed values, and the last test converts codes back
 * and forth. Codes outside the known range are tried as well, since callers rely on a fallback
 * value or a false answer for them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/sheet/cellblock.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/cell_values.h"

// Bit 1 of an RK marks a 30-bit integer above the two flag bits, and bit 0 divides by 100; without
// bit 1 the upper bits are the top of a double. So 1234 with both bits set is 12.34, which is no
// longer an integer.
TEST(ExcelValues, RkNumbers) {
  struct Case {
    uint32_t rk;
    bool integer;
    int32_t whole;
    double value;
  };
  const Case cases[] = {
      {5u << 2 | 2, true, 5, 5},
      {static_cast<uint32_t>(-5) << 2 | 2, true, -5, -5},
      {32768u << 2 | 2, true, 32768, 32768},
      {1234u << 2 | 3, false, 0, 12.34},
      {0x3FF00000, false, 0, 1.0},  // the high half of 1.0
      {0x3FF00000 | 1, false, 0, 0.01},
      {0xC0240000, false, 0, -10.0},
      {0x80000000u | 2, true, -(1 << 29), -(1 << 29)},  // the smallest 30-bit integer
  };
  for (const Case& c : cases) {
    XlsRk r = xlsRkValue(c.rk);
    EXPECT_EQ(r.integer, c.integer) << std::hex << c.rk;
    // The whole part is compared only for integers, the double for each case.
    if (c.integer) {
      EXPECT_EQ(r.whole, c.whole) << std::hex << c.rk;
    }
    EXPECT_DOUBLE_EQ(r.value, c.value) << std::hex << c.rk;
  }
}

// Index 8 black, 9 white, 10 red, 11 green, 12 blue, 13 yellow, 14 magenta,
// 15 cyan: the colours Excel gives those indexes.
TEST(ExcelValues, TheDefaultPaletteHasExcelsPrimaryColours) {
  // Red is in the low byte, so 0x0000FF is red. Entry 0 of the palette is colour index 8, hence
  // the i + 8 in the message.
  const uint32_t primaries[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(XLS_DEFAULT_PALETTE[i], primaries[i]) << i + 8;
}

TEST(ExcelValues, FontStylesBordersAndAlignments) {
  EXPECT_EQ(xlsFontStyle(0x01), SS_STYLE_BOLD);
  EXPECT_EQ(xlsFontStyle(0x08), SS_STYLE_STRIKEOUT);
  EXPECT_EQ(xlsFontStyle(0x10), SS_STYLE_OUTLINE);
  EXPECT_EQ(xlsFontStyle(0x20), SS_STYLE_SHADOW);
  // The six low bits together come through unchanged, and the bits above them are dropped.
  EXPECT_EQ(xlsFontStyle(0x3F), 0x3F);
  EXPECT_EQ(xlsFontStyle(0xFFC0), 0);
  // Line styles 2 and 5 both give border 5, so a border cannot always be turned back into the
  // style it came from.
  const uint8_t borders[] = {0, 1, 5, 3, 7, 5, 2, 4};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(xlsBorderStyle(s), borders[s]) << s;
  EXPECT_EQ(xlsBorderStyle(8), 0);
  EXPECT_EQ(xlsBorderStyle(-1), 0);
  // Codes 2 and 3 change places, and those from 5 up fall back to 0.
  const int16_t aligns[] = {0, 1, 3, 2, 4, 0, 0, 0};
  for (int a = 0; a < 8; ++a) EXPECT_EQ(xlsAlignment(a), aligns[a]) << a;
  EXPECT_EQ(xlsAlignment(9), 0);
}

TEST(ExcelValues, PapersAndCodePages) {
  int16_t w = 0, h = 0;
  EXPECT_TRUE(xlsPaperSize(9, &w, &h));
  EXPECT_EQ(w, 11880);
  EXPECT_EQ(h, 16820);
  // Number 5 is legal paper: 14 inches of 1440 twips make 20160.
  EXPECT_TRUE(xlsPaperSize(5, &w, &h));
  EXPECT_EQ(h, 20160);
  // Letter has no entry of its own; xlsReadSetup supplies that page as its fallback.
  EXPECT_FALSE(xlsPaperSize(1, &w, &h));
  EXPECT_EQ(xlsCodePageCharset(437, 6), CHRSET_PC437_TO_ANSI);
  EXPECT_EQ(xlsCodePageCharset(850, 6), CHRSET_PC437_TO_ANSI);
  EXPECT_EQ(xlsCodePageCharset(1252, 6), CHRSET_ANSI);
  EXPECT_EQ(xlsCodePageCharset(0x8001, 6), CHRSET_ANSI);
  EXPECT_EQ(xlsCodePageCharset(0x8000, 99), CHRSET_MAC_TO_ANSI);
  // The second argument is the answer for a code page that is not known, here 6.
  EXPECT_EQ(xlsCodePageCharset(932, 6), 6);
}

TEST(ExcelValues, TheMacintoshPrintRecordsPage) {
  uint8_t record[XLS_MAC_PRINT_RECORD] = {};
  auto set = [&](int at, int16_t v) { putBe16(record + at, static_cast<uint16_t>(v)); };
  set(4, 72);                                              // vertical resolution
  set(16, -18), set(18, -18), set(20, 774), set(22, 594);  // the paper: 8.5 x 11 inches and margins
  int16_t w = 1, h = 1;
  ASSERT_TRUE(xlsMacPrintPage(record, &w, &h));
  // The paper runs from -18 to 594 across, which is 612 dots; at 72 to the inch that makes 12240
  // twips. Its height, from -18 to 774, is 792 dots or 15840 twips.
  EXPECT_EQ(w, 612 * 1440 / 72);
  EXPECT_EQ(h, 792 * 1440 / 72);
  set(4, 0);
  w = h = 1;
  EXPECT_FALSE(xlsMacPrintPage(record, &w, &h));  // no resolution: nothing set
  EXPECT_EQ(w, 1);
  set(4, 1);  // a page far beyond a word of twips
  // At 1 dot to the inch the height would be 792 * 1440 = 1140480 twips, more than an int16_t
  // holds.
  EXPECT_FALSE(xlsMacPrintPage(record, &w, &h));
  set(4, 72), set(20, -18);  // an empty page
  // The bottom now equals the top, so the height is 0.
  EXPECT_FALSE(xlsMacPrintPage(record, &w, &h));
}

// What the writers give back is what the readers take.
TEST(ExcelValues, FontBitsAndLineStylesBack) {
  for (uint16_t bits = 0; bits < 0x40; ++bits) EXPECT_EQ(xlsFontBits(xlsFontStyle(bits)), bits) << bits;
  // Border 6 is left out because no line style gives it. The trip starts from the border, as two
  // styles share border 5.
  for (uint8_t border : {0, 1, 2, 3, 4, 5, 7}) EXPECT_EQ(xlsBorderStyle(xlsLineStyle(border)), border) << int(border);
  EXPECT_EQ(xlsLineStyle(6), 1);  // a border no reader makes: thin
  EXPECT_EQ(xlsLineStyle(200), 0);
}
