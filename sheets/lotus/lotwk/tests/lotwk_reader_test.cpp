/*
 * Builds small worksheets record by record with Wk1Builder, has the reader under test read them,
 * and checks the cells and the CellBlock it delivers. Most tests go through the fixture's read,
 * which returns the cells and can also hand back the error result and the block as it stood at the
 * start. A cell depends on records around it: defaults and the character set come from records
 * before it, while text results, Works styles and borders come from records after it. The order of
 * the builder calls is therefore part of each test.
 */
#include <cmath>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "framework/sheet/values.h"
#include "lotwk_fixture.h"

namespace {

// The length is given because the bytes contain zeros, at which a plain C string would end. The
// reader widens the one-byte opcodes to words, so these 10 bytes become the 7 words 1, 0x8000,
// 0x8000, 5, 2, 9, 3.
const std::string A1_PLUS_2 = std::string("\x01\x00\x80\x00\x80\x05\x02\x00\x09\x03", 10);

}  // namespace

// RANGE holds the last column and row, counted from 0, so 3 and 9 give 4 columns and 10 rows. Only
// the columns in use get the default width 9; column 4 stays 0. The row mask depends on the
// version word: 2047 for 0x0404, but 8191 for 0x0406 in the next test.
TEST_F(Lotwk, TheSheetsSizeFromItsRange) {
  CellBlock begin;
  Cells cells = read(Wk1Builder(0x0404).range(3, 9).integer(0, 0, 5).end(), nullptr, &begin);
  EXPECT_EQ(begin.columns, 4);
  EXPECT_EQ(begin.rows, 10);
  EXPECT_EQ(begin.rowMask, 2047);
  EXPECT_EQ(begin.colMask, 255);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(begin.colWidths[i], 9) << i;
  EXPECT_EQ(begin.colWidths[4], 0);
  EXPECT_EQ(begin.fontSize, 200);
  ASSERT_EQ(cells.size(), 1u);
}

// The size is one more than the highest indexes found in any cell: column 5 and row 120 give 6 and
// 121. Finding them takes a pass over the cells, which must not use up the first one.
TEST_F(Lotwk, WithoutARangeTheCellsGiveTheSize) {
  CellBlock begin;
  Cells cells = read(Wk1Builder(0x0406).width(2, 20).number(3, 1, 1.5).integer(120, 5, 7).label(0, 0, "'a").end(),
                     nullptr, &begin);
  EXPECT_EQ(begin.columns, 6);
  EXPECT_EQ(begin.rows, 121);
  EXPECT_EQ(begin.rowMask, 8191);
  EXPECT_EQ(begin.colWidths[2], 20);  // widths from COLW1 stay
  EXPECT_EQ(begin.colWidths[0], 9);
  EXPECT_EQ(begin.colWidths[5], 9);
  // The first cell is then delivered as usual.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0], Cell::number(3, 1, 1.5));
  EXPECT_EQ(cells[1], Cell::integerCell(120, 5, 7));
}

TEST_F(Lotwk, ASheetWithoutCells) {
  CellBlock begin;
  EXPECT_TRUE(read(Wk1Builder(0x0406).end(), nullptr, &begin).empty());
  EXPECT_EQ(begin.columns, 1);
  EXPECT_EQ(begin.rows, 1);
  // A RANGE of an empty sheet (last indexes 0xFFFF) asks for the scan too.
  EXPECT_TRUE(read(Wk1Builder(0x0406).range(0xFFFF, 0xFFFF).end(), nullptr, &begin).empty());
  EXPECT_EQ(begin.columns, 1);
  EXPECT_EQ(begin.rows, 1);
}

TEST_F(Lotwk, CellsOfEveryKind) {
  Cells cells = read(Wk1Builder()
                         .range(5, 1)
                         .blank(0, 0)
                         .integer(0, 1, -300)
                         .number(0, 2, 0.1)
                         .label(0, 3, "^Total")
                         .label(0, 4, "\"right")
                         .label(0, 5, "\\-")
                         .label(1, 0, "'left")
                         .formula(1, 1, 3.0, A1_PLUS_2)
                         .end());
  // The code arrives as words, with the opcodes and their operands each in a word of its own.
  Cell formula = Cell::formulaCell(1, 1, 3.0, {1, 0x8000, 0x8000, 5, 2, 9, 3});
  const Cells expected = {
      Cell::blank(0, 0),          Cell::integerCell(0, 1, -300), Cell::number(0, 2, 0.1),   Cell::label(0, 3, "Total"),
      Cell::label(0, 4, "right"), Cell::label(0, 5, "-"),        Cell::label(1, 0, "left"), formula};
  EXPECT_EQ(cells, expected);
  // A blank cell keeps the alignment of the cell before it.
  const int16_t alignments[] = {0, 0, 0, 3, 2, 4, 1, 0};
  for (size_t i = 1; i < cells.size() && i < std::size(alignments); ++i)
    EXPECT_EQ(cells[i].alignment, alignments[i]) << i;
}

TEST_F(Lotwk, FormatBytesRead) {
  struct Case {
    uint8_t format;
    int16_t code, decimals, locked;
  };
  // Bits 4 to 6 select the format and the low four bits the decimals: 0x24 is type 2 with 4
  // decimals, hence code 3. Type 7 uses the low bits for the format instead, so 0x71 is 16 + 1 =
  // 17 without decimals. 0x7F means the sheet's default, and is expected as locked although its
  // top bit is clear.
  for (Case c : {Case{0x82, 1, 2, 1}, Case{0x71, 17, 0, 0}, Case{0x7F, 17, 0, 1}, Case{0x24, 3, 4, 0}}) {
    Cells cells = read(Wk1Builder().range(0, 0).number(0, 0, 1, c.format).end());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].format, c.code) << std::hex << int{c.format};
    EXPECT_EQ(cells[0].decimals, c.decimals) << std::hex << int{c.format};
    EXPECT_EQ(cells[0].locked, c.locked) << std::hex << int{c.format};
  }
  // The sheet's default, from WINDOW1 (byte 4) or record 50 (byte 20).
  std::string window1 = std::string(4, '\0') + "\x02" + std::string(27, '\0');
  // The cell's 0xFF has 0x7F in its low seven bits and so takes the default byte 0x02: code 1 with
  // 2 decimals. The record with the default has to come before the cell.
  Cells cells = read(Wk1Builder().record(7, window1).range(0, 0).number(0, 0, 1, 0xFF).end());
  EXPECT_EQ(cells[0].format, 1);
  EXPECT_EQ(cells[0].decimals, 2);
  std::string setup = std::string(20, '\0') + "\x21" + std::string(3, '\0');
  cells = read(Wk1Builder().record(50, setup).range(0, 0).number(0, 0, 1, 0xFF).end());
  EXPECT_EQ(cells[0].format, 3);
  EXPECT_EQ(cells[0].decimals, 1);
}

// The same file is read twice: 0xA8 becomes 0xA4 at first, but stays 0xA8 once the file has type
// TEXT and creator XCEL. The type is set before the session starts reading.
TEST_F(Lotwk, LabelTextsAreTranslatedUnlessTheSourceIsForExcel) {
  std::string file = Wk1Builder().range(0, 0).label(0, 0, "'caf\xE9\tx").end();
  EXPECT_EQ(read(file)[0].text, "caf\xE9\tx");  // Latin-1 positions; a tab stays
  std::string upper = Wk1Builder().range(0, 0).label(0, 0, "'\xA8").end();
  EXPECT_EQ(read(upper)[0].text, "\xA4");
  writeHost("mac.wk1", upper);
  OwnedFile source(fileFromPath("D:\\mac.wk1"));
  fileSetMacType(source.get(), makeOSType("TEXT"), makeOSType("XCEL"));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  ASSERT_EQ(reader.next(), CELL_LABEL);
  // The text in the block has its length in byte 0 and its characters from byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reader.block()->text + 1), reader.block()->text[0]), "\xA8");
}

// Both characters stand in one label, so a one-way replacement would show. The word in record
// 0x5405 decides: 0 exchanges 0xE8 and 0xE9, 1 leaves them alone.
TEST_F(Lotwk, WorksForDosExchangesTwoCharactersFirst) {
  std::string file = Wk1Builder(0x0404).record(0x5405, word(0)).range(0, 0).label(0, 0, "'\xE8\xE9").end();
  EXPECT_EQ(read(file)[0].text, "\xE9\xE8");
  std::string win2 = Wk1Builder(0x0404).record(0x5405, word(1)).range(0, 0).label(0, 0, "'\xE8\xE9").end();
  EXPECT_EQ(read(win2)[0].text, "\xE8\xE9");
}

// The STRING records are folded into the formulas before them, so four records give two cells. The
// second formula has the ordinary value 0, and the STRING record alone makes it a text result.
TEST_F(Lotwk, AFormulaWithATextResult) {
  Cells cells = read(Wk1Builder()
                         .range(1, 0)
                         .formulaBits(0, 0, 0x7FF0000000000001ull, A1_PLUS_2)
                         .string(0, 0, "abc")
                         .formula(0, 1, 0, std::string("\x06x\x00\x03", 4))  // a value, then its text
                         .string(0, 1, "x")
                         .end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[0].text, "abc");
  EXPECT_EQ(cells[0].formula, (Words{1, 0x8000, 0x8000, 5, 2, 9, 3}));
  // These bits are a NaN, which is unequal even to itself, so the bits are compared and not the
  // doubles.
  uint64_t bits = ssBitsOfDouble(cells[0].value);
  EXPECT_EQ(bits, 0x7FF0000000000001ull);
  EXPECT_EQ(cells[1].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[1].text, "x");
}

TEST_F(Lotwk, AFormulaThatDoesNotTranslateKeepsItsResult) {
  listen();
  // An add-in function (opcode 0x9C): the text of the STRING record as a
  // label, the number as a number, ERR (positive infinity) as it is; a
  // text that never comes is an error too.
  const std::string addIn("\x9C\x03", 2);
  Cells cells = read(Wk1Builder()
                         .range(1, 1)
                         .formulaBits(0, 0, 0x7FF0000000000001ull, addIn)
                         .string(0, 0, "total")
                         .formula(0, 1, 42, addIn)
                         .formulaBits(1, 0, 0x7FF0000000000000ull, addIn)
                         .formulaBits(1, 1, 0x7FF0000000000001ull, addIn)
                         .end());
  const Cells kept = {Cell::label(0, 0, "total"), Cell::number(0, 1, 42), Cell::number(1, 0, INFINITY),
                      Cell::number(1, 1, INFINITY)};
  EXPECT_EQ(cells, kept);
  EXPECT_EQ(sheetMessages().size(), 4u);
}

// The value announces a text, but an integer cell follows the first formula and the end of the
// file the second. The reader has to look at the next record to know this, and must lose neither
// the waiting formula nor that record.
TEST_F(Lotwk, AFormulaWhoseTextNeverComesIsStillDelivered) {
  Cells cells = read(Wk1Builder()
                         .range(1, 1)
                         .formulaBits(0, 0, 0x7FF0000000000002ull, A1_PLUS_2)
                         .integer(1, 1, 4)
                         .formulaBits(1, 0, 0x7FF0000000000002ull, A1_PLUS_2)
                         .end());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA);
  EXPECT_EQ(cells[0].formula.size(), 7u);
  EXPECT_EQ(cells[1], Cell::integerCell(1, 1, 4));
  EXPECT_EQ(cells[2].kind, CELL_FORMULA);
  EXPECT_EQ(cells[2].row, 1);
}

TEST_F(Lotwk, WorksStylesAndBordersFollowTheirCell) {
  // Byte 4 holds the left border in its low half and the top border in its high half, each as a
  // code with 8 added: 0x9A is left 2 and top 1. The top three bits of byte 6 are the colour: 0x60
  // >> 5 is 3, red.
  std::string borders = std::string("\x00\x00\x00\x00\x9A\x00\x60\x00", 8);
  Cells cells = read(Wk1Builder(0x0404)
                         .record(0x5405, word(0))
                         .range(3, 0)
                         .number(0, 0, 1)
                         .record(0x5402, word(0x0141))
                         .number(0, 1, 2)
                         .record(0x5402, word(0x2000 | 0x0010 | 0x0800))
                         .record(0x541C, borders)
                         .number(0, 2, 3)
                         .record(0x541C, borders)  // without a style record before it
                         .number(0, 3, 4)
                         .end());
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].format, 3);
  EXPECT_EQ(cells[0].decimals, 0);
  EXPECT_EQ(cells[0].alignment, 1);
  EXPECT_EQ(cells[1].format, 1);
  EXPECT_EQ(cells[1].decimals, 2);
  EXPECT_EQ(cells[1].alignment, 5);
  EXPECT_EQ(cells[1].style, SS_STYLE_BOLD | SS_STYLE_ITALIC);
  EXPECT_EQ(cells[1].borders[0], 5);  // left: Works code 2
  EXPECT_EQ(cells[1].borders[2], 1);  // top: Works code 1
  EXPECT_EQ(cells[1].borders[1], 0);
  EXPECT_EQ(cells[1].borders[3], 0);
  EXPECT_EQ(cells[1].color, 0x0000FFu);  // red
  // Cell 2 has a border record but no style record, so the borders are ignored. Cell 3 has neither
  // and must not inherit the look of cell 1.
  for (int i : {2, 3}) {
    EXPECT_EQ(cells[i].color, 0u) << i;
    for (uint8_t b : cells[i].borders) EXPECT_EQ(b, 0) << i;
    EXPECT_EQ(cells[i].style, 0) << i;
  }
}

TEST_F(Lotwk, WorksStyleWords) {
  struct Case {
    uint16_t style;
    int16_t format, decimals, alignment;
  };
  // Bits 5 to 7 select the format, bits 8 and 9 the alignment and bits 10 to 12 the decimals.
  // 0x0320 has 1 and 3 there, giving format 2 and alignment 2. Format value 5 depends on the
  // decimals as well: 0x04A0, 0x08A0 and 0x10A0 have 1, 2 and 4 and give 17, 27 and 28.
  const Case cases[] = {
      {0x0000, 1, 0, 5},  {0x0320, 2, 0, 2},  {0x0240, 3, 0, 3},  {0x0060, 4, 0, 5},  {0x0880, 5, 2, 5},
      {0x04A0, 17, 1, 5}, {0x08A0, 27, 2, 5}, {0x10A0, 28, 4, 5}, {0x00C0, 26, 0, 5}, {0x00E0, 26, 0, 5},
  };
  for (const Case& c : cases) {
    Cells cells = read(Wk1Builder(0x0404).range(0, 0).number(0, 0, 1, 0x82).record(0x5402, word(c.style)).end());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].format, c.format) << std::hex << c.style;
    EXPECT_EQ(cells[0].decimals, c.decimals) << std::hex << c.style;
    EXPECT_EQ(cells[0].alignment, c.alignment) << std::hex << c.style;
  }
  // Bits 0 to 2 equal to 4: the record says nothing.
  Cells cells = read(Wk1Builder(0x0404).range(0, 0).number(0, 0, 1, 0x82).record(0x5402, word(0x0344)).end());
  // Format and decimals still come from the cell's own byte, 0x82; the style word would have given
  // format 3.
  EXPECT_EQ(cells[0].format, 1);
  EXPECT_EQ(cells[0].decimals, 2);
}

TEST_F(Lotwk, WorksPageLayout) {
  // The order is top, bottom, left, right, height, width. The six values differ, so that an
  // exchange of two fields shows.
  std::string page = word(720) + word(1440) + word(1080) + word(360) + word(15840) + word(12240);
  CellBlock begin;
  read(Wk1Builder(0x0404).record(0x5423, page).range(0, 0).end(), nullptr, &begin);
  EXPECT_EQ(begin.topMargin, 720);
  EXPECT_EQ(begin.bottomMargin, 1440);
  EXPECT_EQ(begin.leftMargin, 1080);
  EXPECT_EQ(begin.rightMargin, 360);
  EXPECT_EQ(begin.pageHeight, 15840);
  EXPECT_EQ(begin.pageWidth, 12240);
}

TEST_F(Lotwk, ALockedSheetIsRefused) {
  listen();
  int16_t result = 0;
  read(Wk1Builder().record(75, "pass").range(0, 0).number(0, 0, 1).end(), &result);
  EXPECT_EQ(result, ERR_FILE_LOCKED);
  ASSERT_FALSE(sheetMessages().empty());
  EXPECT_EQ(sheetMessages().back(), "Error:  *** File is Password Protected ***");
  EXPECT_EQ(sheetMessages().back().size(), 42u);
  // The password record counts wherever it stands: before RANGE in the case above, between two
  // cells here.
  Cells cells = read(Wk1Builder().range(0, 1).number(0, 0, 1).record(75, "pass").number(1, 0, 2).end(), &result);
  EXPECT_EQ(result, ERR_FILE_LOCKED);
}

TEST_F(Lotwk, FontAndRecordsItDoesNotUse) {
  CellBlock begin;
  // Records with unknown opcodes are passed over by their length, also when the body is empty, and
  // the cell between them still arrives. Record 11 is what sets sourceFonts.
  Cells cells = read(Wk1Builder()
                         .record(11, std::string(24, 'n'))
                         .record(0x5555, "x")
                         .range(0, 0)
                         .number(0, 0, 1)
                         .record(0x1234, "")
                         .end(),
                     nullptr, &begin);
  EXPECT_EQ(cells.size(), 1u);
  EXPECT_NE(begin.sourceFonts, 0);
}
