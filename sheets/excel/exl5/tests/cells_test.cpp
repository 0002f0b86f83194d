// Cell records into cells, and the sheets stacked into one.
#include <cmath>
#include <limits>

#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"

namespace {

struct Expect {
  int row, column, kind;
  double value;
  int integer = 0;
};

void expectCells(const std::vector<B5Cell>& cells, const std::vector<Expect>& want) {
  ASSERT_EQ(cells.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(cells[i].row, want[i].row) << i << cells[i];
    EXPECT_EQ(cells[i].column, want[i].column) << i << cells[i];
    EXPECT_EQ(cells[i].kind, want[i].kind) << i << cells[i];
    if (want[i].kind == CELL_INTEGER) {
      EXPECT_EQ(cells[i].integer, want[i].integer) << i << cells[i];
    } else if (want[i].kind != CELL_BLANK && want[i].kind != CELL_LABEL) {
      EXPECT_DOUBLE_EQ(cells[i].value, want[i].value) << i << cells[i];
    }
  }
}

}  // namespace

class Exl5Cells : public Exl5Test {
 protected:
  std::vector<B5Cell> sheet(const std::vector<B5Bytes>& records) {
    B5Book book;
    book.sheet().records = records;
    return read(book);
  }
};

TEST_F(Exl5Cells, RkNumbers) {
  std::vector<B5Cell> cells = sheet({
      b5Rk(0, 0, b5RkInteger(5)),
      b5Rk(0, 1, b5RkInteger(-5)),
      b5Rk(0, 2, b5RkInteger(32768)),
      b5Rk(0, 3, b5RkInteger(1234, true)),
      b5Rk(0, 4, b5RkDouble(2.5)),
      b5Rk(0, 5, b5RkDouble(12345.0, true)),
      b5Rk(0, 6, b5RkInteger(-32768)),
  });
  expectCells(cells, {{0, 0, CELL_INTEGER, 0, 5},
                      {0, 1, CELL_INTEGER, 0, -5},
                      {0, 2, CELL_NUMBER, 32768},
                      {0, 3, CELL_NUMBER, 12.34},
                      {0, 4, CELL_NUMBER, 2.5},
                      {0, 5, CELL_NUMBER, 123.45},
                      {0, 6, CELL_INTEGER, 0, -32768}});
  for (const B5Cell& c : cells) {
    EXPECT_TRUE(c.formula.empty());
    EXPECT_TRUE(c.text.empty());
  }
}

TEST_F(Exl5Cells, MulRkAndMulBlankGiveACellPerColumn) {
  std::vector<B5Cell> cells = sheet({
      b5MulRk(3, 2, {b5RkInteger(1), b5RkInteger(2), b5RkDouble(0.5), b5RkInteger(4)}),
      b5MulBlank(4, 0, 5),
      b5Number(5, 0, 9),
  });
  expectCells(cells, {{3, 2, CELL_INTEGER, 0, 1},
                      {3, 3, CELL_INTEGER, 0, 2},
                      {3, 4, CELL_NUMBER, 0.5},
                      {3, 5, CELL_INTEGER, 0, 4},
                      {4, 0, CELL_BLANK, 0},
                      {4, 1, CELL_BLANK, 0},
                      {4, 2, CELL_BLANK, 0},
                      {4, 3, CELL_BLANK, 0},
                      {4, 4, CELL_BLANK, 0},
                      {5, 0, CELL_NUMBER, 9}});
}

TEST_F(Exl5Cells, LabelsBooleansAndErrors) {
  std::vector<B5Cell> cells = sheet({
      b5Label(0, 0, "hello"),
      b5Label(0, 1, std::string(300, 'x')),
      b5BoolErr(1, 0, 1, false),
      b5BoolErr(1, 1, 0, false),
      b5BoolErr(1, 2, 0x2A, true),
      b5BoolErr(1, 3, 0x07, true),
      b5Record(0x00D6, B5Data().u16(2).u16(0).u16(0).text16("rich").u8(1).u8(0).u8(1)),  // RSTRING
      b5Blank(3, 0),
  });
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(cells[0].kind, CELL_LABEL);
  EXPECT_EQ(cells[0].text, "hello");
  EXPECT_EQ(cells[1].text, std::string(255, 'x'));
  EXPECT_EQ(cells[2].kind, CELL_FORMULA);
  EXPECT_EQ(cells[2].value, 1.0);
  EXPECT_EQ(cells[2].formula, (std::vector<uint16_t>{FML_OP_TRUE, FML_OP_END}));
  EXPECT_EQ(cells[2].logic, SS_LOGIC_EXCEL);
  EXPECT_EQ(cells[3].formula, (std::vector<uint16_t>{FML_OP_FALSE, FML_OP_END}));
  EXPECT_EQ(cells[3].value, 0.0);
  EXPECT_EQ(cells[4].formula, (std::vector<uint16_t>{FML_OP_NA, FML_OP_END}));
  EXPECT_TRUE(ssIsNegInfinity(&cells[4].value));
  EXPECT_EQ(cells[5].formula, (std::vector<uint16_t>{FML_OP_ERR, FML_OP_END}));
  EXPECT_TRUE(ssIsPosInfinity(&cells[5].value));
  EXPECT_EQ(cells[6].kind, CELL_LABEL);
  EXPECT_EQ(cells[6].text, "rich");
  EXPECT_EQ(cells[7].kind, CELL_BLANK);
}

TEST_F(Exl5Cells, FormulaResults) {
  B5Bytes one = b5t::integer(1);
  std::vector<B5Cell> cells = sheet({
      b5Formula(0, 0, one, 1.0), b5FormulaSpecial(0, 1, b5t::str("ab"), 0), b5String("ab"),
      b5FormulaSpecial(0, 2, b5t::boolean(true), 1, 1), b5FormulaSpecial(0, 3, b5t::error(0x2A), 2, 0x2A),
      b5FormulaSpecial(0, 4, b5t::error(0x07), 2, 0x07),
      b5FormulaSpecial(0, 5, b5t::str(""), 0),  // its STRING is missing
      b5Number(1, 0, 3),
      b5String("stray"),  // no formula waits for it
  });
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA);
  EXPECT_EQ(cells[0].value, 1.0);
  EXPECT_EQ(cells[0].formula, (std::vector<uint16_t>{FML_OP_INTEGER, 1, FML_OP_END}));
  EXPECT_EQ(cells[0].logic, SS_LOGIC_EXCEL);  // its comparisons give TRUE and FALSE
  EXPECT_EQ(cells[1].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[1].text, "ab");
  EXPECT_EQ(cells[1].column, 1);
  EXPECT_EQ(cells[2].value, 1.0);
  EXPECT_TRUE(ssIsNegInfinity(&cells[3].value));
  EXPECT_TRUE(ssIsPosInfinity(&cells[4].value));
  EXPECT_EQ(cells[5].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[5].column, 5);
  EXPECT_EQ(cells[5].text, "");
  EXPECT_EQ(cells[6].kind, CELL_NUMBER);
}

// A formula that does not translate (TEXT here) keeps what Excel last
// calculated as its cell's value, with no formula: its number, the text of
// its STRING, a logical value as 1 or 0, an error as the infinity of errors.
TEST_F(Exl5Cells, FormulasThatDoNotTranslateKeepTheirCachedResults) {
  B5Bytes text = b5t::integer(1) + b5t::str("0") + b5t::func(48);
  B5Book book;
  book.globals.push_back(b5Record(0x0022, B5Data().u16(1)));  // the 1904 date system
  book.globals.push_back(b5Xf(0, 14));                        // XF 21: a date
  book.sheet().records = {
      b5Formula(0, 0, text, 42.5),
      b5Formula(1, 0, text, 100, 21),  // a date of 1904 counts from 1900
      b5FormulaSpecial(2, 0, text, 0),
      b5String("1900-01-01"),
      b5FormulaSpecial(3, 0, text, 1, 1),
      b5FormulaSpecial(4, 0, text, 1, 0),
      b5FormulaSpecial(5, 0, text, 2, 0x2A),
      b5FormulaSpecial(6, 0, text, 2, 0x07),
      b5FormulaSpecial(7, 0, text, 0),  // its STRING is missing: an empty label
      b5Number(8, 0, 3),
  };
  std::vector<B5Cell> cells = read(book);
  const double inf = std::numeric_limits<double>::infinity();
  expectCells(cells, {{0, 0, CELL_NUMBER, 42.5},
                      {1, 0, CELL_NUMBER, 100 + 1462},
                      {2, 0, CELL_LABEL, 0},
                      {3, 0, CELL_NUMBER, 1},
                      {4, 0, CELL_NUMBER, 0},
                      {5, 0, CELL_NUMBER, -inf},
                      {6, 0, CELL_NUMBER, inf},
                      {7, 0, CELL_LABEL, 0},
                      {8, 0, CELL_NUMBER, 3}});
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[2].text, "1900-01-01");
  EXPECT_EQ(cells[7].text, "");
  for (const B5Cell& c : cells) EXPECT_TRUE(c.formula.empty()) << c;
  // The translation warning still goes out, one a cell.
  ASSERT_EQ(messages().size(), 8u);
  EXPECT_EQ(messages()[2], "Error!  At A3 : Function \"TEXT\" cannot be translated");
}

// A cached result of a kind Excel 5 does not write is no number (its top
// word makes it a NaN): a formula that does not translate keeps it as the
// error the frame makes of such a value, as the Lotus-family readers do; a
// formula that translates keeps its formula.
TEST_F(Exl5Cells, AnUnknownCachedResultOfAFormulaNotTranslatedIsAnError) {
  B5Bytes text = b5t::integer(1) + b5t::str("0") + b5t::func(48);
  B5Bytes sum = b5t::integer(1) + b5t::integer(2) + b5t::op(0x03);
  std::vector<B5Cell> cells = sheet({b5FormulaSpecial(0, 0, text, 3), b5FormulaSpecial(1, 0, sum, 3)});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].kind, CELL_NUMBER) << cells[0];
  EXPECT_TRUE(ssIsPosInfinity(&cells[0].value)) << cells[0];
  EXPECT_TRUE(cells[0].formula.empty()) << cells[0];
  EXPECT_EQ(cells[1].kind, CELL_FORMULA) << cells[1];
  EXPECT_FALSE(cells[1].formula.empty()) << cells[1];
}

TEST_F(Exl5Cells, SheetsAreStackedWithAnEmptyRowBetween) {
  B5Book book;
  book.sheet("One").records = {b5Dimensions(10, 1), b5Number(0, 0, 1), b5Number(9, 0, 2)};
  book.sheet("Empty").records = {b5Dimensions(0, 0)};
  B5Sheet& hidden = book.sheet("Hidden");
  hidden.options = 1;
  hidden.records = {b5Dimensions(5, 1), b5Number(0, 0, 99)};
  B5Sheet& chart = book.sheet("Chart");
  chart.options = 0x0200;
  chart.type = 0x0020;
  book.sheet("Two").records = {b5Dimensions(3, 2), b5Number(0, 1, 3), b5Number(2, 0, 4)};
  book.sheet("Three").records = {b5Dimensions(1, 1), b5Number(0, 0, 5)};
  B5Sheetwide wide;
  std::vector<B5Cell> cells = read(book, 0, nullptr, &wide);
  expectCells(cells, {{0, 0, CELL_NUMBER, 1},
                      {9, 0, CELL_NUMBER, 2},
                      {11, 1, CELL_NUMBER, 3},
                      {13, 0, CELL_NUMBER, 4},
                      {15, 0, CELL_NUMBER, 5}});
  EXPECT_EQ(wide.begin.rows, 16);
  EXPECT_EQ(wide.begin.columns, 2);
}

TEST_F(Exl5Cells, AHiddenLastSheetEndsTheReading) {
  B5Book book;
  book.sheet("One").records = {b5Number(0, 0, 1)};
  book.sheet("Two").records = {b5Number(0, 0, 2)};
  book.sheets[1].options = 2;
  EXPECT_EQ(read(book).size(), 1u);
}

// A sheet whose cells go past its stated size pushes the sheets after it
// down: no two sheets share a row.
TEST_F(Exl5Cells, CellsBelowTheStatedSizeKeepTheSheetsApart) {
  B5Book book;
  book.sheet("One").records = {b5Dimensions(2, 1), b5Number(5, 0, 1)};
  book.sheet("Two").records = {b5Dimensions(1, 1), b5Number(0, 0, 2)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1].row, 7);
}

// A chart inside a sheet (its own BOF and EOF) is passed over whole.
TEST_F(Exl5Cells, AChartInsideASheetIsPassedOver) {
  B5Bytes obj = b5Record(0x005D, B5Data().u32(1).u16(5).u16(1).u16(0).raw(B5Bytes(30, 0)));
  B5Bytes chartBof = b5Record(0x0809, B5Data().u16(0x0500).u16(0x0020).u16(0).u16(0));
  std::vector<B5Cell> cells = sheet({b5Number(0, 0, 1), obj, chartBof, b5Dimensions(3, 3), b5Number(7, 7, 666),
                                     b5Record(0x000A, {}), b5Number(1, 0, 2)});
  expectCells(cells, {{0, 0, CELL_NUMBER, 1}, {1, 0, CELL_NUMBER, 2}});
}

// The sheets stacked fill rows 0 to 32,767 and columns 0 to 255 of the
// block: a value past them is more than it holds, and refuses the source;
// a blank there carries nothing and is passed over.
TEST_F(Exl5Cells, ValuesPastTheLargestRowOrTheLastColumnRefuseTheSource) {
  B5Book book;
  book.sheet("One").records = {b5Dimensions(16384, 1), b5Number(16383, 0, 1)};
  book.sheet("Two").records = {b5Number(0, 0, 2), b5Blank(16383, 0), b5Blank(1, 256), b5Number(16382, 255, 5)};
  expectCells(read(book), {{16383, 0, CELL_NUMBER, 1}, {16385, 0, CELL_NUMBER, 2}, {32767, 255, CELL_NUMBER, 5}});
  EXPECT_TRUE(messages().empty());
  const std::string rows =
      "Error:  An Excel 5.0 workbook, its sheets one below another, is read to at most 32768 rows; the source has "
      "more.";
  const std::string columns =
      "Error:  An Excel 5.0 workbook, its sheets one below another, is read to at most 256 "
      "columns; the source has more.";
  const std::pair<B5Bytes, const std::string&> cases[] = {{b5Number(16383, 0, 3), rows},
                                                          {b5Label(1, 256, "x"), columns}};
  for (const auto& [record, message] : cases) {
    book.sheets[1].records = {b5Number(0, 0, 2), record};
    int16_t result = 0;
    read(book, 0, &result);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << message;
    EXPECT_EQ(messages(), std::vector<std::string>{message});
  }
}

TEST_F(Exl5Cells, RowHeightsFromRowRecordsAndLargeFonts) {
  B5Book book;
  book.globals.push_back(b5Font(300, 0, "Big"));
  book.globals.push_back(b5Xf(6, 0));  // 21: BIFF font 6 is the sixth FONT record (there is no font 4)
  book.sheet().records = {b5Row(0, 400),     b5Row(2, 0x8000 | 255), b5Number(0, 0, 1),
                          b5Number(1, 0, 2), b5Number(2, 0, 3),      b5Number(3, 0, 4, 21)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].rowHeight, 400);
  EXPECT_EQ(cells[1].rowHeight, 0);
  EXPECT_EQ(cells[2].rowHeight, 0);  // a height with bit 15 set is no height
  EXPECT_EQ(cells[3].font, 5);
  EXPECT_EQ(cells[3].fontSize, 300);
  EXPECT_EQ(cells[3].rowHeight, 400);
}

TEST_F(Exl5Cells, ARowRecordAfterCellsOfItsRowCountsForTheCellsAfterIt) {
  B5Book book;
  book.sheet().records = {b5Number(0, 0, 1), b5Number(0, 1, 2), b5Row(0, 500),    b5Number(0, 2, 3),
                          b5Row(0, 600),     b5Number(0, 3, 4), b5Number(1, 0, 5)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 5u);
  const int16_t heights[] = {0, 0, 500, 600, 0};
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].rowHeight, heights[i]) << i;
}

TEST_F(Exl5Cells, AnEmbeddedObjectNamesItsStorage) {
  B5Data picture;
  picture.u32(1).u16(8).u16(2).u16(0).u16(1).u16(0).u16(2).u16(0).u16(3).u16(0).u16(4).u16(0);
  while (picture.bytes.size() < 54) picture.u8(0);
  picture.u16(0).u16(0).u16(0).u16(5).u32(26);  // option word, 2 words, the kind, the storage number
  std::vector<B5Cell> cells = sheet({b5Record(0x005D, picture), b5Record(0x007F, B5Bytes(20, 1)),
                                     b5Record(0x003C, B5Bytes(20, 2)), b5Number(9, 0, 1)});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].kind, CELL_OBJECT);
  EXPECT_EQ(cells[0].storage, "MBD0000001A");
  EXPECT_EQ(cells[1].kind, CELL_NUMBER);
}
