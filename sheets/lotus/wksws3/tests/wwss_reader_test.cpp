/*
 * Feeds sheets built record by record to the reader and compares the cells and the sheet-wide
 * block it delivers. The tests go from single values (packed numbers, style words, fonts, formula
 * opcodes) to whole sheets: dimensions, limits, a foreign sheet and sheets of later Works. Most
 * use the fixture's read, which runs the whole sheet and returns its cells; the font test steps
 * through a session itself, because it needs the block as it stands after each cell.
 */
#include <cstring>
#include "framework/common/fileobj.h"
#include "framework/sheet/fonts.h"
#include "tests/support/host_files.h"

#include "framework/sheet/formula.h"
#include "wwss_fixture.h"

// Bit 1 of the packed value marks a signed integer in the upper 30 bits; without it, those bits
// are the top of a double. Bit 0 divides the result by 100. So 0x192 is 402, whose low bits are 10
// and whose upper part is 100, and 0x3FF00001 is 1.0 divided to 0.01.
TEST_F(Wwss, RkNumbers) {
  struct Case {
    uint32_t rk;
    double value;
  };
  const Case cases[] = {
      {0x192, 100},     {0x3FF00000, 1.0},           {0x3FF00001, 0.01},
      {0xFFFFFFFE, -1}, {(12345u << 2) | 3, 123.45}, {0xC0240000, -10.0},
  };
  for (const Case& c : cases) {
    Cells cells = read(WwssBuilder().range(0, 0).rk(0, 0, c.rk).end());
    ASSERT_EQ(cells.size(), 1u) << c.rk;
    EXPECT_EQ(cells[0].kind, CELL_NUMBER) << c.rk;
    EXPECT_DOUBLE_EQ(cells[0].value, c.value) << c.rk;
  }
}

TEST_F(Wwss, CellStylesGiveFormatAlignmentProtectionAndBorders) {
  struct Case {
    uint16_t a, b;
    int16_t format, decimals, alignment, locked;
    uint8_t borders[4];  // left, right, top, bottom
  };
  const Case cases[] = {
      {0x0462, 0, SS_FORMAT_CURRENCY, 3, SS_ALIGN_LEFT, 1, {}},
      {6 | 4 << 5, 0, SS_FORMAT_DATE_D5, 4, 5, 1, {}},
      {5 | 6 << 5 | 1 << 9 | 3 << 10, 0, SS_FORMAT_TEXT, 6, SS_ALIGN_RIGHT, 0, {}},
      {5 | 9 << 5 | 5 << 10, 0, SS_FORMAT_TIME_D8, 9, SS_ALIGN_CENTER, 1, {}},
      {6 | 3 << 5 | 4 << 10, 0, SS_FORMAT_DATE_D3, 3, SS_ALIGN_REPEAT, 1, {}},
      {14 | 2 << 10, 0x0052, SS_FORMAT_COMMA, 0, SS_ALIGN_CENTER, 1, {5, 0, 2, 0}},
      {20 | 7 << 10, 0x9876, SS_FORMAT_NONE, 0, 5, 1, {6, 5, 6, 0}},
      {8, 0x1234, SS_FORMAT_GENERAL, 0, 5, 1, {3, 5, 4, 1}},
  };
  for (const Case& c : cases) {
    // The cell names style 1, so the plain style 0 ahead of it shows that styles are found by
    // their position.
    Cells cells = read(WwssBuilder().range(0, 0).style(0, 0, 0).style(c.a, c.b, 0).number(0, 0, 1.5, 1).end());
    ASSERT_EQ(cells.size(), 1u) << c.a;
    EXPECT_EQ(cells[0].format, c.format) << c.a;
    EXPECT_EQ(cells[0].decimals, c.decimals) << c.a;
    EXPECT_EQ(cells[0].alignment, c.alignment) << c.a;
    EXPECT_EQ(cells[0].locked, c.locked) << c.a;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells[0].borders[i], c.borders[i]) << c.a << " side " << i;
  }
}

// Flags 0x0025 are bold (1) and underline (4) with colour 2 in bits 4 to 7. The second style's
// missing font must give size 200, not the 100 of the sheet's own font 0, which tells the default
// apart from a lookup that fell back to the first record.
TEST_F(Wwss, FontsByTheStyleTheCellNames) {
  std::string sheet = WwssBuilder()
                          .range(2, 0)
                          .font(0, "Arial", 10)
                          .font(0x0025, std::string(32, 'N'), 24)  // no NUL in its 32 bytes
                          .style(8, 0, 1)
                          .style(8, 0, 7)  // a font no record defines
                          .number(0, 0, 1, 0)
                          .number(0, 1, 2, 1)
                          .end();
  OwnedFile source(newFile("f.wks", sheet));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  CellBlock* b = reader.block();
  EXPECT_EQ(ssFindFontById(1, b->sourceFonts), 1);
  {
    MemLock fonts(b->sourceFonts);
    // A name filling all 32 bytes must still end properly in the font table, or the string would
    // run on into what follows it.
    EXPECT_EQ(std::string(fonts.as<FontTableEntry>()[1].name), std::string(32, 'N'));
  }
  // Each next overwrites the same block, so a cell's look has to be checked before the following
  // call.
  ASSERT_EQ(reader.next(), CELL_NUMBER);
  EXPECT_EQ(b->font, 1);
  EXPECT_EQ(b->fontSize, 240);
  EXPECT_EQ(b->style, SS_STYLE_BOLD | SS_STYLE_UNDERLINE);
  EXPECT_EQ(b->color, 0x0000FFu);  // Works colour 2, red
  ASSERT_EQ(reader.next(), CELL_NUMBER);
  EXPECT_EQ(b->font, 0);  // the undefined font: the default
  EXPECT_EQ(b->fontSize, 200);
  EXPECT_EQ(b->style, 0);
  EXPECT_EQ(reader.next(), 0);
}

// Eight cell records and one result record give seven cells from these two rows, because the text
// result joins its formula.
TEST_F(Wwss, CellsOfEveryKind) {
  std::string sheet = WwssBuilder()
                          .range(3, 1)
                          .style(8, 0, 0)
                          .record(12, WwssBuilder::head(0, 0, 0))
                          .record(13, WwssBuilder::head(0, 1, 0) + word(static_cast<uint16_t>(-7)))
                          .number(0, 2, 2.5)
                          .label(0, 3, "text")
                          .formula(1, 0, std::string("\x05\x07\x00\x03", 4), 7)
                          .record(16, WwssBuilder::head(1, 1, 0) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xF0\x7F", 8) +
                                          word(2) + std::string("\x1F\x03", 2))
                          .record(51, WwssBuilder::head(1, 1, 0) + "result" + std::string(1, '\0'))
                          .style(8 | 1 << 10, 0, 0)  // a style between cells
                          .label(1, 2, "left", 1)
                          .end();
  Cells cells = read(sheet);
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0].kind, CELL_BLANK);
  EXPECT_EQ(cells[1].kind, CELL_INTEGER);
  EXPECT_EQ(cells[1].integer, -7);
  EXPECT_EQ(cells[2], Cell::number(0, 2, 2.5));
  EXPECT_EQ(cells[3].text, "text");
  EXPECT_EQ(cells[4].kind, CELL_FORMULA);
  EXPECT_EQ(cells[4].formula, (std::vector<uint16_t>{5, 7, 3}));
  EXPECT_EQ(cells[5].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[5].text, "result");
  EXPECT_EQ(cells[5].formula, (std::vector<uint16_t>{31, 3}));
  EXPECT_EQ(cells[6].alignment, SS_ALIGN_LEFT);
}

TEST_F(Wwss, TheWorksOpcodesOfAndOrAndNot) {
  struct Case {
    std::string code;
    std::vector<uint16_t> words;
  };
  // Bytes 141, 142 and 143 become the words 134, 135 and 136. The first two are followed by a
  // count of arguments, which becomes a word of its own; NOT has none, so the next byte is already
  // the next opcode.
  const Case cases[] = {
      {std::string("\x05\x01\x00\x05\x00\x00\x8D\x02\x03", 9), {5, 1, 5, 0, 134, 2, 3}},
      {std::string("\x05\x01\x00\x8E\x01\x03", 6), {5, 1, 135, 1, 3}},
      {std::string("\x05\x01\x00\x8F\x03", 5), {5, 1, 136, 3}},
      // Other opcodes past WK1's are refused, as a count cut short is: the
      // cell is the number it holds.
      {std::string("\x05\x01\x00\x8A\x03", 5), {}},
      {std::string("\x05\x01\x00\x8D", 4), {}},
  };
  listen();
  for (const Case& c : cases) {
    Cells cells = read(WwssBuilder().range(0, 0).formula(0, 0, c.code, 42).end());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].formula, c.words);
    EXPECT_EQ(cells[0].kind, c.words.empty() ? CELL_NUMBER : CELL_FORMULA);
    EXPECT_EQ(cells[0].value, 42);
  }
  // Listening began once before the loop, so the messages of both refused formulas are here.
  ASSERT_EQ(sheetMessages().size(), 2u);
  EXPECT_EQ(sheetMessages()[0], "Error!  At A1 : Invalid formula");
}

// Record 4 turns the panes on and must precede the window records, which are passed over without
// it. The first window gives a column split of 4 + 1 - 2 = 3 and a row split of 4; the second
// takes its 1 row off, leaving 3.
TEST_F(Wwss, SheetWideRecords) {
  std::string sheet = WwssBuilder()
                          .record(0x5412, word(4))
                          .record(0x5412, word(9))
                          .record(0x5413, word(19))
                          .range(5, 30)
                          .record(8, word(2) + std::string(1, '\x0F'))
                          .record(0x5423, word(1000) + word(700) + word(500) + word(400) + word(12240) + word(15840))
                          .record(4, std::string(1, '\x01'))
                          .record(7, std::string(8, '\0') + word(3 + 2 - 1) + word(4) + word(2) + word(6))
                          .record(0x540B, std::string(10, '\0') + word(1))
                          .number(0, 0, 1)
                          .end();
  CellBlock begin{};
  read(sheet, nullptr, &begin);
  EXPECT_EQ(begin.columns, 6);
  EXPECT_EQ(begin.rows, 31);
  EXPECT_EQ(begin.rowMask, 0x3FFF);
  EXPECT_EQ(begin.colWidths[2], 15);
  EXPECT_EQ(begin.colWidths[3], 9);
  EXPECT_EQ(begin.topMargin, 1000);
  EXPECT_EQ(begin.rightMargin, 400);
  EXPECT_EQ(begin.pageWidth, 15840);
  EXPECT_EQ(begin.splitColumn, 3);
  EXPECT_EQ(begin.splitRow, 3);
  EXPECT_EQ(begin.leftColumn, 2);
  EXPECT_EQ(begin.topRow, 6);
  EXPECT_EQ(begin.activePane, 3);
  EXPECT_EQ(begin.colBreakCount, 2);
  EXPECT_EQ(begin.rowBreakCount, 1);
}

// Without a range record the size comes from the cells kept: the furthest column is 2 and the
// furthest row 9, giving 3 and 10. The stray blank must not stretch it.
TEST_F(Wwss, DimensionsFromTheCellsWithoutARange) {
  CellBlock begin{};
  Cells cells = read(WwssBuilder().number(4, 2, 1).number(9, 1, 2).blank(20000, 300).end(), nullptr, &begin);
  EXPECT_EQ(cells.size(), 2u);  // the blank outside the sheet is passed over
  EXPECT_EQ(begin.columns, 3);
  EXPECT_EQ(begin.rows, 10);
}

// The sheet holds 16,384 rows of 256 columns: a value outside refuses the
// source, read or written; at the last row and column it is kept.
TEST_F(Wwss, ValuesOutsideTheSheetRefuseIt) {
  // Rows and columns count from 0, so 16383 and 255 are the last that fit.
  Cells last = {Cell::number(0, 0, 1), Cell::number(16383, 255, 2)};
  EXPECT_EQ(read(WwssBuilder().number(0, 0, 1).number(16383, 255, 2).end()), last);
  EXPECT_EQ(read(write(last)), last);
  const std::string readRows =
      "Error:  A Works for Windows 3.0 sheet is read to at most 16384 rows; the source has more.";
  const std::string readColumns =
      "Error:  A Works for Windows 3.0 sheet is read to at most 256 columns; the source has more.";
  const std::pair<std::string, const std::string&> sources[] = {
      {WwssBuilder().number(0, 0, 1).number(16384, 0, 2).end(), readRows},
      {WwssBuilder().number(0, 0, 1).label(0, 256, "x").end(), readColumns}};
  for (const auto& [bytes, message] : sources) {
    // Listening starts afresh for each source, so exactly one message is expected each time.
    listen();
    int16_t result = 0;
    read(bytes, &result);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_EQ(sheetMessages(), std::vector<std::string>{message});
  }
  const std::string rows = "Error:  A Works for Windows 3.0 sheet holds at most 16384 rows; the source has more.";
  const std::string columns = "Error:  A Works for Windows 3.0 sheet holds at most 256 columns; the source has more.";
  const std::pair<Cell, const std::string&> results[] = {{Cell::number(16384, 0, 2), rows},
                                                         {Cell::label(0, 256, "x"), columns}};
  for (const auto& [cell, message] : results) {
    listen();
    int16_t result = 0;
    EXPECT_EQ(write({Cell::number(0, 0, 1), cell}, &result), "") << message;
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_EQ(sheetMessages(), std::vector<std::string>{message});
  }
}

TEST_F(Wwss, TheCorpusWorksSheetIsLotwks) {
  // A Works for Windows 2.0 sheet (the Lotus start record): not this
  // library's.
  writeHost("works.wks", readCorpusFile("works-wks/crlfw4_2.wks"));
  int16_t result = 0;
  readFile("works.wks", 0, nullptr, &result);
  EXPECT_EQ(result, SS_ERR_WRONG_FORMAT);
  // The other library reads the same file, so the refusal above is about the format and not about
  // damage.
  EXPECT_FALSE(readFile("works.wks", 0, "LOTWK.DLL").empty());
}

TEST_F(Wwss, SheetsOfLaterWorks) {
  // Later Works write the flags of their version, cell styles two bytes
  // longer (colours) and the columns' widths in records of their own; the
  // cells are read as Works for Windows 3.0's.
  for (uint16_t flags : {uint16_t{0x5375}, uint16_t{0x53C3}}) {
    std::string sheet = WwssBuilder(flags)
                            .range(1, 0)
                            .font(0x01, "Arial", 12)
                            .record(0x545A, word(0x0462) + word(0x0052) + word(0) + word(0) + word(0x0021))
                            .record(0x546B, word(0) + word(0x8000 | 1440))
                            .record(0x546B, word(1) + word(0x8000 | 2880))
                            .number(0, 0, 2.5)
                            .label(0, 1, "text")
                            .end();
    Cells cells = read(sheet);
    ASSERT_EQ(cells.size(), 2u) << flags;
    EXPECT_EQ(cells[0].value, 2.5) << flags;
    EXPECT_EQ(cells[0].format, SS_FORMAT_CURRENCY) << flags;
    EXPECT_EQ(cells[0].decimals, 3) << flags;
    EXPECT_EQ(cells[0].style, SS_STYLE_BOLD) << flags;
    EXPECT_EQ(cells[0].borders[0], 5) << flags;  // left
    EXPECT_EQ(cells[0].borders[2], 2) << flags;  // top
    EXPECT_EQ(cells[1].text, "text") << flags;
  }
}
