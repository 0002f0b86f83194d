/*
 * Checks the bytes that the writer produces. The tests pass cells and a mode to the fixture's
 * write, split the resulting file into records with recordsOf, pick out opcodes with only, and
 * compare the bodies with bytes put together by hand. The size and the column widths come from a
 * CellBlock, which sized fills in before writing begins. Because cells can lie outside that size,
 * the header is written again at the end, and some tests look at how the two versions fit
 * together.
 */
#include <cstring>

#include "lotwk_fixture.h"

namespace {

// The widths are set to 9, the default, so that no width record appears unless a test asks for
// one. The extra function runs last and can override anything set here. Everything is captured by
// value, since the result is used after this call has returned.
std::function<void(CellBlock*)> sized(int columns, int rows, std::function<void(CellBlock*)> more = {}) {
  return [=](CellBlock* b) {
    b->columns = static_cast<int16_t>(columns);
    b->rows = static_cast<int16_t>(rows);
    for (int i = 0; i < SS_COLUMNS; ++i) b->colWidths[i] = 9;
    if (more) more(b);
  };
}

}  // namespace

TEST_F(Lotwk, TheHeaderOfEachMode) {
  struct Case {
    int32_t option;
    std::vector<uint16_t> opcodes;
    uint16_t version;
  };
  // The unknown option 7 gets the Lotus header. In the Works modes a style record 0x5402 follows
  // the number cell even though the cell has no style of its own.
  const Case cases[] = {
      {MODE_LOTUS, {0, 6, 14, 1}, 0x0406},
      {MODE_MAC, {0, 6, 14, 1}, 0x0406},
      {7, {0, 6, 14, 1}, 0x0406},
      {MODE_WORKS_DOS, {0, 0x5405, 6, 0x5423, 14, 0x5402, 1}, 0x0404},
      {MODE_WORKS_WIN2, {0, 0x5405, 0x5425, 0x5426, 6, 0x5423, 14, 0x5402, 1}, 0x0404},
  };
  for (const Case& c : cases) {
    std::vector<Record> records = recordsOf(write({Cell::number(0, 0, 1)}, c.option, nullptr, sized(1, 1)));
    std::vector<uint16_t> opcodes;
    for (const Record& r : records) opcodes.push_back(r.opcode);
    EXPECT_EQ(opcodes, c.opcodes) << c.option;
    EXPECT_EQ(wordAt(records[0].body, 0), c.version) << c.option;
  }
  std::vector<Record> win2 = recordsOf(write({}, MODE_WORKS_WIN2));
  // The body of 0x5405 differs by mode: not zero here, but the word 0 for Works for DOS below, on
  // which the reader exchanges 0xE8 and 0xE9.
  EXPECT_EQ(win2[1].body, "\x55\x47");
  std::vector<Record> dos = recordsOf(write({}, MODE_WORKS_DOS, nullptr, sized(1, 1, [](CellBlock* b) {
                                              b->topMargin = 1001, b->bottomMargin = 721, b->leftMargin = 3,
                                              b->rightMargin = 4;
                                              b->pageHeight = 15840, b->pageWidth = 12240;
                                            })));
  EXPECT_EQ(dos[1].body, word(0));
  // The margins and the page size go out as given, without rounding; the five words after them are
  // fixed.
  EXPECT_EQ(dos[3].body, word(1001) + word(721) + word(3) + word(4) + word(15840) + word(12240) + word(1) + word(0) +
                             word(0) + word(500) + word(360));
}

TEST_F(Lotwk, TheRangeCountsTheColumnsAndRowsUsed) {
  auto rangeOf = [](const std::string& file) { return only(recordsOf(file), 6).at(0).body; };
  // RANGE holds the first column and row and then the last ones, so a size of 10 by 20 ends at 9
  // and 19. A size of 0 by 0 ends at 0 and 0, not at -1.
  EXPECT_EQ(rangeOf(write({}, MODE_LOTUS, nullptr, sized(10, 20))), word(0) + word(0) + word(9) + word(19));
  EXPECT_EQ(rangeOf(write({}, MODE_LOTUS, nullptr, sized(0, 0))), word(0) + word(0) + word(0) + word(0));
  // Works for Windows 2.0 holds one column fewer; a blank beyond carries
  // nothing and is left out (a value there refuses the sheet: the limits'
  // test).
  std::string win2 = write({Cell::number(0, 254, 1), Cell::blank(0, 255), Cell::blank(0, 299)}, MODE_WORKS_WIN2,
                           nullptr, sized(300, 1));
  EXPECT_EQ(rangeOf(win2), word(0) + word(0) + word(254) + word(0));
  EXPECT_EQ(only(recordsOf(win2), 14).size(), 1u);
  // The cells written raise the size: the last column and row with a cell
  // are inside the range.
  std::string grown =
      write({Cell::number(0, 0, 1), Cell::number(30, 7, 2), Cell::blank(40, 9)}, MODE_LOTUS, nullptr, sized(2, 2));
  // The blank at row 40, column 9 gets no record, yet it counts for the range.
  EXPECT_EQ(rangeOf(grown), word(0) + word(0) + word(9) + word(40));
}

TEST_F(Lotwk, ColumnWidthsOtherThanTheDefault) {
  std::string file = write({Cell::number(0, 0, 1)}, MODE_LOTUS, nullptr,
                           sized(10, 1, [](CellBlock* b) { b->colWidths[2] = 15, b->colWidths[12] = 30; }));
  std::vector<Record> widths = only(recordsOf(file), 8);
  ASSERT_EQ(widths.size(), 1u);  // column 12 lies beyond the columns used
  // The body is the column as a word and the width as one byte, 15.
  EXPECT_EQ(widths[0].body, word(2) + "\x0F");
}

TEST_F(Lotwk, TheSecondHeaderHasTheLengthOfTheFirst) {
  // The columns used grow past a column of its own width: the header
  // written last keeps the first one's records, so the cells after it stay.
  Cells cells = {Cell::number(0, 0, 1), Cell::label(5, 20, "far")};
  std::string file = write(cells, MODE_LOTUS, nullptr, sized(3, 1, [](CellBlock* b) { b->colWidths[10] = 20; }));
  // The cell in column 20 brings column 10 inside the range by the end, but a width record added
  // then would make the header longer and overwrite the first cells.
  EXPECT_TRUE(only(recordsOf(file), 8).empty());
  EXPECT_EQ(read(file), cells);
}

TEST_F(Lotwk, CellRecords) {
  std::vector<Record> r = recordsOf(
      write({Cell::integerCell(1, 2, -2), Cell::number(3, 4, 0.5), Cell::label(5, 6, "Total"), Cell::blank(7, 8)},
            MODE_LOTUS, nullptr, sized(9, 8)));
  ASSERT_EQ(r.size(), 6u);  // BOF, RANGE, three cells, EOF: no record for the blank cell
  EXPECT_EQ(r[2].opcode, 13);
  // A cell starts with five bytes: the format byte, then the column, then the row, the reverse of
  // the order in the Cell arguments. The value -2 is stored as 0xFFFE.
  EXPECT_EQ(r[2].body, "\x71" + word(2) + word(1) + word(0xFFFE));
  EXPECT_EQ(r[3].opcode, 14);
  EXPECT_EQ(r[3].body, "\x71" + word(4) + word(3) + dbl(0.5));
  EXPECT_EQ(r[4].opcode, 15);
  EXPECT_EQ(r[4].body, "\x71" + word(6) + word(5) + "'Total" + std::string(1, '\0'));
  EXPECT_EQ(r[5].opcode, 1);
}

TEST_F(Lotwk, LabelPrefixesAndTextsCut) {
  struct Case {
    int16_t alignment;
    char prefix;
  };
  for (Case c : {Case{1, '\''}, Case{2, '"'}, Case{3, '^'}, Case{4, '\\'}, Case{0, '\''}, Case{5, '\''}}) {
    Cell label = Cell::label(0, 0, "Total");
    label.alignment = c.alignment;
    std::vector<Record> r = only(recordsOf(write({label})), 15);
    ASSERT_EQ(r.size(), 1u);
    // Five bytes of cell head, the prefix, five letters and a closing zero make 12. Alignments
    // without a prefix of their own, 0 and 5, are written as left.
    EXPECT_EQ(r[0].body.size(), 12u);
    EXPECT_EQ(r[0].body[5], c.prefix) << c.alignment;
  }
  std::vector<Record> r = only(recordsOf(write({Cell::label(0, 0, std::string(250, 'x'))})), 15);
  // The text is cut to 240 characters: 5 + 1 + 240 + 1 = 247. The STRING record below has no
  // prefix and so is one byte shorter.
  EXPECT_EQ(r[0].body.size(), 247u);
  Cell text = Cell::formulaCell(0, 0, 0, {31, 3});
  text.kind = CELL_FORMULA_TEXT;
  text.text = std::string(250, 'y');
  std::vector<Record> all = recordsOf(write({text}, MODE_WORKS_DOS));
  std::vector<Record> strings = only(all, 51);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].body.size(), 246u);
  // A string result's cell has no Works records.
  EXPECT_TRUE(only(all, 0x5402).empty());
}

TEST_F(Lotwk, FormatBytesWritten) {
  struct Case {
    int16_t format, decimals, locked;
    uint8_t byte;
  };
  // Formats 1 to 7 give type 0 to 6 in bits 4 to 6 with the decimals below; from 16 on the type is
  // 7 and the low bits are the format less 16. Format 25, locked, is 0x80 + 0x70 + 9 = 0xF9.
  // Format 17 drops its 4 decimals.
  const Case cases[] = {{0, 0, 0, 0x71}, {31, 0, 0, 0x7F}, {1, 2, 1, 0x82},  {3, 15, 0, 0x2F},
                        {7, 3, 0, 0x63}, {17, 4, 0, 0x71}, {25, 0, 1, 0xF9}, {16, 0, 0, 0x70}};
  for (const Case& c : cases) {
    Cell n = Cell::number(0, 0, 1, c.format, c.decimals);
    n.locked = c.locked;
    std::vector<Record> r = only(recordsOf(write({n})), 14);
    EXPECT_EQ(static_cast<uint8_t>(r.at(0).body[0]), c.byte) << c.format;
  }
}

TEST_F(Lotwk, WorksStyleWordAndBorders) {
  Cell n = Cell::number(0, 0, 1, 3, 2);
  n.alignment = 2;
  n.style = SS_STYLE_BOLD;
  std::vector<Record> r = recordsOf(write({n}, MODE_WORKS_DOS));
  std::vector<Record> styles = only(r, 0x5402);
  ASSERT_EQ(styles.size(), 1u);
  // 0x2B46 has 0x2000 for bold, 2 in bits 10 to 12 for the decimals, 3 in bits 8 and 9 for right
  // alignment, and 2 in bits 5 to 7 for format 3.
  EXPECT_EQ(wordAt(styles[0].body, 0), 0x2B46);
  EXPECT_TRUE(only(r, 0x541C).empty());  // neither colour nor borders

  struct Case {
    uint32_t color;
    uint8_t index;
  };
  // Colours between the pure ones also get an index: 0xC80000 goes to 1, while 0x0000A0 goes to 5
  // and not to the 3 of full red. A colour alone is enough for a border record.
  for (Case c : {Case{0x0000A0, 5}, Case{0xC80000, 1}, Case{0x0000FF, 3}, Case{0x00FF00, 2}}) {
    Cell coloured = Cell::label(0, 0, "x");
    coloured.color = c.color;
    std::vector<Record> b = only(recordsOf(write({coloured}, MODE_WORKS_WIN2)), 0x541C);
    ASSERT_EQ(b.size(), 1u) << std::hex << c.color;
    EXPECT_EQ(static_cast<uint8_t>(b[0].body[6]) >> 5, c.index) << std::hex << c.color;
  }
  Cell bordered = Cell::integerCell(0, 0, 1);
  bordered.alignment = 3;
  // The indexes are 0 left, 1 right and 2 top. Each border is stored as a Works code with 8 added,
  // so left and top share byte 4 and right is in byte 5.
  bordered.borders[0] = 5, bordered.borders[2] = 2, bordered.borders[1] = 7;
  std::vector<Record> b = only(recordsOf(write({bordered}, MODE_WORKS_DOS)), 0x541C);
  ASSERT_EQ(b.size(), 1u);
  uint16_t style = wordAt(only(recordsOf(write({bordered}, MODE_WORKS_DOS)), 0x5402).at(0).body, 0);
  EXPECT_EQ(static_cast<uint8_t>(b[0].body[0]), style & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(b[0].body[4]), 0x02 | 0x08 | 0x50 | 0x80);  // left 2, top 5
  EXPECT_EQ(static_cast<uint8_t>(b[0].body[5]), 0x03 | 0x08);                // right 3
  EXPECT_EQ(static_cast<uint8_t>(b[0].body[2]), (2 << 5) | 0x05);            // centred; type 0xA0 >> 5
}

TEST_F(Lotwk, TheMacintoshModeTypesTheFile) {
  write({Cell::number(0, 0, 1)}, MODE_MAC);
  OwnedFile file(fileFromPath("D:\\written.wk1"));
  // The writer is driven by hand from here, because the type has to be looked at while the file is
  // still open. Opening fills in the context and the block, and the option must be set before
  // writing begins.
  void* context = nullptr;
  CellBlock* block = nullptr;
  ASSERT_EQ(wtr()(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(file.get())), 0);
  int32_t option = MODE_MAC;
  wtr()(SS_CMD_SET_OPTION, context, 0, &option);
  ASSERT_EQ(wtr()(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr), 0);
  OSType type = 0, creator = 0;
  fileGetMacType(file.get(), &type, &creator);
  EXPECT_EQ(type, makeOSType("TEXT"));
  EXPECT_EQ(creator, makeOSType("XCEL"));
  // The code handed over on closing tells the writer that the conversion has failed.
  int32_t failed = ERR_CANCELLED;
  wtr()(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &failed);
  EXPECT_FALSE(existsHost("written.wk1"));  // a failed conversion leaves nothing
}

TEST_F(Lotwk, LabelTextsInTheWorksCharacterSet) {
  std::vector<Record> r = only(recordsOf(write({Cell::label(0, 0, "caf\xE9\tx\x83")})), 15);
  // The text starts at byte 6, after the cell head of five bytes and the prefix. 0x83 becomes 0xA0
  // here, but is left as it is in the Macintosh mode.
  EXPECT_EQ(r.at(0).body.substr(6, 7), "caf\xE9\tx\xA0");  // a tab stays
  r = only(recordsOf(write({Cell::label(0, 0, "\x83")}, MODE_MAC)), 15);
  EXPECT_EQ(r.at(0).body.substr(6, 1), "\x83");
}
