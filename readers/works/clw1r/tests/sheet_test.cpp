// Spreadsheet zones as tables, and the texts of cell values.
#include <cstring>

#include "clw_documents.h"
#include "clw_harness.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

using ClwSheetTest = ClwTest;

// Only the type and the number are set, so this serves the numeric types 0, 1 and 2; cells of
// text, truth values and errors are built by hand in the tests below. The text is copied into the
// returned string before the local buffer goes away.
std::string cellText(int16_t type, double number, uint16_t format, int16_t* align = nullptr) {
  ClwCellValue v;
  v.type = type;
  v.number = number;
  char out[CLW1_CELL_TEXT_SIZE];
  int16_t a = clw1CellText(v, format, out);
  if (align) *align = a;
  return out;
}

// Packs the code into the high byte, the decimals into bits 4 to 7, thousands into bit 3 and
// parentheses into bit 2: fmt(4, 2, true) is 0x0428. Decimals above 15 would run into the code.
uint16_t fmt(int code, int decimals, bool thousands = false, bool parentheses = false) {
  return static_cast<uint16_t>(code << 8 | decimals << 4 | (thousands ? 8 : 0) | (parentheses ? 4 : 0));
}

// Dates count days from 1/1/1904, which is day 0: 1904 is a leap year, so four years make 1461
// days and 1462 is the second of January 1908. Times are fractions of a day: 0.3 is 25920 seconds,
// or 7:12 AM.
TEST(ClwCellText, NumbersInTheirFormats) {
  struct Case {
    double value;
    uint16_t format;
    const char* text;
  } cases[] = {
      {0.5, fmt(0, 0), ".5"},
      {2, fmt(0, 0), "2"},
      {-0.25, fmt(0, 3), "-.25"},
      {1234.5, fmt(4, 2, true), "1,234.50"},
      {-1234567, fmt(4, 0, true), "-1,234,567"},
      {-3, fmt(1, 2, false, true), "($3.00)"},
      {3, fmt(1, 2), "$3.00"},
      {0.125, fmt(2, 1), "12.5%"},
      {31250, fmt(3, 2), "3.12500000E4"},
      {0, fmt(5, 0), "1/1/1904"},
      {1462, fmt(7, 0), "1/2/1908"},
      {0.75, fmt(10, 0), "6:00 PM"},
      {0.5, fmt(11, 0), "12:00 PM"},
      {0, fmt(12, 0), "12:00 AM"},
      {0.3, fmt(13, 0), "7:12 AM"},
      {1.0 / 86400 * 3725, fmt(10, 0), "1:02:05 AM"},
      {5, fmt(14, 0), ""},
  };
  for (const Case& c : cases) {
    for (int16_t type : {0, 1, 2}) {
      // A value with a fraction is tried as type 2 only; whole ones such as -1234567 must read the
      // same in all three types.
      if (type != 2 && c.value != static_cast<int32_t>(c.value)) continue;
      EXPECT_EQ(cellText(type, c.value, c.format), c.text) << c.value << " format " << c.format;
    }
  }
}

TEST(ClwCellText, ValuesNoNumberCanShowAreCentredMarks) {
  int16_t align = 0;
  // 1e-320 lies below the smallest normal double, so it stands for the values too small to show.
  EXPECT_EQ(cellText(2, 1e-320, fmt(0, 0), &align), " #N/A! ");
  EXPECT_EQ(align, 2);
  EXPECT_EQ(cellText(2, 1.0 / 0.0, fmt(4, 2), &align), " #N/A! ");
  EXPECT_EQ(cellText(2, -1e300, fmt(5, 0), &align), " #N/A! ");
  EXPECT_EQ(cellText(2, 1e12, fmt(10, 0), &align), " #N/A! ");
  // A whole number can be out of range too, here as a count of days far past what a date can show.
  EXPECT_EQ(cellText(1, 2000000000, fmt(6, 0), &align), " #N/A! ");
  ClwCellValue v;
  char out[CLW1_CELL_TEXT_SIZE];
  struct Case {
    int16_t type;
    uint8_t byte;
    // A byte without a meaning of its own gives an empty text for type 5, but for type 6 the same
    // mark as byte 0.
    const char* text;
  } cases[] = {{5, 0, " FALSE "}, {5, 1, " TRUE "},    {5, 2, ""},          {6, 0, " #ERROR! "},
               {6, 1, " #N/A! "}, {6, 2, " #DIV/0! "}, {6, 3, " #VALUE! "}, {6, 9, " #ERROR! "}};
  for (const Case& c : cases) {
    v.type = c.type;
    v.byte = c.byte;
    clw1CellText(v, 0, out);
    EXPECT_STREQ(out, c.text) << c.type << "/" << int(c.byte);
  }
}

TEST(ClwCellText, TextLosesCharactersOutsideAscii) {
  ClwCellValue v;
  v.type = 3;
  const char text[] = "caf\x8E\x01 ok";
  // The first byte holds the length, and sizeof less one leaves out the terminating zero: eight
  // characters go in and six come out.
  v.text[0] = sizeof text - 1;
  std::memcpy(v.text + 1, text, sizeof text - 1);
  char out[CLW1_CELL_TEXT_SIZE];
  clw1CellText(v, 0, out);
  EXPECT_STREQ(out, "caf ok");
}

TEST_F(ClwSheetTest, ASheetDocumentIsOneTable) {
  ClwConversion c = convert(clwSheetDocument());
  ASSERT_EQ(c.result, 0);
  std::string shape = clwShape(c.records);
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 4u);
  // The group's text runs the cells together without a separator. The two spaces at the end are
  // two empty cells, so the row has four.
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 0), "LabelBold heading  ");
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 1), ".5($3.00)1,234.50 ");
  // Four cells again: the number in exponent form, 15, and two marks that bring their own spaces.
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 3), "3.12500000E415 TRUE  #DIV/0! ");
  // The closing empty paragraph follows the table.
  EXPECT_NE(shape.find("}6 ( '\r' ) }0"), std::string::npos) << shape;
  EXPECT_EQ(inForceAt<CharProps>(c.records, "Bold heading", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "1,234.50", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "Label", REC_PARA_PROPS).alignment, ALIGN_LEFT);
}

TEST_F(ClwSheetTest, TheCorpusSheetHasItsCellsInPlace) {
  Bytes file;
  {
    FILE* in = std::fopen(KV_CORPUS_DIR "/clarisworks/ClarisWorks_2.0_sheet.cwk", "rb");
    ASSERT_NE(in, nullptr);
    // The int keeps a byte of 0xFF apart from EOF; a char could end the loop early or never.
    for (int ch; (ch = std::fgetc(in)) != EOF;) file.push_back(static_cast<uint8_t>(ch));
    std::fclose(in);
  }
  ClwConversion c = convert(file);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 10u);
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 0), "normalbolditalicunderline  big column");
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 9), "14510   ");
  EXPECT_EQ(inForceAt<CharProps>(c.records, "courier", REC_CHAR_PROPS).font, 23);
  // Sizes are in twentieths of a point: 18 points are 360.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "18points", REC_CHAR_PROPS).size, 360);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "red", REC_CHAR_PROPS).color, 0xDD0000);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "center", REC_PARA_PROPS).alignment, ALIGN_CENTER);
}

// The rows and columns are still given, so it is the lack of cells alone that keeps the table
// away. What remains is the closing paragraph, a single line end.
TEST_F(ClwSheetTest, ASheetWithoutCellsIsOnlyAParagraph) {
  ClwFile f = clwSheetDocument();
  f.zones[0].cells.clear();
  f.zones[0].columns = 3;
  f.zones[0].rows = 3;
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(clwShape(c.records).find("{6"), std::string::npos);
  EXPECT_EQ(c.text, "\n");
}

TEST_F(ClwSheetTest, EmptyCellsHoldASpaceAndColumnsPastThe32ndAreDropped) {
  ClwFile f = clwSheetDocument();
  ClwZoneDef& z = f.zones[0];
  z.cells = {};
  z.widths = std::vector<uint8_t>(40, 1);  // narrow enough for all 40 columns
  for (int c = 0; c < 40; ++c) {
    ClwCellDef cell;
    // Filling row 2 alone leaves rows 0 and 1 to be made up of empty cells, which the check for 32
    // spaces relies on.
    cell.row = 2;
    cell.column = c;
    // The letters start over after Z, so column 26 is A again and column 31, the last one kept, is
    // F. A 33rd column would show as a G.
    cell.text = std::string(1, static_cast<char>('A' + c % 26));
    z.cells.push_back(cell);
  }
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 0), std::string(32, ' '));
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 2), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF");
}

}  // namespace
