/*
 * Writes cells through the fixture and checks the result in two ways: by the bytes of the records
 * in written.wk3 and written.fm3, and by reading the files back and comparing cells. The WK3
 * carries values, labels, formulas and number formats, the .FM3 the styles, colours and borders.
 * For a round trip with styles, the written .FM3 must first be put beside the sheet as source.fm3,
 * because read() stores its input as source.wk3.
 */
#include "framework/sheet/cellblock.h"
#include "framework/sheet/formula.h"
#include "lotw3_fixture.h"

namespace {

// Borders are filled from index 0 in the order given; entries without a value keep what the cell
// had. The lists used here have four values or none.
Cell styled(Cell c, int16_t style, uint32_t color = 0, std::initializer_list<uint8_t> borders = {}) {
  c.style = style;
  c.color = color;
  int i = 0;
  for (uint8_t b : borders) c.borders[i++] = b;
  return c;
}

// The runs of the .FM3's row record of a row: {b0, b1, b2, b3, count}.
std::vector<std::string> runsOf(const std::string& fm3, int row) {
  // The runs start at offset 4, behind the row word, the height and one more byte. The first
  // record of the row is used, and a row without a record gives an empty list, the same as a
  // record without runs.
  for (const Record& r : only(recordsOf(fm3), 197)) {
    if (wordAt(r.body, 0) != row) continue;
    std::vector<std::string> runs;
    for (size_t at = 4; at + 5 <= r.body.size(); at += 5) runs.push_back(r.body.substr(at, 5));
    return runs;
  }
  return {};
}

}  // namespace

TEST_F(Lotw3, WrittenLayout) {
  std::string sheet = write({Cell::number(0, 0, 1.5)});
  std::vector<Record> records = recordsOf(sheet);
  std::vector<uint16_t> opcodes;
  for (const Record& r : records) opcodes.push_back(r.opcode);
  EXPECT_EQ(opcodes, (std::vector<uint16_t>{0, 3, 4, 7, 19, 23, 1}));
  EXPECT_EQ(records[0].body.substr(0, 4), bytes({0, 0x10, 4, 0}));
  // Four zero bytes, then one pair: column 0 with the width 9.
  EXPECT_EQ(records[3].body, std::string(4, '\0') + bytes({0, 9}));
  EXPECT_EQ(records[5].body, wk3Address(0, 0) + ext(1.5));
  std::string fm3 = get("written.fm3");
  std::vector<uint16_t> fm3Opcodes;
  for (const Record& r : recordsOf(fm3)) fm3Opcodes.push_back(r.opcode);
  // The row record 197 comes last before the end record 1, behind the header records, of which 174
  // is repeated eight times.
  EXPECT_EQ(fm3Opcodes, (std::vector<uint16_t>{0,   150, 153, 163, 174, 174, 174, 174, 174, 174, 174, 174,
                                               175, 176, 177, 184, 185, 186, 187, 188, 195, 197, 1}));
  // An empty sheet: the header records, no row, the end record.
  write({}, nullptr, {}, "empty.wk3");
  EXPECT_TRUE(only(recordsOf(get("empty.fm3")), 197).empty());
  EXPECT_EQ(get("empty.fm3").substr(get("empty.fm3").size() - 4), bytes({1, 0, 0, 0}));
}

TEST_F(Lotw3, WrittenLabels) {
  Cell centred = Cell::label(0, 0, "x");
  centred.alignment = SS_ALIGN_CENTER;
  std::string sheet = write({centred, Cell::label(0, 1, bytes({'a', 0x99, 0x80, '\r', '\n'}))});
  auto labels = only(recordsOf(sheet), 22);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].body, wk3Address(0, 0) + "^x" + std::string(1, '\0'));
  // This is the reverse of reading: 0x99 becomes the pair 0x01 0x76, and CR and LF become 0x0F
  // with the character moved up by 0x20. 0x80 has no counterpart and is written as an underscore.
  EXPECT_EQ(labels[1].body, wk3Address(0, 1) + "'a" + bytes({0x01, 0x76, '_', 0x0F, 0x2D, 0x0F, 0x2A, 0}));
}

TEST_F(Lotw3, FormatRunsWritten) {
  Cell fixed = Cell::number(0, 2, 1, SS_FORMAT_FIXED, 2);
  std::string sheet = write({Cell::number(0, 0, 1), fixed, Cell::number(1, 3, 1), Cell::number(2, 0, 1)}, nullptr,
                            [](CellBlock* b) { b->fontSize = 200; });
  auto runs = only(recordsOf(sheet), 19);
  ASSERT_EQ(runs.size(), 3u);
  // Behind sheet, flag and row come 4-byte entries for columns 0, 1 and 2. Bit 7 in the last byte
  // of the middle one announces a count byte, here 0 for no further columns; the 0xFF entry fills
  // the gap at column 1. 0x50 is the size byte of the 200 twips set above.
  EXPECT_EQ(runs[0].body, bytes({0, 0, 0, 0, 0xF1, 0, 0x50, 0, 0xFF, 0, 0, 0x80, 0, 0x82, 0, 0x50, 0}));
  // The count 3 means three further columns, so one entry spans columns 0 to 3. The empty columns
  // before the cell share its format.
  EXPECT_EQ(runs[1].body.substr(4), bytes({0xF1, 0, 0x50, 0x80, 3}));
}

TEST_F(Lotw3, Fm3RunsWritten) {
  Cells cells;
  for (int c = 0; c < 5; ++c) cells.push_back(Cell::number(0, c, c));
  cells.push_back(styled(Cell::number(1, 2, 1), SS_STYLE_BOLD));
  // Plain at 0 and 3, bold at 4: the bold run covers column 4 alone.
  cells.push_back(Cell::number(2, 0, 1));
  cells.push_back(Cell::number(2, 3, 1));
  cells.push_back(styled(Cell::number(2, 4, 1), SS_STYLE_BOLD));
  write(cells);
  std::string fm3 = get("written.fm3");
  EXPECT_EQ(runsOf(fm3, 0), (std::vector<std::string>{fm3Run(0, 0, 0, 0, 255)}));
  // A count names the columns after the first, so 1, 0 and 252 stand for 2, 1 and 253 columns,
  // together 256. The plain run before the bold cell covers columns 0 and 1 although they hold no
  // cells.
  EXPECT_EQ(runsOf(fm3, 1),
            (std::vector<std::string>{fm3Run(0, 0, 0, 0, 1), fm3Run(8, 0, 0, 0, 0), fm3Run(0, 0, 0, 0, 252)}));
  EXPECT_EQ(runsOf(fm3, 2),
            (std::vector<std::string>{fm3Run(0, 0, 0, 0, 3), fm3Run(8, 0, 0, 0, 0), fm3Run(0, 0, 0, 0, 250)}));
}

TEST_F(Lotw3, EveryColumnItsOwnRun) {
  // 256 runs in one row, and the closing one: the record holds them all.
  Cells cells;
  // Bold and italic alternate so that no two neighbours can share a run, which makes this the
  // longest row record possible: 256 runs of 5 bytes behind 4 bytes of row header.
  for (int c = 0; c < 256; ++c) cells.push_back(styled(Cell::number(0, c, c), c % 2 ? SS_STYLE_BOLD : SS_STYLE_ITALIC));
  write(cells);
  EXPECT_EQ(runsOf(get("written.fm3"), 0).size(), 256u);
  put("source.fm3", get("written.fm3"));
  Cells back = read(get("written.wk3"));
  ASSERT_EQ(back.size(), 256u);
}

TEST_F(Lotw3, FormatsComeBack) {
  Cells cells = {
      styled(Cell::number(0, 0, 1, SS_FORMAT_CURRENCY, 2), SS_STYLE_BOLD | SS_STYLE_ITALIC, 0xFF0000, {2, 5, 1, 0}),
      styled(Cell::number(0, 1, 1, SS_FORMAT_PERCENT, 1), SS_STYLE_UNDERLINE, 0x00FF00),
      Cell::number(0, 2, 40000, 18),
      styled(Cell::label(1, 0, "b"), SS_STYLE_BOLD, 0x0000F0, {1, 1, 1, 1}),
  };
  cells[0].locked = 1;
  write(cells);
  put("source.fm3", get("written.fm3"));
  Cells back = read(get("written.wk3"));
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    // Cell equality does not look at colour, as cell 3 has to pass here with a changed one. The
    // attributes are therefore compared one by one below.
    EXPECT_EQ(back[i], cells[i]) << i;
    EXPECT_EQ(back[i].format, cells[i].format) << i;
    EXPECT_EQ(back[i].decimals, cells[i].decimals) << i;
    EXPECT_EQ(back[i].style, cells[i].style) << i;
    // 0x0000F0 is not kept as it is and comes back as 0x0000FF; the other colours used here
    // survive unchanged.
    EXPECT_EQ(back[i].color, i == 3 ? 0x0000FFu : cells[i].color) << i;
    EXPECT_EQ(std::vector<int>(back[i].borders, back[i].borders + 4),
              std::vector<int>(cells[i].borders, cells[i].borders + 4))
        << i;
  }
  // Every written format byte carries the protection bit.
  EXPECT_EQ(back[1].locked, 1);
}

TEST_F(Lotw3, CellsComeBack) {
  Cell text = Cell::formulaCell(0, 3, 0, {6, 'o' | 'k' << 8, 0, 3});
  text.kind = CELL_FORMULA_TEXT;
  text.text = "ok";
  Cells cells = {Cell::number(0, 0, -1e300),
                 Cell::integerCell(0, 1, -7),
                 Cell::label(0, 2, "l"),
                 text,
                 Cell::formulaCell(1, 0, 12.5, {1, 0, 0, 3}),
                 Cell::number(300, 255, 0.1)};
  Cells back = read(write(cells));
  ASSERT_EQ(back.size(), cells.size());
  EXPECT_EQ(back[0], cells[0]);
  // The integer is written as a number and so does not come back as an integer cell.
  EXPECT_EQ(back[1], Cell::number(0, 1, -7));
  EXPECT_EQ(back[2], cells[2]);
  EXPECT_EQ(back[3].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(back[3].text, "ok");
  EXPECT_EQ(back[4], cells[4]);
  EXPECT_EQ(back[5], cells[5]);
  // A blank past the sheet carries nothing and is passed over; a value
  // there refuses the sheet, and neither file is left.
  int16_t result = -1;
  // The blank comes first, which shows that passing over it does not end the sheet: the number
  // behind it is still written. The result starts at -1 so that the 0 must come from the writer.
  EXPECT_EQ(only(recordsOf(write({Cell::blank(9000, 0), Cell::number(0, 0, 2)}, &result)), 23).size(), 1u);
  EXPECT_EQ(result, 0);
  listen();
  // Row 8192 is the first one past the sheet, and the good cell before it does not save the file.
  EXPECT_EQ(write({Cell::number(0, 0, 2), Cell::number(8192, 0, 1)}, &result), "");
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_EQ(sheetMessages(), std::vector<std::string>{"Error:  A Lotus 1-2-3 sheet (WK3) holds at most 8192 rows; "
                                                      "the source has more."});
  EXPECT_FALSE(existsHost("written.wk3"));
  EXPECT_FALSE(existsHost("written.fm3"));
  // The last row and the last column are still accepted, and a refused sheet does not hinder the
  // next one.
  EXPECT_EQ(only(recordsOf(write({Cell::number(8191, 255, 1)})), 23).size(), 1u);
}

TEST_F(Lotw3, SizeBytes) {
  // 200 twips give 0x50 and 201 already the next step, 0x60, so a size between two steps goes to
  // the upper one. From 1440 on the byte stays at 0xF0.
  const std::pair<int16_t, uint8_t> cases[] = {{100, 0x10},  {200, 0x50},  {201, 0x60}, {1200, 0xE0},
                                               {1300, 0x05}, {1440, 0xF0}, {2000, 0xF0}};
  for (auto [twips, byte] : cases) {
    // Before C++20 a lambda cannot capture a structured binding by its name, so the value is
    // copied into a capture of its own.
    std::string sheet = write({Cell::number(0, 0, 1)}, nullptr, [twips = twips](CellBlock* b) { b->fontSize = twips; });
    auto runs = only(recordsOf(sheet), 19);
    ASSERT_EQ(runs.size(), 1u);
    // Offset 6 is the third byte of the first entry, behind the 4 bytes of sheet, flag and row.
    // The cast keeps bytes such as 0xE0 from comparing as negative where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(runs[0].body[6]), byte) << twips;
  }
}
