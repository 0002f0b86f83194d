/*
 * Drives the writer of the Works sheets with small cell lists and compares the finished file,
 * record by record, with the exact bytes expected. A test builds cells, lets a callback set up the
 * CellBlock, writes the file, then splits it into opcodes and bodies and picks out the records of
 * one opcode. Expected bodies are put together from little-endian words, so a change of offset,
 * bit position or record order shows up here. Some tests also send the file back through the
 * reader, which ties the two sides together.
 */
#include <cstring>

#include "framework/sheet/formula.h"
#include "wwss_fixture.h"

namespace {

// Builds the callback that prepares the block. It captures by value, since it runs after this call
// has returned, and it runs more last, so a test can override what is set here. The masks are
// those of a 256 by 16,384 sheet, and width 9 is the format's default, which is why the opcode
// lists below hold no column width records ahead of the fonts.
std::function<void(CellBlock*)> sized(int columns, int rows, std::function<void(CellBlock*)> more = {}) {
  return [=](CellBlock* b) {
    b->columns = static_cast<int16_t>(columns);
    b->rows = static_cast<int16_t>(rows);
    b->colMask = 255, b->rowMask = 0x3FFF;
    for (int i = 0; i < SS_COLUMNS; ++i) b->colWidths[i] = 9;
    if (more) more(b);
  };
}

std::vector<uint16_t> opcodes(const std::string& file) {
  std::vector<uint16_t> out;
  for (const Record& r : recordsOf(file)) out.push_back(r.opcode);
  return out;
}

// Stores the breaks as the packed words the block keeps behind a handle. The count is a separate
// field that must agree with the words, because the writer goes by the smaller of the two.
void addBreaks(CellBlock* b, std::initializer_list<uint16_t> columns) {
  std::string words;
  for (uint16_t c : columns) words += word(c);
  b->colBreaks = memAlloc(static_cast<int32_t>(words.size()));
  std::memcpy(memLock(b->colBreaks), words.data(), words.size());
  memUnlock(b->colBreaks);
  b->colBreakCount = static_cast<int16_t>(columns.size());
}

// The byte code of the first FORMULA record.
std::string codeOf(const std::string& file) {
  // The code follows the 6-byte cell head, the 8-byte value and the size word at 14, so it starts
  // at 16 and runs for as many bytes as that word says.
  std::string body = only(recordsOf(file), 16).at(0).body;
  return body.substr(16, wordAt(body, 14));
}

}  // namespace

TEST_F(Wwss, TheRecordsInTheirOrder) {
  std::string file = write({Cell::number(0, 0, 1), Cell::label(0, 1, "x")}, nullptr, sized(2, 1));
  // The font (0x5456) and the style (0x545A) stand ahead of the cells 14 and 15, although they are
  // collected while the cells are written. There is one of each because both cells use the same.
  EXPECT_EQ(opcodes(file), (std::vector<uint16_t>{0xFF, 0x5405, 6, 0x5450, 0x5423, 0x5456, 0x545A, 14, 15, 1}));
  std::vector<Record> r = recordsOf(file);
  EXPECT_EQ(r[0].body, word(0x0404));
  EXPECT_EQ(r[1].body, word(0x4C9D));                                    // as identification wants it
  EXPECT_EQ(r[3].body, std::string(1, '\x01') + std::string(17, '\0'));  // gridlines
  // The file identifies as this library's.
  EXPECT_EQ(read(file).size(), 2u);
}

TEST_F(Wwss, TheRangeAndThePage) {
  auto rangeOf = [](const std::string& file) { return only(recordsOf(file), 6).at(0).body; };
  // The range holds last indexes, not counts: 3 columns and 5 rows give 2 and 4. An empty sheet
  // gives 0 and 0, not -1.
  EXPECT_EQ(rangeOf(write({}, nullptr, sized(3, 5))), word(0) + word(0) + word(2) + word(4));
  EXPECT_EQ(rangeOf(write({}, nullptr, sized(0, 0))), word(0) + word(0) + word(0) + word(0));
  // The cell lies outside the announced 2 by 2 sheet. The range still ends at column 7, row 30,
  // because the header is written a second time after the cells.
  EXPECT_EQ(rangeOf(write({Cell::number(30, 7, 2)}, nullptr, sized(2, 2))), word(0) + word(0) + word(7) + word(30));
  std::string page = only(recordsOf(write({}, nullptr,
                                          sized(1, 1,
                                                [](CellBlock* b) {
                                                  b->topMargin = 1001, b->bottomMargin = 721, b->leftMargin = 3;
                                                  // A height of 12240 is less than a width of 15840,
                                                  // so the orientation word, third from the end of the
                                                  // record, is 1.
                                                  b->rightMargin = 4, b->pageHeight = 12240, b->pageWidth = 15840;
                                                }))),
                          0x5423)
                         .at(0)
                         .body;
  EXPECT_EQ(page, word(1001) + word(721) + word(3) + word(4) + word(12240) + word(15840) + word(1) + word(0) + word(0) +
                      word(500) + word(360) + word(1) + word(0) + word(0));
}

TEST_F(Wwss, CellRecords) {
  // A formula with a text result gives two records, FORMULA and then STRING, so the five cells
  // below make six records.
  Cell text = Cell::formulaCell(0, 4, 0, {31, 3});
  text.kind = CELL_FORMULA_TEXT, text.text = "res";
  std::vector<Record> r = recordsOf(write(
      {Cell::blank(0, 0), Cell::integerCell(0, 1, 7), Cell::integerCell(0, 2, -3), Cell::label(0, 3, "ab"), text}));
  std::vector<Record> cells;
  // Keeps the cell records and drops the header, font, style and end records: 12 to 16 are the
  // plain cell opcodes, 51 is the string and 0x545B the RK number.
  for (const Record& x : r)
    if (x.opcode >= 12 && x.opcode <= 16 ? true : x.opcode == 51 || x.opcode == 0x545B) cells.push_back(x);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].opcode, 12);
  EXPECT_EQ(cells[0].body.size(), 6u);
  EXPECT_EQ(cells[1].opcode, 0x545B);
  // An RK integer is the value shifted left by two with bit 1 set: 7 gives 28 + 2 = 30, in the low
  // word.
  EXPECT_EQ(cells[1].body.substr(6), word(30) + word(0));
  // -3 gives -12 + 2 = -10, whose sign fills the high word with 0xFFFF.
  EXPECT_EQ(cells[2].body.substr(6), word(static_cast<uint16_t>(-10)) + word(0xFFFF));
  EXPECT_EQ(cells[3].body.substr(6), std::string("ab\0", 3));
  EXPECT_EQ(cells[4].opcode, 16);
  // The value field of a text result is a fixed NaN pattern; the text itself comes in the record
  // that follows.
  EXPECT_EQ(cells[4].body.substr(6, 8), std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xF0\x7F", 8));
  EXPECT_EQ(cells[5].opcode, 51);
  EXPECT_EQ(cells[5].body.substr(6), std::string("res\0", 4));
}

TEST_F(Wwss, CellStylesAreShared) {
  Cell a = Cell::number(0, 0, 1, SS_FORMAT_CURRENCY, 2), b = a, c = a;
  b.row = 1, c.row = 2;
  // Cell c differs from a and b in its lock alone, which is enough to need a second style.
  a.locked = b.locked = 1;
  a.alignment = b.alignment = c.alignment = SS_ALIGN_RIGHT;
  a.borders[0] = b.borders[0] = c.borders[0] = 2;  // left
  a.borders[3] = b.borders[3] = c.borders[3] = 6;  // bottom
  std::string file = write({a, b, c});
  std::vector<Record> styles = only(recordsOf(file), 0x545A);
  ASSERT_EQ(styles.size(), 2u);
  // The second word has four bits for each side, left lowest and bottom highest. Block border 2
  // becomes code 5 on the left, and border 6 becomes code 7 at the bottom, giving 0x7005.
  EXPECT_EQ(styles[0].body, word(2 | 2 << 5 | 0 << 9 | 3 << 10) + word(5 | 7 << 12) + word(0) + word(0));
  // The unlocked cell sets bit 9, the unprotected flag; the other bits match the first style.
  EXPECT_EQ(wordAt(styles[1].body, 0), 2 | 2 << 5 | 1 << 9 | 3 << 10);
  std::vector<Record> numbers = only(recordsOf(file), 14);
  // The word at offset 4 of a cell is its index among the style records, counted from 0.
  EXPECT_EQ(wordAt(numbers[0].body, 4), 0);
  EXPECT_EQ(wordAt(numbers[1].body, 4), 0);
  EXPECT_EQ(wordAt(numbers[2].body, 4), 1);
}

TEST_F(Wwss, FontsRowHeightsBreaksAndPanes) {
  std::string file = write({Cell::number(3, 0, 1), Cell::number(3, 1, 2), Cell::number(4, 0, 3)}, nullptr,
                           sized(2, 5, [](CellBlock* b) {
                             addBreaks(b, {5, 10});
                           }));
  std::vector<Record> r = recordsOf(file);
  EXPECT_EQ(only(r, 0x5412).size(), 2u);
  // Breaks 5 and 10 count from 1 in the block and from 0 in the file, hence 4 and 9.
  EXPECT_EQ(only(r, 0x5412)[0].body, word(4));
  EXPECT_EQ(only(r, 0x5412)[1].body, word(9));
  for (uint16_t pane : {4, 5, 0x5401, 7, 8, 0x540B}) EXPECT_TRUE(only(r, pane).empty()) << pane;
  std::vector<Record> fonts = only(r, 0x5456);
  ASSERT_EQ(fonts.size(), 1u);
  // The name field is 32 bytes: 13 letters and 19 zeros. The last word is 24 for the default size
  // of 240 twips.
  EXPECT_EQ(fonts[0].body, word(0) + std::string("MS Sans Serif") + std::string(19, '\0') + word(0x20) + word(24));
  EXPECT_TRUE(only(r, 0x5465).empty());  // no row height
  // A height for every cell: one record for the first cell of each row.
  std::vector<Record> heights =
      only(recordsOf(write({Cell::number(3, 0, 1), Cell::number(3, 1, 2), Cell::number(4, 0, 3)}, nullptr,
                           [](CellBlock* b) { b->rowHeight = 300; })),
           0x5465);
  ASSERT_EQ(heights.size(), 2u);
  // The height word carries 0x8000 on top of the 300. Row 3 has two cells but one record.
  EXPECT_EQ(heights[0].body, word(3) + word(300 | 0x8000));
  EXPECT_EQ(heights[1].body, word(4) + word(300 | 0x8000));
  // A split sheet: the pane and window records, read back as they were.
  std::string split = write({Cell::number(0, 0, 1)}, nullptr, sized(1, 1, [](CellBlock* b) {
                              b->splitColumn = 2, b->splitRow = 0, b->leftColumn = 1, b->topRow = 0, b->activePane = 1;
                            }));
  // The pane records 4, 5 and 0x5401 come before the fonts, the window records 7, 8 and 0x540B
  // after the styles. The 8 here is the column width record that stands between the two windows.
  EXPECT_EQ(opcodes(split), (std::vector<uint16_t>{0xFF, 0x5405, 6, 0x5450, 0x5423, 4, 5, 0x5401, 0x5456, 0x545A, 7, 8,
                                                   0x540B, 14, 1}));
  CellBlock begin{};
  read(split, nullptr, &begin);
  EXPECT_EQ(begin.splitColumn, 2);
  EXPECT_EQ(begin.leftColumn, 1);
  EXPECT_EQ(begin.splitRow, 0);
}

TEST_F(Wwss, FontsOfTheCells) {
  Cell bold = Cell::number(0, 0, 1), red = Cell::number(0, 1, 2);
  bold.style = SS_STYLE_BOLD | SS_STYLE_STRIKEOUT;
  red.color = 0x0000F0;  // nearest Works red
  std::vector<Record> fonts = only(recordsOf(write({bold, red, bold})), 0x5456);
  // The third cell is bold again and adds no entry, as a font already in the table is reused.
  ASSERT_EQ(fonts.size(), 3u);  // the default font, and two
  EXPECT_EQ(wordAt(fonts[1].body, 0), 0x01 | 0x08);
  // The colour number sits above the four attribute bits, so colour 2 without attributes is 32.
  EXPECT_EQ(wordAt(fonts[2].body, 0), 2 << 4);
  EXPECT_EQ(wordAt(fonts[2].body, 36), 24);
}

TEST_F(Wwss, FormulasWrittenForWorks) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;
    // The code contains zero bytes, so the cases pass an explicit length; otherwise the string
    // would end at the first zero.
    std::string code;
    std::vector<std::string> messages;
  };
  // A formula that cannot be carried over is replaced whole by a constant and the end byte 3. CELL
  // turns into NA and the three-argument NPV into ERR, and both leave messages.
  const std::string ERR = std::string("\x20\x03", 2), NA = std::string("\x1F\x03", 2);
  const Case cases[] = {
      {"sample deviation",
       {5, 1, 5, 2, 5, 3, 5, 4, 123, 4, 3},
       std::string("\x05\x01\x00\x05\x02\x00\x05\x03\x00\x05\x04\x00\x58\x04\x03", 15),
       {}},
      {"sample variance", {5, 2, 5, 3, 124, 2, 3}, std::string("\x05\x02\x00\x05\x03\x00\x57\x02\x03", 9), {}},
      {"CELL", {6, 0x6F63, 0x006C, 1, 0, 0, 108, 3}, NA, {"Error!  At A1 : Function \"CELL\" is not supported"}},
      {"relative row", {1, 0x8000, 0x8005, 3}, std::string("\x01\x00\x80\x05\x80\x03", 6), {}},
      {"relative row above", {1, 0x8000, 0xBFFF, 3}, std::string("\x01\x00\x80\xFF\xBF\x03", 6), {}},
      {"NPV of three",
       {5, 1, 5, 2, 5, 3, 125, 3, 3},
       ERR,
       {"Warning!  At A1 : Function \"NPV\" is handled differently",
        "Error!  At A1 : Function \"NPV\" is handled differently"}},
      {"AND of two", {5, 1, 5, 0, 134, 2, 3}, std::string("\x05\x01\x00\x05\x00\x00\x14\x04\x03", 9), {}},
  };
  listen();
  for (const Case& c : cases) {
    // The message list is shared by the cases, so without this a case would also see the messages
    // of those before it.
    sheetMessages().clear();
    std::string file = write({Cell::formulaCell(0, 0, 1, c.words)}, nullptr, sized(1, 1));
    EXPECT_EQ(codeOf(file), c.code) << c.what;
    EXPECT_EQ(sheetMessages(), c.messages) << c.what;
  }
}

TEST_F(Wwss, WhatItWritesReadsBack) {
  Cell styled = Cell::number(2, 1, 0.25, SS_FORMAT_PERCENT, 2);
  styled.alignment = SS_ALIGN_CENTER, styled.locked = 1;
  // Four different border styles, so that two sides swapped on the way out or back would not
  // compare equal.
  styled.borders[0] = 5, styled.borders[1] = 2, styled.borders[2] = 3, styled.borders[3] = 4;
  Cell date = Cell::number(3, 0, 33000, SS_FORMAT_DATE_D1);
  // Relative references carry 0x8000 above a 14-bit offset: 0xBFFE is two back and 0xBFFF one
  // back. From C5 the two references are C3 and B5.
  Cell formula = Cell::formulaCell(4, 2, 3.5, {1, 0x8000, 0xBFFE, 1, 0xBFFF, 0x8000, 9, 3});
  Cells cells = {Cell::label(0, 0, "name"), Cell::number(0, 1, -1.25), Cell::blank(1, 0), styled, date, formula};
  Cells back = read(write(cells, nullptr, [](CellBlock* b) { b->colMask = 255, b->rowMask = 0x3FFF; }));
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(back[i], cells[i]) << i;
  EXPECT_EQ(back[3].format, SS_FORMAT_PERCENT);
  EXPECT_EQ(back[3].decimals, 2);
  EXPECT_EQ(back[3].alignment, SS_ALIGN_CENTER);
  EXPECT_EQ(back[3].locked, 1);
  EXPECT_EQ(std::vector<uint8_t>(back[3].borders, back[3].borders + 4), (std::vector<uint8_t>{5, 2, 3, 4}));
  EXPECT_EQ(back[4].format, SS_FORMAT_DATE_D1);
  EXPECT_EQ(back[1].locked, 0);
  // An integer comes back as the number it is.
  Cells integer = read(write({Cell::integerCell(0, 0, -1234)}));
  ASSERT_EQ(integer.size(), 1u);
  EXPECT_EQ(integer[0].kind, CELL_NUMBER);
  EXPECT_EQ(integer[0].value, -1234);
}
