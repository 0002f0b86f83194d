// The writer's fonts, number formats and XF records, as the globals hold
// them and as the reader takes them back.
#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"

namespace {

// Writes small workbooks through the fixture and checks how a cell's look is encoded, following
// the chain of indexes in the globals: the NUMBER record names an XF record, which in turn names a
// font and a number format. Small helpers walk that chain, so each test can compare raw bytes with
// a table of expected values. The other half of the checks uses the reader: a test calls write
// first and then readBack, which returns the cells of the workbook just written.
constexpr uint16_t FONT = 0x0031, FORMAT = 0x041E, XF = 0x00E0, NUMBER = 0x0203;

// The XF record a cell names, and the first sheet's one number cell.
B5Bytes xfOf(const B5Written& w) {
  // Only NUMBER records are searched, so the cell under test must be a number cell; a small
  // integer cell may go out as RK and would not be found. The XF index follows the row and column,
  // at bytes 4 and 5. With no such record, or an index past the last XF, the result is empty,
  // which callers catch by checking the size.
  std::vector<B5Record> numbers = w.records(NUMBER, 1);
  if (numbers.empty()) return {};
  uint16_t index = le16(numbers[0].data.data() + 4);
  std::vector<B5Record> xfs = w.records(XF, 0);
  return index < xfs.size() ? xfs[index].data : B5Bytes{};
}

B5Bytes fontOf(const B5Written& w, uint16_t index) {
  std::vector<B5Record> fonts = w.records(FONT, 0);
  // Excel's font numbering skips 4, so from 5 on a record stands one place earlier than its index:
  // fonts 0 to 3 are records 0 to 3, and font 5 is record 4.
  size_t at = index < 4 ? index : index - 1;
  return at < fonts.size() ? fonts[at].data : B5Bytes{};
}

std::string formatText(const B5Written& w, uint16_t number) {
  // The text starts after the two-byte format number and a length byte. A built-in format used
  // without a FORMAT record gives "(none)".
  for (const B5Record& r : w.records(FORMAT, 0))
    if (le16(r.data.data()) == number) return std::string(r.data.begin() + 3, r.data.end());
  return "(none)";
}

}  // namespace

// A custom text takes precedence over the format code. Currency with 2 decimals gets a format of
// the writer's own, 129, but with the custom text of format 7 it gets 7; date D4 is 14 until a
// custom text makes it 129.
TEST_F(Exl5Test, NumberFormatsByCodeDecimalsAndText) {
  struct Case {
    int16_t format, decimals;
    const char* custom;
    uint16_t number;
    const char* text;  // the FORMAT record's, for a format of the writer's own
  };
  const Case cases[] = {
      {SS_FORMAT_FIXED, 0, "", 1, nullptr},
      {SS_FORMAT_FIXED, 1, "", 2, nullptr},
      {SS_FORMAT_FIXED, 3, "", 129, "0.000"},
      {SS_FORMAT_SCIENTIFIC, 0, "", 11, nullptr},
      {SS_FORMAT_SCIENTIFIC, 4, "", 129, "0.0000E+00"},
      {SS_FORMAT_CURRENCY, 0, "", 129, "\"$\"#,##0_);[RED](\"$\"#,##0)"},
      {SS_FORMAT_CURRENCY, 2, "", 129, "\"$\"#,##0.00_);[RED](\"$\"#,##0.00)"},
      {SS_FORMAT_PERCENT, 0, "", 9, nullptr},
      {SS_FORMAT_PERCENT, 2, "", 10, nullptr},
      {SS_FORMAT_PERCENT, 3, "", 129, "#,##0.000%"},
      {SS_FORMAT_COMMA, 0, "", 3, nullptr},
      {SS_FORMAT_COMMA, 2, "", 4, nullptr},
      {SS_FORMAT_COMMA, 4, "", 129, "#,##0.0000_);[RED](#,##0.0000)"},
      {SS_FORMAT_DATE_D1, 2, "", 15, nullptr},
      {SS_FORMAT_DATE_D2, 2, "", 16, nullptr},
      {SS_FORMAT_DATE_D3, 2, "", 17, nullptr},
      {SS_FORMAT_TIME_D6, 2, "", 19, nullptr},
      {SS_FORMAT_TIME_D7, 2, "", 18, nullptr},
      {SS_FORMAT_DATE_D4, 2, "", 14, nullptr},
      {SS_FORMAT_DATE_D5, 2, "", 14, nullptr},
      {SS_FORMAT_TIME_D8, 2, "", 21, nullptr},
      {SS_FORMAT_TIME_D9, 2, "", 20, nullptr},
      {SS_FORMAT_GENERAL, 2, "", 0, nullptr},
      {SS_FORMAT_TEXT, 2, "", 0, nullptr},
      {SS_FORMAT_PERCENT, 2, "0.00%", 10, nullptr},                                // a text Excel has built in
      {SS_FORMAT_CURRENCY, 2, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)", 7, nullptr},  // one the workbook holds
      {SS_FORMAT_FIXED, 2, "#,##0_);\\(#,##0\\)", 3, nullptr},
      {SS_FORMAT_DATE_D4, 2, "yyyy-mm-dd hh:mm", 129, "yyyy-mm-dd hh:mm"},
  };
  for (const Case& c : cases) {
    B5Cell cell = b5NumberCell(0, 0, 1.5, c.format, c.decimals);
    cell.custom = c.custom;
    // Each case has a workbook to itself, so the first format the writer adds is 129 every time.
    B5Written w = write({cell});
    B5Bytes xf = xfOf(w);
    ASSERT_EQ(xf.size(), 16u);
    EXPECT_EQ(le16(xf.data() + 2), c.number) << c.format << "." << c.decimals << " " << c.custom;
    if (c.text) {
      EXPECT_EQ(formatText(w, c.number), c.text) << c.format << "." << c.decimals;
    }
    // Eight FORMAT records are there whatever the cell holds. A ninth may appear only for a text
    // that neither Excel nor those eight provide, so this also catches a needless duplicate.
    EXPECT_EQ(w.records(FORMAT, 0).size(), c.text ? 9u : 8u) << c.format << "." << c.decimals << " " << c.custom;
  }
}

// The reader's number formats come back as they went, through the
// writer's FORMAT records and Excel's built-in ones.
TEST_F(Exl5Test, NumberFormatsComeBackAsTheyWent) {
  struct Case {
    int16_t format, decimals;
    const char* custom;
  };
  const Case cases[] = {
      {SS_FORMAT_FIXED, 0, ""},           {SS_FORMAT_FIXED, 2, ""},
      {SS_FORMAT_PERCENT, 0, ""},         {SS_FORMAT_PERCENT, 2, ""},
      {SS_FORMAT_COMMA, 2, ""},           {SS_FORMAT_DATE_D1, 2, ""},
      {SS_FORMAT_TIME_D8, 2, ""},         {SS_FORMAT_CURRENCY, 3, ""},
      {SS_FORMAT_DATE_D4, 2, "d/m/yyyy"}, {SS_FORMAT_CURRENCY, 2, "$#,##0.00"},
  };
  std::vector<B5Cell> cells;
  for (const Case& c : cases) {
    // Each case takes the next row of one shared workbook, so its index in the table is also its
    // place in what is read back.
    B5Cell cell = b5NumberCell(static_cast<int>(cells.size()), 0, 2.25, c.format, c.decimals);
    cell.custom = c.custom;
    cells.push_back(cell);
  }
  write(cells);
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(back[i].format, cells[i].format) << i;
    // Decimals are compared only for number formats, which relies on their codes lying below the
    // first date code; dates and times carry none to compare.
    if (cells[i].format != SS_FORMAT_GENERAL && cells[i].format < SS_FORMAT_DATE_D1) {
      EXPECT_EQ(back[i].decimals, cells[i].decimals) << i;
    }
    // A cell sent without a custom text is not checked for one on return.
    if (!cells[i].custom.empty()) {
      EXPECT_EQ(back[i].custom, cells[i].custom) << i;
    }
  }
}

TEST_F(Exl5Test, FontsOfTheCells) {
  struct Case {
    int16_t size, style;
    uint32_t color;  // red in the low byte
    // These are the words at bytes 0, 2, 4 and 6 of the FONT record. Underline shows twice, as bit
    // 4 of the style bits and again in byte 10, so underlined italic gives 4 + 2 = 6 and an
    // underline of 1.
    uint16_t height, bits, colorIndex, weight;
    uint8_t underline;
  };
  // Sizes are in twentieths of a point, so 160 is raised to 180. Color 0 is written as the
  // automatic color 0x7FFF, not as black; other colors go to a close palette entry, as 0x00F0F0,
  // with red and green at 0xF0, goes to 13.
  const Case cases[] = {
      {200, 0, 0, 200, 0, 0x7FFF, 400, 0},  // the default font
      {160, 0, 0, 180, 0, 0x7FFF, 400, 0},  // never smaller than 9 points
      {0, 0, 0, 200, 0, 0x7FFF, 400, 0},    // no size: the default's
      {240, SS_STYLE_BOLD, 0, 240, 1, 0x7FFF, 700, 0},
      {240, SS_STYLE_UNDERLINE | SS_STYLE_ITALIC, 0, 240, 6, 0x7FFF, 400, 1},
      {240, SS_STYLE_STRIKEOUT | SS_STYLE_OUTLINE | SS_STYLE_SHADOW, 0, 240, 0x38, 0x7FFF, 400, 0},
      {200, 0, 0x000001, 200, 0, 8, 400, 0},   // nearly black: black
      {200, 0, 0x0000FF, 200, 0, 10, 400, 0},  // red
      {200, 0, 0xFF0000, 200, 0, 12, 400, 0},  // blue
      {200, 0, 0x00F0F0, 200, 0, 13, 400, 0},  // nearly yellow
  };
  for (const Case& c : cases) {
    B5Cell cell = b5NumberCell(0, 0, 1);
    cell.fontSize = c.size, cell.style = c.style, cell.color = c.color;
    B5Written w = write({cell});
    uint16_t index = le16(xfOf(w).data());
    B5Bytes font = fontOf(w, index);
    ASSERT_GE(font.size(), 15u) << c.size;
    EXPECT_EQ(le16(font.data()), c.height) << c.size << " " << c.style;
    EXPECT_EQ(le16(font.data() + 2), c.bits) << c.size << " " << c.style;
    EXPECT_EQ(le16(font.data() + 4), c.colorIndex) << c.color;
    EXPECT_EQ(le16(font.data() + 6), c.weight) << c.style;
    EXPECT_EQ(font[10], c.underline) << c.style;
    EXPECT_EQ(std::string(font.begin() + 15, font.end()), "Arial");
    // A font of the defaults, or the first one more: index 5.
    bool isDefault = c.height == 200 && c.colorIndex == 0x7FFF && c.bits < 4;
    // The default fonts 0 to 3 differ only in bold and italic, so the style bits serve as the
    // index. The size 160 case has no style bits either, but its height of 180 matches no default
    // and it takes 5.
    EXPECT_EQ(index, isDefault ? c.bits : 5) << c.size << " " << c.style;
  }
  // Read back, the cell has its look again.
  B5Cell styled = b5NumberCell(0, 0, 1);
  // A color is stored as a palette index, so only one that the palette holds exactly, like this
  // pure red, can be expected back unchanged.
  styled.fontSize = 280, styled.style = SS_STYLE_BOLD | SS_STYLE_ITALIC, styled.color = 0x0000FF;
  write({styled});
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].fontSize, 280);
  EXPECT_EQ(back[0].style, SS_STYLE_BOLD | SS_STYLE_ITALIC);
  EXPECT_EQ(back[0].color, 0x0000FFu);
}

TEST_F(Exl5Test, EachCellHasItsOwnFormatWhateverCameBefore) {
  // All the cells share one workbook, so a font, border or format carried over from an earlier
  // cell would show here; a test with one cell per workbook cannot see that.
  std::vector<B5Cell> cells = b5CellsOfChangingFormats();
  write(cells);
  b5ExpectSameFormats(cells, readBack());
}

TEST_F(Exl5Test, XfRecordsOfAlignmentBordersShadingAndProtection) {
  struct Case {
    int16_t alignment, locked, shading;
    uint8_t borders[4];  // left, right, top, bottom
    B5Bytes bytes;       // bytes 4 to 15 of the XF
  };
  // The first byte is the lock, the third the alignment, where 2 and 3 change places. The fourth
  // is 0x0C, plus 0x20 for any border and 0x40 for shading. Borders are packed across bytes: a
  // dotted right is line style 4 shifted left by 6, or 0x100, which puts 1 in the tenth byte, and
  // its color 0x40 shifted by 7, or 0x2000, puts 0x20 in the last.
  const Case cases[] = {
      {0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0x0C, 0xC0, 0x20, 0, 0, 0, 0, 0, 0}},
      {0, 0, 0, {0, 0, 1, 0}, {0, 0, 0, 0x2C, 0xC0, 0x20, 0, 0, 1, 0x80, 0, 0}},       // a thin top
      {0, 0, 0, {2, 0, 0, 0}, {0, 0, 0, 0x2C, 0xC0, 0x20, 0, 0, 6 << 3, 0, 0x40, 0}},  // a double left
      {0, 0, 0, {0, 7, 0, 0}, {0, 0, 0, 0x2C, 0xC0, 0x20, 0, 0, 0, 1, 0, 0x20}},       // a dotted right
      {0, 0, 0, {0, 0, 0, 5}, {0, 0, 0, 0x2C, 0xC0, 0x20, 0x80, 0x80, 0, 0, 0, 0}},    // a medium bottom
      {0, 0, 100, {0, 0, 0, 0}, {0, 0, 0, 0x4C, 8, 0x20, 1, 0, 0, 0, 0, 0}},           // shaded
      {0, 0, 37, {0, 0, 0, 0}, {0, 0, 0, 0x4C, 23, 0x20, 1, 0, 0, 0, 0, 0}},
      {1, 1, 0, {0, 0, 0, 0}, {1, 0, 1, 0x0C, 0xC0, 0x20, 0, 0, 0, 0, 0, 0}},
      {2, 0, 0, {0, 0, 0, 0}, {0, 0, 3, 0x0C, 0xC0, 0x20, 0, 0, 0, 0, 0, 0}},
      {3, 0, 0, {0, 0, 0, 0}, {0, 0, 2, 0x0C, 0xC0, 0x20, 0, 0, 0, 0, 0, 0}},
      {4, 0, 0, {0, 0, 0, 0}, {0, 0, 4, 0x0C, 0xC0, 0x20, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    B5Cell cell = b5NumberCell(0, 0, 1);
    cell.alignment = c.alignment, cell.locked = c.locked, cell.shading = c.shading;
    std::copy(std::begin(c.borders), std::end(c.borders), cell.borders);
    B5Bytes xf = xfOf(write({cell}));
    ASSERT_EQ(xf.size(), 16u);
    EXPECT_EQ(B5Bytes(xf.begin() + 4, xf.end()), c.bytes)
        << c.alignment << " " << c.shading << " " << int(c.borders[2]);
  }
  // Cells alike share an XF; the same look with another shading does not.
  B5Cell plain = b5NumberCell(0, 0, 1), shaded = b5NumberCell(0, 1, 1);
  shaded.shading = 100;
  // The shaded cell is third in writing order though it stands in column 1, and the records are
  // indexed below in that order.
  B5Written w = write({plain, b5NumberCell(0, 2, 5), shaded, b5NumberCell(0, 3, 2)});
  std::vector<B5Record> numbers = w.records(NUMBER, 1);
  ASSERT_EQ(numbers.size(), 4u);
  auto xfIndex = [&](int i) { return le16(numbers[i].data.data() + 4); };
  EXPECT_EQ(xfIndex(0), 20);
  EXPECT_EQ(xfIndex(1), 20);
  EXPECT_EQ(xfIndex(2), 21);
  // The fourth cell returns to 20 after 21 was added, so a look is matched against the earlier XF
  // records and not just the latest. The cell's value plays no part in the match.
  EXPECT_EQ(xfIndex(3), 20);
  // Twenty XF records, 0 to 19, come before the cells' own, and the two looks here add one each.
  EXPECT_EQ(w.records(XF, 0).size(), 22u);
  // Read back: alignment and borders as they were.
  B5Cell bordered = b5NumberCell(0, 0, 1);
  bordered.alignment = SS_ALIGN_CENTER;
  // Four different line codes, so that sides exchanged on the way out or back would be noticed.
  bordered.borders[0] = 1, bordered.borders[1] = 2, bordered.borders[2] = 3, bordered.borders[3] = 5;
  write({bordered});
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].alignment, SS_ALIGN_CENTER);
  EXPECT_EQ(std::vector<uint8_t>(back[0].borders, back[0].borders + 4), (std::vector<uint8_t>{1, 2, 3, 5}));
}
