// The workbook's globals and the first sheet's page: number formats,
// fonts, colours, borders, alignment, protection, notes, text translation,
// page setup, panes, widths and page breaks.
#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"

namespace {

// The tests build small workbooks from raw records, pass them through read and compare the cells,
// or the B5Sheetwide filled through its last argument, with expected values. Workbook-wide records
// go into book.globals and cell or page records into a sheet. The two are joined by position: the
// first XF a test pushes is number FIRST_XF, the next FIRST_XF + 1, and the first font pushed is
// font 6. The order of the pushes therefore decides which look a cell gets, and inserting an XF or
// font ahead of the others shifts the numbers the cells use.
constexpr int FIRST_XF = 21;  // the XFs a test adds start here

// The entry count comes first, then four bytes a colour with red in the lowest byte, so 0x0000FF
// is red. Fonts count from 8: colour 9 picks the second entry given here.
B5Bytes palette(const std::vector<uint32_t>& colours) {
  B5Data d;
  d.u16(static_cast<unsigned>(colours.size()));
  for (uint32_t c : colours) d.u32(c);
  return b5Record(0x0092, d);
}

// Only the paper number and the orientation vary; portrait is the bit of value 2 in the sixth
// word, and leaving it clear means landscape.
B5Bytes setup(int paper, bool portrait) {
  return b5Record(0x00A1, B5Data().u16(paper).u16(100).u16(1).u16(1).u16(1).u16(portrait ? 2 : 0).raw(B5Bytes(16, 0)));
}

// A PLS record of a Macintosh print record: resolution, then the paper.
B5Bytes pls(int environment, int resolution, int top, int left, int bottom, int right) {
  B5Bytes print(120, 0);
  // The print record is big-endian, unlike the workbook records around it, so its words cannot go
  // through B5Data's u16.
  auto put = [&](int at, int v) { putBe16(print.data() + at, static_cast<uint16_t>(v)); };
  // The page size is the difference of the paper's edges, which may be negative: 594 - (-18) = 612
  // across and 774 - (-18) = 792 down. At 72 units an inch a unit is 20 twips.
  put(4, resolution), put(16, top), put(18, left), put(20, bottom), put(22, right);
  return b5Record(0x004D, B5Data().u16(environment).raw(print));
}

// The file holds margins as doubles in inches, while the reader hands them on in twips, 1440 to
// the inch.
B5Bytes margin(uint16_t number, double inches) { return b5Record(number, B5Data().f64(inches)); }

}  // namespace

TEST_F(Exl5Test, NumberFormatsBuiltInAndFromTheFile) {
  struct Case {
    int index;
    const char* formatText;  // a FORMAT record for the index, or none
    int16_t format, decimals;
    // The format text the cell should carry; empty where the index alone settles the format.
    const char* custom;
  };
  // Where there is a text, kind and decimals are read off it: "0.0%" has a percent sign and one
  // digit after the point, giving PERCENT with 1. General, text, date and time formats report 2
  // decimals, the same as when nothing is found.
  const Case cases[] = {
      {0, nullptr, SS_FORMAT_GENERAL, 2, ""},
      {1, nullptr, SS_FORMAT_FIXED, 0, ""},
      {2, nullptr, SS_FORMAT_FIXED, 2, ""},
      {3, nullptr, SS_FORMAT_COMMA, 0, ""},
      {4, nullptr, SS_FORMAT_COMMA, 2, ""},
      {9, nullptr, SS_FORMAT_PERCENT, 0, ""},
      {10, nullptr, SS_FORMAT_PERCENT, 2, ""},
      {11, nullptr, SS_FORMAT_SCIENTIFIC, 2, ""},
      {14, nullptr, SS_FORMAT_DATE_D4, 2, ""},
      {15, nullptr, SS_FORMAT_DATE_D1, 2, ""},
      {16, nullptr, SS_FORMAT_DATE_D2, 2, ""},
      {17, nullptr, SS_FORMAT_DATE_D3, 2, ""},
      {18, nullptr, SS_FORMAT_TIME_D7, 2, ""},
      {19, nullptr, SS_FORMAT_TIME_D6, 2, ""},
      {20, nullptr, SS_FORMAT_TIME_D9, 2, ""},
      {21, nullptr, SS_FORMAT_TIME_D8, 2, ""},
      {22, nullptr, SS_FORMAT_DATE_D4, 2, ""},
      {39, nullptr, SS_FORMAT_COMMA, 2, ""},
      {49, nullptr, SS_FORMAT_TEXT, 2, ""},
      {5, "$#,##0_);($#,##0)", SS_FORMAT_CURRENCY, 0, "$#,##0_);($#,##0)"},
      {5, nullptr, SS_FORMAT_CURRENCY, 0, "$#,##0_);($#,##0)"},  // a built-in text when the file has none
      {37, nullptr, SS_FORMAT_COMMA, 0, "#,##0_);(#,##0)"},
      {164, "0.0%", SS_FORMAT_PERCENT, 1, "0.0%"},
      {165, "#,##0.000", SS_FORMAT_COMMA, 3, "#,##0.000"},
      {166, "mmm-yy", SS_FORMAT_DATE_D3, 2, "mmm-yy"},
      {167, nullptr, SS_FORMAT_GENERAL, 2, ""},  // no such FORMAT
  };
  for (const Case& c : cases) {
    B5Book book;
    book.globals.push_back(b5Format(170, "0.00"));  // another format first: the walk passes it
    if (c.formatText) book.globals.push_back(b5Format(c.index, c.formatText));
    // Font 0 with the case's format index. It is the only XF pushed, so it is the FIRST_XF that
    // the number below names.
    book.globals.push_back(b5Xf(0, c.index));
    book.sheet().records = {b5Number(0, 0, 1, FIRST_XF)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].format, c.format) << c.index;
    EXPECT_EQ(cells[0].decimals, c.decimals) << c.index;
    EXPECT_EQ(cells[0].custom, c.custom) << c.index;
  }
}

TEST_F(Exl5Test, AFormatTextIsCutTo63Characters) {
  B5Book book;
  // 80 characters with the percent sign last, so a cut at 63 drops it. Judging the kind from the
  // uncut text would give a percent format instead.
  std::string text = std::string(79, '0') + "%";
  book.globals.push_back(b5Format(200, text));
  book.globals.push_back(b5Xf(0, 200));
  book.sheet().records = {b5Number(0, 0, 1, FIRST_XF)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].custom, std::string(63, '0'));
  EXPECT_EQ(cells[0].format, SS_FORMAT_FIXED);  // the cut text holds no "%"
}

// The cell is kept although XF 500 does not exist; a font size of 0 shows that no font was looked
// up for it.
TEST_F(Exl5Test, AnXfPastTheTableGivesTheDefaults) {
  B5Book book;
  book.sheet().records = {b5Number(0, 0, 1, 500)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].format, SS_FORMAT_GENERAL);
  EXPECT_EQ(cells[0].decimals, 2);
  EXPECT_EQ(cells[0].fontSize, 0);
}

TEST_F(Exl5Test, FontsColoursAndStyles) {
  struct Case {
    int bits, underline, color;
    bool palette;  // the file brings a palette of its own
    int16_t style;
    uint32_t rgb;
  };
  // Underline kinds 1 and 2 both become the one underline style. With the palette of two entries,
  // colour 9 is entry 9 - 8 = 1, 0x123456.
  const Case cases[] = {
      {0x01, 0, 8, false, SS_STYLE_BOLD, 0x000000},
      {0x02, 1, 9, false, SS_STYLE_ITALIC | SS_STYLE_UNDERLINE, 0xFFFFFF},
      {0x08, 0, 10, false, SS_STYLE_STRIKEOUT, 0x0000FF},  // Excel's index 10 is red
      {0x10, 2, 12, false, SS_STYLE_OUTLINE | SS_STYLE_UNDERLINE, 0xFF0000},
      {0x20, 0, 0x7FFF, false, SS_STYLE_SHADOW, 0x000000},  // automatic: the first entry
      {0, 0, 9, true, 0, 0x123456},
      {0, 0, 4, true, 0, 0xABCDEF},  // below the palette: its first entry
  };
  for (const Case& c : cases) {
    B5Book book;
    // Font heights are in twentieths of a point, so 260 is 13 points; the cells report the same
    // unit.
    book.globals.push_back(b5Font(260, c.bits, "Times", c.color, c.underline));
    book.globals.push_back(b5Xf(6, 0));
    // The palette comes after the font that uses it, so a colour index can be turned into a colour
    // only once the palette has been read, not while reading the font.
    if (c.palette) book.globals.push_back(palette({0xABCDEF, 0x123456}));
    book.sheet().records = {b5Number(0, 0, 1, FIRST_XF), b5Blank(0, 1, FIRST_XF)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].style, c.style) << c.bits;
    EXPECT_EQ(cells[0].color, c.rgb) << c.color;
    EXPECT_EQ(cells[0].fontSize, 260);
    EXPECT_EQ(cells[1].style, 0);  // a blank cell carries no style
  }
}

TEST_F(Exl5Test, EachCellHasTheFormatOfItsOwnXfWhateverCameBefore) {
  // And a blank cell and a number of one XF, each way round.
  constexpr int XFS = 130, BOLD_XF = FIRST_XF + XFS;
  B5Book book;
  book.globals.push_back(b5Font(300, 0x01, "Times"));  // font 6
  // Neighbouring XFs differ in format, font and alignment at once, so a look left over from the
  // previous cell shows. For i = 5 the format is 169, the font is the bold one and the alignment
  // is 3.
  for (int i = 0; i < XFS; ++i) {
    book.globals.push_back(b5Format(164 + i, b5XfFormatText(i)));
    book.globals.push_back(b5Xf(i % 2 ? 6 : 0, 164 + i, i % 3 + 1));
  }
  // Pushed after the 130 XFs of the loop, this one gets number 21 + 130 = 151, which is BOLD_XF.
  book.globals.push_back(b5Xf(6, 0));
  std::vector<int> xfs = b5XfsInTurns(XFS);
  std::vector<B5Bytes>& records = book.sheet().records;
  for (size_t k = 0; k < xfs.size(); ++k) records.push_back(b5Number(static_cast<int>(k), 0, 1, FIRST_XF + xfs[k]));
  int row = static_cast<int>(xfs.size());
  // Blank, number, blank of one XF: the number must gain the bold style after a blank, and the
  // blank must lose it after a number, though the XF number does not change between them.
  for (const B5Bytes& r : {b5Blank(row, 0, BOLD_XF), b5Number(row, 1, 1, BOLD_XF), b5Blank(row, 2, BOLD_XF)})
    records.push_back(r);
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), xfs.size() + 3);
  b5ExpectXfLooks(cells, xfs);
  // The three cells follow those of the loop; the size check above must stop the test first, or
  // last would point past the end.
  const B5Cell* last = &cells[xfs.size()];
  EXPECT_EQ(last[0].style, 0);
  EXPECT_EQ(last[1].style, SS_STYLE_BOLD);
  EXPECT_EQ(last[2].style, 0);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(last[n].fontSize, 300);
}

// Only the presence of a font table is checked here, with a non-zero sourceFonts; the cells are
// not looked at.
TEST_F(Exl5Test, TheFontTableOfTheBlock) {
  B5Book book;
  book.globals.push_back(b5Font(200, 0, std::string(40, 'F')));
  B5Sheetwide wide;
  book.sheet().records = {b5Number(0, 0, 1)};
  read(book, 0, nullptr, &wide);
  EXPECT_NE(wide.begin.sourceFonts, 0);
}

TEST_F(Exl5Test, AlignmentBordersAndProtection) {
  for (bool protect : {false, true}) {
    B5Book book;
    if (protect) book.globals.push_back(b5Record(0x0012, B5Data().u16(1)));
    // The borders are given as bottom, top, left, right but come back as left, right, top, bottom,
    // and their codes change too: double 6 becomes 2, hair 7 becomes 4, while thin 1 and thick 5
    // stay.
    book.globals.push_back(
        b5Xf(0, 0, 2, {6, 1, 7, 5}, true));  // centre; bottom double, top thin, left hair, right thick
    book.globals.push_back(b5Xf(0, 0, 3, {0, 0, 0, 0}, false));  // right
    book.globals.push_back(b5Xf(0, 0, 4));                       // fill
    book.sheet().records = {b5Number(0, 0, 1, FIRST_XF), b5Number(0, 1, 1, FIRST_XF + 1),
                            b5Number(0, 2, 1, FIRST_XF + 2)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].alignment, SS_ALIGN_CENTER);
    EXPECT_EQ(cells[1].alignment, SS_ALIGN_RIGHT);
    EXPECT_EQ(cells[2].alignment, SS_ALIGN_REPEAT);
    EXPECT_EQ(cells[0].borders[0], 4);  // left: hair
    EXPECT_EQ(cells[0].borders[1], 5);  // right: thick
    EXPECT_EQ(cells[0].borders[2], 1);  // top: thin
    EXPECT_EQ(cells[0].borders[3], 2);  // bottom: double
    // An XF's locked flag counts only when the file has the protection record; without it the same
    // cell reads as unlocked.
    EXPECT_EQ(cells[0].locked, protect ? 1 : 0);
    EXPECT_EQ(cells[1].locked, 0);
  }
}

TEST_F(Exl5Test, NotesGoWithTheirCells) {
  B5Book book;
  // The notes stand before their cells, so the reader has to hold them until the cell at that
  // address comes. A note adds no cell of its own, hence four cells in all, in record order: the
  // third is row 0, column 0.
  book.sheet("One").records = {b5Note(0, 1, "look here"), b5Note(2, 2, std::string(300, 'n')), b5Number(0, 1, 1),
                               b5Number(2, 2, 2), b5Number(0, 0, 3)};
  book.sheet("Two").records = {b5Number(0, 0, 4)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].note, "look here");
  EXPECT_EQ(cells[1].note, std::string(255, 'n'));
  EXPECT_EQ(cells[2].note, "");
  EXPECT_EQ(cells[3].note, "");
}

TEST_F(Exl5Test, CodePagesTranslateTheTexts) {
  struct Case {
    int codePage;  // -1: no CODEPAGE record
    std::string bytes, text;
  };
  // The expected texts are in the Windows character set, where 0xE9 is e acute. The same letter is
  // 0x82 in code pages 437 and 850 and 0x8E in the Macintosh set, numbered 0x8000. With no record
  // the bytes pass unchanged, as for 1252.
  const Case cases[] = {
      {1252, "caf\xE9", "caf\xE9"}, {-1, "caf\xE9", "caf\xE9"},     {437, "caf\x82", "caf\xE9"},
      {850, "caf\x82", "caf\xE9"},  {0x8000, "caf\x8E", "caf\xE9"},
  };
  for (const Case& c : cases) {
    B5Book book;
    book.globals.erase(book.globals.begin());  // the default CODEPAGE
    if (c.codePage >= 0) book.globals.push_back(b5Record(0x0042, B5Data().u16(c.codePage)));
    // Text reaches a cell by two roads, both to be translated: a label, and the string record
    // holding the result of the formula before it. The three records make two cells.
    book.sheet().records = {b5Label(0, 0, c.bytes), b5FormulaSpecial(0, 1, b5t::str("x"), 0), b5String(c.bytes)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].text, c.text) << c.codePage;
    EXPECT_EQ(cells[1].text, c.text) << c.codePage;
  }
}

TEST_F(Exl5Test, ThePageOfTheFirstSheet) {
  struct Case {
    std::vector<B5Bytes> records;
    int16_t width, height;
  };
  // Sizes are in twips: with no page record the page is 8.5 by 11 inches, 12240 by 15840.
  // Landscape swaps the sides, so paper 9 gives 16820 by 11880. A print record that cannot be used
  // falls back to the default.
  const Case cases[] = {
      {{}, 12240, 15840},
      {{setup(9, false)}, 16820, 11880},
      {{setup(9, true)}, 11880, 16820},
      {{setup(5, true)}, 12240, 20160},
      {{setup(13, true)}, 9980, 14160},
      {{setup(1, true)}, 12240, 15840},
      {{pls(1, 72, -18, -18, 774, 594)}, 612 * 20, 792 * 20},
      {{pls(0, 72, -18, -18, 774, 594)}, 12240, 15840},  // not a Macintosh record
      {{pls(1, 0, -18, -18, 774, 594)}, 12240, 15840},   // no resolution
  };
  for (const Case& c : cases) {
    B5Book book;
    book.sheet().records = c.records;
    book.sheets[0].records.push_back(b5Number(0, 0, 1));
    B5Sheetwide wide;
    read(book, 0, nullptr, &wide);
    EXPECT_EQ(wide.begin.pageWidth, c.width);
    EXPECT_EQ(wide.begin.pageHeight, c.height);
  }
}

TEST_F(Exl5Test, MarginsAndPrintOptions) {
  B5Book book;
  book.sheet().records = {margin(0x0026, 0.5),
                          margin(0x0027, 1.25),
                          margin(0x0028, 2),
                          margin(0x0029, 1e9),  // beyond a word: left as it was
                          b5Record(0x002A, B5Data().u16(1)),
                          b5Record(0x002B, B5Data().u16(0)),
                          b5Number(0, 0, 1)};
  B5Sheetwide wide;
  read(book, 0, nullptr, &wide);
  // 0.5 inch is 720 twips, 1.25 is 1800 and 2 is 2880. The bottom margin of 1e9 inches does not
  // fit 16 bits, so the default of 1440 remains.
  EXPECT_EQ(wide.begin.leftMargin, 720);
  EXPECT_EQ(wide.begin.rightMargin, 1800);
  EXPECT_EQ(wide.begin.topMargin, 2880);
  EXPECT_EQ(wide.begin.bottomMargin, 1440);
  // Only the low three bits are compared; other print options may be set without failing the test.
  EXPECT_EQ(wide.begin.printOptions & 7, 6);
}

TEST_F(Exl5Test, WidthsFromColumnInfo) {
  B5Book book;
  // The last range runs to column 1000 and must stop at 255, the last column of the width table.
  book.sheet("One").records = {b5ColInfo(0, 1, 20), b5ColInfo(3, 3, 0), b5ColInfo(250, 1000, 12), b5Number(0, 0, 1)};
  book.sheet("Two").records = {b5ColInfo(0, 0, 5), b5ColInfo(1, 2, 30), b5Number(0, 0, 1)};
  B5Sheetwide wide;
  read(book, 0, nullptr, &wide);
  // The sheets share one width table, which keeps the larger value: column 0 stays 20 against 5,
  // column 1 rises from 20 to 30, and column 2 from the default 9 to 30.
  const int16_t* w = wide.begin.colWidths;
  EXPECT_EQ(w[0], 20);  // a later sheet only raises a width
  EXPECT_EQ(w[1], 30);
  EXPECT_EQ(w[2], 30);
  EXPECT_EQ(w[3], 9);  // 0 characters: the default
  EXPECT_EQ(w[4], 9);
  EXPECT_EQ(w[250], 12);
  EXPECT_EQ(w[255], 12);
}

TEST_F(Exl5Test, FrozenAndSplitPanes) {
  struct Case {
    bool frozen;
    int x, y;
    int16_t splitColumn, splitRow;
  };
  // Frozen panes give x and y as counts of columns and rows; otherwise they are distances in
  // twips, rounded to the nearest edge. Past the offset of 465, 486 of a 975 column gives 0
  // columns and 487 gives 1; past 255, three rows of 270 and 134 more still give 3.
  const Case cases[] = {
      {true, 2, 3, 2, 3},
      {false, 0, 0, 0, 0},
      {false, 465 + 5 * 975, 100, 5, 1},  // five columns of 9 characters; a small split is one row
      {false, 465 + 975 / 2 - 1, 255 + 270 * 3, 0, 3},
      {false, 465 + 975 / 2, 255 + 270 * 3 + 134, 1, 3},
  };
  for (const Case& c : cases) {
    B5Book book;
    // The frozen flag is in this record, ahead of the pane record, and decides how that record's x
    // and y are to be understood.
    book.sheet().records = {b5Number(0, 0, 1), b5Record(0x023E, B5Data().u16(c.frozen ? 0x08 : 0).u16(0).u16(0).u32(0)),
                            b5Record(0x0041, B5Data().u16(c.x).u16(c.y).u16(0).u16(0).u16(3))};
    B5Sheetwide wide;
    read(book, 0, nullptr, &wide);
    EXPECT_EQ(wide.begin.frozen, c.frozen ? 4 : 0);
    EXPECT_EQ(wide.begin.splitColumn, c.splitColumn) << c.x;
    EXPECT_EQ(wide.begin.splitRow, c.splitRow) << c.y;
    EXPECT_EQ(wide.begin.activePane, 3);
  }
}

TEST_F(Exl5Test, PageBreaksOfEverySheet) {
  B5Book book;
  book.sheet("One").records = {b5PageBreaks(true, {5, 9}), b5PageBreaks(false, {2}), b5Dimensions(10, 3),
                               b5Number(9, 0, 1)};
  book.sheet("Two").records = {b5PageBreaks(true, {3}), b5PageBreaks(false, {1}), b5Number(0, 0, 2)};
  B5Sheetwide wide;
  read(book, 0, nullptr, &wide);
  // Breaks count from 0 in the file and from 1 in the result, so 5 becomes 6. The second sheet
  // starts at row 11, below ten rows and an empty one, and its break 3 becomes 11 + 3 + 1 = 15.
  EXPECT_EQ(wide.rowBreaks, (std::vector<uint16_t>{6, 10, 11 + 3 + 1}));
  // Stacking does not move columns, so these only gain 1; they keep the order of the sheets and
  // are not sorted.
  EXPECT_EQ(wide.colBreaks, (std::vector<uint16_t>{3, 2}));
}
