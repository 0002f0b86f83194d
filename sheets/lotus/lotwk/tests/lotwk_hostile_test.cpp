#include "lotwk_fixture.h"

namespace {

const std::string SHEET = Wk1Builder().range(1, 1).integer(0, 0, 1).label(0, 1, "'abc").number(1, 0, 2.5).end();

}  // namespace

TEST_F(Lotwk, AFileCutShortIsDamaged) {
  int16_t refused = 0;
  read(SHEET.substr(0, 5), &refused);  // not even a start record
  EXPECT_EQ(refused, SS_ERR_WRONG_FORMAT);
  for (size_t cut :
       {size_t{6}, size_t{8}, size_t{14}, size_t{20}, SHEET.size() - 10, SHEET.size() - 4, SHEET.size() - 1}) {
    int16_t result = 0;
    read(SHEET.substr(0, cut), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << cut;
  }
}

TEST_F(Lotwk, CellRecordsTooShortForTheirFieldsAreDamage) {
  struct Case {
    const char* what;
    uint16_t opcode;
    std::string body;
  };
  const Case cases[] = {
      {"a head cut short", 14, std::string("\x71\x00\x00\x00", 4)},
      {"an integer without its value", 13, std::string("\x71\x00\x00\x00\x00\x05", 6)},
      {"a number cut short", 14, std::string("\x71\x00\x00\x00\x00", 5) + "1234567"},
      {"a formula without its value", 16, std::string("\x71\x00\x00\x00\x00", 5) + "123"},
  };
  for (const Case& c : cases) {
    int16_t result = 0;
    read(Wk1Builder().range(0, 0).record(c.opcode, c.body).end(), &result);
    EXPECT_EQ(result, ERR_DAMAGED) << c.what;
  }
}

TEST_F(Lotwk, TextsStayWithinTheirRecordAndTheCell) {
  // No NUL: the text ends with the record.
  std::string noNul = std::string("\x71\x00\x00\x00\x00'ab", 8);
  Cells cells = read(Wk1Builder().range(1, 0).record(15, noNul).label(0, 1, "'next").end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].text, "ab");
  EXPECT_EQ(cells[1].text, "next");
  // Longer than a cell holds, and longer than the record body: cut, and the
  // records after it still read.
  for (size_t n : {size_t{300}, size_t{5000}}) {
    cells = read(Wk1Builder()
                     .range(1, 0)
                     .label(0, 0, "'" + std::string(n, 'x'))
                     .string(0, 1, std::string(n, 'y'))
                     .label(0, 2, "'after")
                     .end());
    ASSERT_EQ(cells.size(), 3u) << n;
    EXPECT_EQ(cells[0].text, std::string(255, 'x')) << n;
    EXPECT_EQ(cells[1].text, std::string(255, 'y')) << n;
    EXPECT_EQ(cells[2].text, "after") << n;
  }
  // A label of its head alone.
  cells = read(Wk1Builder().range(0, 0).record(15, std::string("\x71\x00\x00\x00\x00", 5)).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].text, "");
}

TEST_F(Lotwk, FormulaCodeBeyondItsRecordKeepsTheValue) {
  listen();
  std::string body = std::string("\x71\x01\x00\x04\x00", 5) + dbl(1) + word(500) + std::string("\x01\x00\x00", 3);
  Cells cells = read(Wk1Builder().range(1, 4).record(16, body).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].kind, CELL_NUMBER);
  EXPECT_EQ(cells[0].value, 1);
  EXPECT_TRUE(cells[0].formula.empty());
  ASSERT_EQ(sheetMessages().size(), 1u);
  EXPECT_EQ(sheetMessages()[0], "Error!  At B5 : Invalid formula");
}

TEST_F(Lotwk, WidthsAndSizesBeyondTheSheetAreBounded) {
  CellBlock begin;
  Cells cells =
      read(Wk1Builder().width(300, 30).width(0xFFFF, 30).width(255, 12).range(0x7000, 0x7000).number(0, 0, 1).end(),
           nullptr, &begin);
  EXPECT_EQ(begin.columns, 256);
  EXPECT_EQ(begin.rows, 16384);
  EXPECT_EQ(begin.colWidths[255], 9);  // RANGE came after the COLW1
  EXPECT_EQ(begin.formulaExtra, 0);    // nothing written past the widths
  EXPECT_EQ(cells.size(), 1u);
}

// The reader takes 256 columns and the rows of the largest of these sheets
// (a Works for Windows 2.0 sheet's 16,384): a value past them is more of the
// source than any result of it would hold, and refuses it whole.
TEST_F(Lotwk, AValueOutsideTheSheetRefusesTheSource) {
  const std::string rows =
      "Error:  A Lotus 1-2-3 or Works sheet (WKS, WK1) is read to at most 16384 rows; the "
      "source has more.";
  const std::string columns =
      "Error:  A Lotus 1-2-3 or Works sheet (WKS, WK1) is read to at most 256 columns; the "
      "source has more.";
  struct Case {
    const char* what;
    std::string bytes;
    const std::string& message;
  };
  const Case cases[] = {
      {"a number in column 300", Wk1Builder().number(3, 4, 3).number(0, 300, 1).end(), columns},
      {"a number in row 16,385", Wk1Builder().number(3, 4, 3).number(16384, 0, 2).end(), rows},
      {"a label in row 65,536", Wk1Builder().number(3, 4, 3).label(65535, 0, "'x").end(), rows},
      {"an integer in row 20,001 of a sheet without a RANGE", Wk1Builder().integer(20000, 0, 2).end(), rows},
  };
  for (const Case& c : cases) {
    listen();
    int16_t result = 0;
    read(c.bytes, &result);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << c.what;
    EXPECT_EQ(sheetMessages(), std::vector<std::string>{c.message}) << c.what;
  }
  // The last row and column are read, and a blank outside carries nothing:
  // it is passed over.
  listen();
  CellBlock begin;
  Cells cells =
      read(Wk1Builder().number(3, 4, 3).blank(20000, 0).blank(0, 300).number(16383, 255, 1).end(), nullptr, &begin);
  EXPECT_EQ(cells, (Cells{Cell::number(3, 4, 3), Cell::number(16383, 255, 1)}));
  EXPECT_EQ(begin.columns, 256);
  EXPECT_EQ(begin.rows, 16384);
  EXPECT_TRUE(sheetMessages().empty());
}

TEST_F(Lotwk, RecordsBeforeTheFirstCellWithShortBodies) {
  // None of them may read past its body; each is left as if absent.
  CellBlock begin;
  Cells cells = read(Wk1Builder()
                         .record(0, "")
                         .record(6, "abc")
                         .record(7, "x")
                         .record(8, "z")
                         .record(0x5405, "")
                         .record(0x5423, "12")
                         .record(50, "")
                         .number(0, 0, 1)
                         .end(),
                     nullptr, &begin);
  EXPECT_EQ(cells.size(), 1u);
  EXPECT_EQ(begin.columns, 1);
}

TEST_F(Lotwk, TheSourceStaysAsItWas) {
  std::string cut = SHEET.substr(0, SHEET.size() - 3);
  int16_t result = 0;
  read(cut, &result);
  EXPECT_EQ(readHost("source.wk1"), cut);
}
