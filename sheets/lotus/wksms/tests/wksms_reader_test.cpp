// The reader: sheet size and widths, cells of every kind with their formats,
// attributes, colours and notes, runs of rows, both versions.
#include <cmath>

#include "framework/common/fileobj.h"
#include "framework/sheet/values.h"
#include "wksms_fixture.h"
#include "wmss_samples.h"

namespace {

// Reads sheets assembled by WmssBuilder and compares the opening block and the cells with what the
// bytes ask for. Most tests use read, which collects a whole sheet; the note test steps through a
// session, because the note is found in the block of the current cell. Versions 8 and 9 encode
// formats and attributes differently, so those tests carry cases for both.
TEST_F(Wksms, TheSheetBlockGivesSizeWidthsAndGridlines) {
  CellBlock begin;
  WmssBuilder b(9, 3);
  b.width(0, 14).width(1, 3).number(0, 0, 1).rows(7).flags(0x04);
  Cells cells = read(b.build(), nullptr, &begin);
  EXPECT_EQ(begin.columns, 3);
  EXPECT_EQ(begin.rows, 7);
  EXPECT_EQ(begin.rowMask, 0x3FFF);
  EXPECT_EQ(begin.colMask, 255);
  EXPECT_EQ(begin.colWidths[0], 14);
  EXPECT_EQ(begin.colWidths[1], 3);
  // Column 2 was given no width and comes back with 10.
  EXPECT_EQ(begin.colWidths[2], 10);
  EXPECT_EQ(begin.printOptions & 1, 0);
  EXPECT_EQ(begin.fontSize, 180);
  ASSERT_EQ(cells.size(), 1u);
}

TEST_F(Wksms, CellsOfEveryKindInRowOrderAcrossRunsOfEmptyRows) {
  WmssBuilder b(9, 4);
  // Rows 1 to 4 and 6 to 8 are empty, so the reader has to count them to place the later cells.
  // The empty label at row 5 must still arrive as a cell.
  b.label(0, 0, "Name").number(0, 3, -2.5).label(5, 1, "").number(9, 0, 1e100);
  Cells cells = read(b.build());
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], Cell::label(0, 0, "Name"));
  EXPECT_EQ(cells[1], Cell::number(0, 3, -2.5, 17));
  EXPECT_EQ(cells[2], Cell::label(5, 1, ""));
  EXPECT_EQ(cells[3], Cell::number(9, 0, 1e100, 17));
}

TEST_F(Wksms, LabelsComeFromTheMacintoshCharacterSet) {
  Cells cells = read(WmssBuilder(9)
                         .label(0, 0,
                                "caf\x8E \xD2"
                                "x\xD3")
                         .build());
  ASSERT_EQ(cells.size(), 1u);
  // Mac Roman 8E, D2 and D3 become Windows-1252 E9, 93 and 94: an accented e and the curly quotes.
  EXPECT_EQ(cells[0].text, "caf\xE9 \x93x\x94");
}

// In these cases the low four bits of b1 are the decimals. Version 8 picks the format mainly by
// b2, version 9 by the high half of b0, with 0x10 in b1 selecting another set: 0x20 gives 3 with
// b1 0x42 but 27 with 0x50.
struct FormatCase {
  int version;
  uint8_t b0, b1, b2;
  int16_t format, decimals;
};

TEST_F(Wksms, NumberFormatsOfBothVersions) {
  const FormatCase cases[] = {
      {8, 0, 0x42, 0x00, 1, 2},  {8, 0, 0x52, 0x00, 5, 2},  {8, 0, 0x42, 0x01, 3, 2},  {8, 0, 0x41, 0x02, 4, 1},
      {8, 0, 0x40, 0x03, 17, 0}, {8, 0, 0x43, 0x04, 2, 3},  {8, 0, 0x40, 0x05, 18, 0}, {8, 0, 0x40, 0x07, 27, 0},
      {9, 0x00, 0x40, 0, 17, 0}, {9, 0x10, 0x42, 0, 1, 2},  {9, 0x20, 0x42, 0, 3, 2},  {9, 0x30, 0x42, 0, 5, 2},
      {9, 0x50, 0x42, 0, 2, 2},  {9, 0x60, 0x41, 0, 4, 1},  {9, 0x90, 0x41, 0, 17, 1}, {9, 0x00, 0x50, 0, 23, 0},
      {9, 0x20, 0x50, 0, 27, 0}, {9, 0x50, 0x50, 0, 18, 0}, {9, 0x70, 0x50, 0, 20, 0}, {9, 0xA0, 0x50, 0, 25, 0},
  };
  for (const FormatCase& k : cases) {
    Cells cells = read(WmssBuilder(k.version).number(0, 0, 2, k.b0, k.b1, k.b2).build());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].format, k.format) << k.version << " " << int(k.b0) << " " << int(k.b1) << " " << int(k.b2);
    EXPECT_EQ(cells[0].decimals, k.decimals) << k.version << " " << int(k.b0) << " " << int(k.b1);
  }
}

TEST_F(Wksms, DatesCountFromNineteenHundred) {
  Cells cells = read(WmssBuilder(9).number(0, 0, 0, 0x50, 0x50).number(0, 1, 0, 0x10, 0x40).build());
  ASSERT_EQ(cells.size(), 2u);
  // Day 0 of the 1904 calendar is day 1462 of the 1900 one. The second cell also holds 0 but has
  // no date format, so it is not shifted.
  EXPECT_EQ(cells[0].value, 1462);
  EXPECT_EQ(cells[1].value, 0);
}

TEST_F(Wksms, AttributesAlignmentBordersColourAndProtection) {
  // Works 3.0: bold, italic, underline, outline, shadow; centre; all borders.
  Cells cells = read(WmssBuilder(9).number(0, 0, 1, 0x0F, 0x60, 0x40 | 0x3E, 190).label(0, 1, "x", 0, 0xC0).build());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].style, SS_STYLE_BOLD | SS_STYLE_ITALIC | SS_STYLE_UNDERLINE | SS_STYLE_OUTLINE | SS_STYLE_SHADOW);
  EXPECT_EQ(cells[0].alignment, SS_ALIGN_CENTER);
  EXPECT_EQ(cells[0].locked, 1);
  EXPECT_EQ(cells[0].color, 0x0000FFu);  // red, red in the low byte
  for (uint8_t b : cells[0].borders) EXPECT_NE(b, 0);
  EXPECT_EQ(cells[1].alignment, SS_ALIGN_LEFT);  // general label
  // Works 2.0: bold and underline, right; general numbers go right.
  Cells two =
      read(WmssBuilder(8).number(0, 0, 1, 0x01, 0x40, 0x10 | 0x08 | 0x40).number(0, 1, 1, 0, 0x40, 0x63).build());
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].style, SS_STYLE_BOLD | SS_STYLE_UNDERLINE);
  EXPECT_EQ(two[0].alignment, SS_ALIGN_RIGHT);
  EXPECT_NE(two[0].borders[0], 0);
  // A side that was not asked for must stay zero; the all-borders check above cannot show that.
  EXPECT_EQ(two[0].borders[1], 0);
  EXPECT_EQ(two[1].alignment, SS_ALIGN_RIGHT);
  EXPECT_EQ(two[0].color, 0u);
}

TEST_F(Wksms, ColourNumbersPickThePalette) {
  struct Case {
    uint8_t number;
    // With red in the low byte, 0xFF0000 for number 165 is blue.
    uint32_t blockColor;
  } cases[] = {{0, 0xFFFFFF}, {190, 0x0000FF}, {215, 0x00FF00}, {165, 0xFF0000}, {255, 0}};
  for (const Case& k : cases) {
    Cells cells = read(WmssBuilder(9).number(0, 0, 1, 0, 0x40, 0xC0, k.number).build());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].color, k.blockColor) << int(k.number);
  }
}

TEST_F(Wksms, SpecialValuesAreInfinities) {
  // Both are ten-byte extended values with an exponent of all ones; the third byte tells them
  // apart. The lengths are given because the literals contain zero bytes.
  std::string error = std::string("\x7F\xFF\0\0\0\0\0\0\0\0", 10), na = std::string("\x7F\xFF\x40\0\0\0\0\0\0\0", 10);
  auto record = [](const std::string& value) {
    // The length byte counts what follows it: the E, the value and five trailer bytes, so 10 + 6 =
    // 16.
    return std::string(1, char(value.size() + 6)) + "E" + value + std::string("\0\0\0\x40\xC0", 5);
  };
  Cells cells = read(WmssBuilder(9).raw(0, 0, record(error)).raw(0, 1, record(na)).build());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(std::isinf(cells[0].value) && cells[0].value > 0);
  EXPECT_TRUE(std::isinf(cells[1].value) && cells[1].value < 0);
}

TEST_F(Wksms, NotesAreFoundByNumber) {
  WmssBuilder b(9, 2);
  // Note numbers start at one: 2 picks the second note, and 7 has no entry.
  b.number(0, 0, 1, 0, 0x40, 0xC0, 0, 2).number(0, 1, 2, 0, 0x40, 0xC0, 0, 7).note("first").note("second");
  OwnedFile file(newFile("notes.wks", b.build()));
  SheetReaderSession s(rdr(), file.get());
  ASSERT_EQ(s.begin(), 0);
  ASSERT_EQ(s.next(), CELL_NUMBER);
  // The note is a length byte followed by its text, so the string is built from that length. It
  // must be taken before the next call, which replaces it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.block()->note + 1), s.block()->note[0]), "second");
  ASSERT_EQ(s.next(), CELL_NUMBER);
  EXPECT_EQ(s.block()->note[0], 0);  // no note 7
  EXPECT_EQ(s.next(), 0);
}

TEST_F(Wksms, TheSamplesRead) {
  for (const WmssSample& sample : wmssSamples()) {
    // Starting from a failure code means the 0 below has to come from the read.
    int16_t result = -1;
    Cells cells = read(sample.bytes, &result);
    EXPECT_EQ(result, 0) << sample.name;
    EXPECT_FALSE(cells.empty()) << sample.name;
  }
}

}  // namespace
