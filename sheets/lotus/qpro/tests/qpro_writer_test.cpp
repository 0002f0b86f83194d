/*
 * Writes cells through the fixture, splits the stream into records with recordsOf and compares
 * their bodies with bytes built from words, doubles and cell heads. The helper only() keeps the
 * records of one opcode in file order, so an index into its result also tests the order. Where a
 * sheet is refused, the tests expect an empty stream, an error code and one message.
 */
#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "qpro_fixture.h"

TEST_F(Qpro, TheLayoutOfAWrittenSheet) {
  Cells cells;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 3; ++c) cells.push_back(Cell::integerCell(r, c, 10 * r + c));
  std::vector<Record> records = recordsOf(write(cells, nullptr, sized(3, 10)));
  std::vector<uint16_t> opcodes;
  // Leaving out the integer cells shows the frame around them; no 8, 156 or 157 appears, since the
  // widths are all nine and no cell has a font or border of its own.
  for (const Record& r : records)
    if (r.opcode != 13) opcodes.push_back(r.opcode);
  EXPECT_EQ(opcodes, (std::vector<uint16_t>{0, 6, 150, 154, 155, 40, 205, 201, 1}));
  EXPECT_EQ(records[0].body, word(0x5120));
  // The RANGE holds the counts.
  EXPECT_EQ(records[1].body, word(0) + word(0) + word(3) + word(10));
  EXPECT_EQ(records[2].body, word(0) + word(0) + word(9) + word(1) + word(0) + word(9) + word(2) + word(0) + word(9));
  // The cells column by column.
  std::vector<Record> integers = only(records, 13);
  ASSERT_EQ(integers.size(), 30u);
  // The cells went in row by row: integer 13 is now column 1, row 3, with the value 31.
  for (int i = 0; i < 30; ++i) {
    int column = i / 10, row = i % 10;
    EXPECT_EQ(integers[i].body,
              lotCellHeadBytes(row, column, 0x80 | 0x71) + word(static_cast<uint16_t>(10 * row + column)))
        << i;
  }
  EXPECT_EQ(only(records, 40)[0].body, word(4) + word(76) + word(2) + word(2) + word(66));
  std::string normal = only(records, 201)[0].body;
  EXPECT_EQ(normal.size(), 42u);
  // The length 19 is given because the literal holds NULs: six words, the length byte 6 and the
  // six letters.
  EXPECT_EQ(normal.substr(0, 19), std::string("\x77\0\0\0\x17\xC1\x0C\0\0\0\xFF\xFF\x06Normal", 19));
}

TEST_F(Qpro, CellsOfEveryKindAsRecords) {
  Cell label = Cell::label(0, 1, "t\xE9");
  label.alignment = SS_ALIGN_CENTER;
  Cell text = Cell::formulaCell(1, 0, 0, {6, 'o' | 'k' << 8, 0, 3});
  text.kind = CELL_FORMULA_TEXT;
  text.text = "ok";
  Cell fixed = Cell::number(0, 2, 1.5, SS_FORMAT_FIXED, 2);
  Cell date = Cell::number(1, 2, 30000, SS_FORMAT_DATE_D4);
  Cell none = Cell::number(2, 2, 1, SS_FORMAT_NONE);
  std::vector<Record> records =
      recordsOf(write({Cell::blank(0, 0), label, fixed, text, date, none}, nullptr, sized(3, 3)));
  std::vector<Record> cells;
  for (const Record& r : records)
    if ((r.opcode >= 12 && r.opcode <= 16) || r.opcode == 51) cells.push_back(r);
  // Six cells give seven records, as a text formula writes a formula and a string record at one
  // row and column. Both lie in column 0, so they precede the label in column 1.
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0].opcode, 12);
  EXPECT_EQ(cells[1].opcode, 16);  // the formula, then its text
  EXPECT_EQ(cells[2].opcode, 51);
  EXPECT_EQ(cells[2].body, lotCellHeadBytes(1, 0, 0xF1) + "ok" + std::string(1, '\0'));
  EXPECT_EQ(cells[3].body, lotCellHeadBytes(0, 1, 0xF1) + "^\x02t\x82");  // translated to code page 437
  // Fixed with two decimals is 0x82: the protected bit 0x80, type 0 and 2 in the low bits.
  EXPECT_EQ(cells[4].body, lotCellHeadBytes(0, 2, 0x82) + dbl(1.5));
  EXPECT_EQ(cells[5].body, lotCellHeadBytes(1, 2, 0xF9) + dbl(30000));
  EXPECT_EQ(cells[6].body, lotCellHeadBytes(2, 2, 0xFF) + dbl(1));
}

TEST_F(Qpro, LongTextsAreCut) {
  Cell text = Cell::formulaCell(0, 1, 0, {6, 0, 3});
  text.kind = CELL_FORMULA_TEXT;
  text.text = std::string(255, 'y');
  std::vector<Record> records = recordsOf(write({Cell::label(0, 0, std::string(255, 'x')), text}));
  std::vector<Record> labels = only(records, 15);
  ASSERT_EQ(labels.size(), 1u);
  // The 5-byte head, the prefix and the length byte make 7, and 241 of the 255 letters follow;
  // from 241 letters up the length byte stays at 241.
  EXPECT_EQ(labels[0].body.size(), 7u + 241);
  EXPECT_EQ(static_cast<uint8_t>(labels[0].body[6]), 241);
  std::vector<Record> strings = only(records, 51);
  ASSERT_EQ(strings.size(), 1u);
  // A string result keeps 240 letters between the 5-byte head and its NUL.
  EXPECT_EQ(strings[0].body.size(), 6u + 240);
  EXPECT_EQ(strings[0].body.back(), '\0');
}

// Objects are not written, nor blanks outside the sheet, which carry
// nothing; a value outside it refuses the conversion, and none is left.
TEST_F(Qpro, ObjectsAndBlanksOutsideAreNotWrittenAndValuesOutsideRefused) {
  Cell object = Cell::blank(0, 0);
  object.kind = CELL_OBJECT;
  std::vector<Record> records = recordsOf(
      write({object, Cell::blank(0, 256), Cell::blank(8192, 0), Cell::number(8191, 255, 2)}, nullptr, sized(1, 1)));
  std::vector<Record> numbers = only(records, 14);
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0].body.substr(0, 5), lotCellHeadBytes(8191, 255, 0xF1));
  EXPECT_TRUE(only(records, 12).empty());
  // Begun as 1 by 1, the RANGE is written again at the end from the cells seen: column 255 makes
  // 256 columns, capped to 255 here, and row 8191 makes 8192 rows.
  EXPECT_EQ(records[1].body, word(0) + word(0) + word(255) + word(8192));
  struct Case {
    Cell cell;
    const char* message;
  };
  const Case cases[] = {
      {Cell::number(8192, 0, 1), "Error:  A Quattro Pro sheet (WQ1) holds at most 8192 rows; the source has more."},
      {Cell::label(0, 256, "x"), "Error:  A Quattro Pro sheet (WQ1) holds at most 256 columns; the source has more."},
  };
  for (const Case& c : cases) {
    listen();
    int16_t result = 0;
    EXPECT_EQ(write({Cell::number(0, 0, 1), c.cell}, &result), "") << c.message;
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << c.message;
    EXPECT_EQ(sheetMessages(), std::vector<std::string>{c.message});
  }
}

TEST_F(Qpro, ColumnWidthsOtherThanNine) {
  EXPECT_TRUE(only(recordsOf(write({Cell::number(0, 3, 1)}, nullptr, sized(4, 1))), 8).empty());
  // The block claims one column, yet the cell in column 1 raises the count to two, so width 20 is
  // written and width 30 is not.
  std::vector<Record> widths = only(recordsOf(write({Cell::number(0, 1, 1)}, nullptr,
                                                    sized(1, 1,
                                                          [](CellBlock* b) {
                                                            b->colWidths[1] = 20;
                                                            b->colWidths[2] = 30;  // past the columns used
                                                          }))),
                                    8);
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_EQ(widths[0].body, word(1) + "\x14");
}

// The limit counts records, not cells, so a text formula takes two of the 8190. Rows up to 8190
// still lie inside the 8192 a sheet holds, which leaves the directory as the limit met here.
TEST_F(Qpro, TheCellDirectoryHoldsWhatOneBlockHolds) {
  Cells cells;
  for (int i = 0; i < 8190; ++i) cells.push_back(Cell::integerCell(i, 0, i));
  int16_t result = 0;
  std::string sheet = write(cells, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(only(recordsOf(sheet), 13).size(), 8190u);
  // One record more does not fit: a clear failure, and the shell is told why.
  listen();
  cells.push_back(Cell::integerCell(8190, 0, 1));
  EXPECT_EQ(write(cells, &result), "");
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_EQ(sheetMessages(), (std::vector<std::string>{"Error:  A Quattro Pro sheet (WQ1) holds at most 8190 cell "
                                                       "records; the source has more."}));
}

TEST_F(Qpro, FontsBordersAndShadingBecomeAttributeWords) {
  Cell bold = Cell::number(5, 1, 1);
  bold.style = SS_STYLE_BOLD | SS_STYLE_UNDERLINE;
  bold.borders[3] = 2;  // bottom
  bold.borders[1] = 5;  // right
  Cell same = Cell::number(6, 3, 2);
  same.style = SS_STYLE_BOLD | SS_STYLE_UNDERLINE;
  Cell red = Cell::number(7, 3, 3);
  red.color = 0x000001;  // nearly black: not black
  red.borders[2] = 7;
  Cell plain = Cell::number(8, 3, 4);
  std::vector<Record> records = recordsOf(write({bold, same, red, plain}, nullptr, sized(4, 9)));
  // One registry entry for both bold cells: Swiss - SC, 12 points.
  std::vector<Record> styles = only(records, 216);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].body, word(0) + word(0x0009) + "\x17\xC1" + word(12) + word(0) + "\xFF\xFF");
  std::vector<Record> attributes = only(records, 157);
  ASSERT_EQ(attributes.size(), 5u);
  // B6: its bottom border the top of B7, its right border the left of C6.
  EXPECT_EQ(attributes[0].body, lotCellHeadBytes(5, 1, 0xF1) + word(0x8000 | 2 << 6));
  // The top border is in the lowest two bits and the left in the two above; C6's border 5 becomes
  // 3, giving 3 << 2 = 12. The heads of these neighbours carry format 0.
  EXPECT_EQ(attributes[1].body, lotCellHeadBytes(6, 1, 0) + word(2));
  EXPECT_EQ(attributes[2].body, lotCellHeadBytes(5, 2, 0) + word(3 << 2));
  EXPECT_EQ(attributes[3].body, lotCellHeadBytes(6, 3, 0xF1) + word(0x8000 | 2 << 6));
  EXPECT_EQ(attributes[4].body, lotCellHeadBytes(7, 3, 0xF1) + word(1 | 2 << 6));
  std::vector<Record> extents = only(records, 156);
  ASSERT_EQ(extents.size(), 1u);
  // Neighbours given a border count too, so column 1 spans rows 5 to 6. The plain cell in row 8
  // has no attribute, so column 3 ends at row 7.
  EXPECT_EQ(extents[0].body, word(1) + word(5) + word(6) + word(2) + word(5) + word(5) + word(3) + word(6) + word(7));
  // Read back: B7 is a blank cell with the border on top.
  writeHost("back.wq1", write({bold, same, red, plain}, nullptr, sized(4, 9)));
  Cells back = readFile("back.wq1", 0);
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[0].style, SS_STYLE_BOLD | SS_STYLE_UNDERLINE);
  EXPECT_EQ(back[1], Cell::blank(5, 2));
  EXPECT_EQ(back[1].borders[0], 5);
  EXPECT_EQ(back[2], Cell::blank(6, 1));
  EXPECT_EQ(back[2].borders[2], 2);
  // Border 7 was written as 1 and comes back as 1, unlike 5 and 2, which return unchanged.
  EXPECT_EQ(back[4].borders[2], 1);
  EXPECT_EQ(back[5].style, 0);
}

TEST_F(Qpro, RegisteredColoursAvoidBlack) {
  Cell nearlyBlack = Cell::number(0, 0, 1);
  nearlyBlack.style = SS_STYLE_ITALIC;
  nearlyBlack.color = 0x000001;
  Cell black = Cell::number(1, 0, 1);
  black.style = SS_STYLE_ITALIC;
  std::vector<Record> styles = only(recordsOf(write({nearlyBlack, black})), 216);
  ASSERT_EQ(styles.size(), 1u);
  // Two entries of 12 bytes, since the fonts differ in colour alone; the colour is at byte 8 of an
  // entry, so at 8 and 20.
  ASSERT_EQ(styles[0].body.size(), 24u);
  EXPECT_NE(wordAt(styles[0].body, 8), 0);   // the nearest colour that is not black
  EXPECT_EQ(wordAt(styles[0].body, 20), 0);  // black for black
}
