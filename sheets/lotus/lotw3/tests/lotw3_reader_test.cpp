/*
 * Builds WK3 sheets record by record, reads them through the fixture and compares the delivered
 * cells with what the records should mean. The tests cover how several sheets are stacked into
 * one, column widths, packed numbers, label characters and formula results. Where a test passes a
 * CellBlock to read(), it checks the totals and widths the reader announces at the start. The last
 * test drives a reader session by hand on a real sheet with its .FM3.
 */
#include <cmath>

#include "framework/common/fileobj.h"
#include "framework/sheet/values.h"
#include "lotw3_fixture.h"

namespace {

std::string value(double v) { return ext(v); }
const std::string RETURN = "\x03";

}  // namespace

TEST_F(Lotw3, SheetsAreStackedBelowEachOther) {
  Wk3Builder b;
  // The last row number named, plus one, is the height of a sheet: 10, 20 and 5 rows here. Sheet 1
  // thus starts at row 10 and sheet 2 at row 30, so row 3 of sheet 2 is delivered as row 33, and
  // the rows add up to 35.
  b.sheetRows(0, {9}).sheetRows(1, {4, 19}).sheetRows(2, {4});
  b.number(0, 0, 1).number(0, 0, 2, 1).number(3, 1, 3, 2);
  CellBlock begin{};
  Cells cells = read(b.end(), {}, nullptr, &begin);
  const Cells expected = {Cell::number(0, 0, 1), Cell::number(10, 0, 2), Cell::number(33, 1, 3)};
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(begin.rows, 35);
  // Without records 31 the sheets keep their own rows.
  cells = read(Wk3Builder().number(2, 0, 1).number(2, 1, 2, 1).end(), {}, nullptr, &begin);
  EXPECT_EQ(cells, (Cells{Cell::number(2, 0, 1), Cell::number(2, 1, 2)}));
  EXPECT_EQ(begin.rows, 0);
}

// Stacked, the sheets fill rows 0 to 16,383: a cell past them is more of
// the source than is read, and refuses it.
TEST_F(Lotw3, ManyFullSheetsDoNotWrapTheRowTotals) {
  Wk3Builder b;
  for (int s = 0; s < 12; ++s) b.sheetRows(s, {8191});
  // Sheet 1 starts at row 8192, so its row 8191 lands on 16,383, the last row taken. Sheets 2 to
  // 11 reach past that but hold no cells, and so do not refuse the file.
  b.number(5, 0, 1, 1).number(10, 0, 3, 1).number(8191, 0, 4, 1);
  CellBlock begin{};
  Cells cells = read(b.end(), {}, nullptr, &begin);
  EXPECT_EQ(cells, (Cells{Cell::number(8192 + 5, 0, 1), Cell::number(8192 + 10, 0, 3), Cell::number(16383, 0, 4)}));
  // The twelve sheets add up to 98,304 rows; the announced total stops at 16,383 instead of
  // wrapping.
  EXPECT_EQ(begin.rows, 16383);
  EXPECT_EQ(begin.rowMask, 16383);
  // Sheet 8 would start at row 65,536, a 16-bit total's 0; sheet 2 past
  // the rows the block takes.
  for (int sheet : {2, 8}) {
    Wk3Builder past;
    for (int s = 0; s < 12; ++s) past.sheetRows(s, {8191});
    past.number(5, 0, 1, 1).number(0, 0, 2, sheet);
    listen();
    int16_t result = 0;
    read(past.end(), {}, &result);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << sheet;
    // (after the warning that no .FM3 is beside it)
    ASSERT_FALSE(sheetMessages().empty()) << sheet;
    EXPECT_EQ(sheetMessages().back(),
              "Error:  A Lotus 1-2-3 file (WK3), its sheets one below another, is read to at "
              "most 16384 rows; the source has more.")
        << sheet;
  }
}

TEST_F(Lotw3, WidestColumnOfAllSheetsWins) {
  CellBlock begin{};
  // The later 8 does not replace the 12 of column 2. Column 3 keeps its 4 although the default is
  // 9: the default stands in for columns that no record names and takes no part in the comparison.
  read(Wk3Builder().widths({{2, 12}, {3, 4}}).widths({{2, 8}}).number(0, 0, 1).end(), {}, nullptr, &begin);
  EXPECT_EQ(begin.colWidths[2], 12);
  EXPECT_EQ(begin.colWidths[3], 4);
  EXPECT_EQ(begin.colWidths[0], 9);
  EXPECT_EQ(begin.colWidths[254], 9);
  EXPECT_EQ(begin.colWidths[255], 0);
}

TEST_F(Lotw3, SmallNumbers) {
  // With bit 0 clear, the value is the signed word shifted down by one: 0x0014 is 20, so 10. With
  // bit 0 set, bits 1 to 3 choose a factor and the upper 12 bits are a signed count: 0x0021 is 2
  // times 5000, 0x0013 is 1 times 500, 0x0145 is 20 twentieths, 0x0027 is 2 two-hundredths, 0x004D
  // is 4 sixteenths and 0xFFDF is -3 sixty-fourths.
  const std::pair<uint16_t, double> cases[] = {
      {0x0014, 10},   {0xFFFE, -1},         {0x0021, 10000},     {0x0145, 1},   {0x0025, 0.1},
      {0x0027, 0.01}, {0x004D, 0.0625 * 4}, {0xFFDF, -3.0 / 64}, {0x0013, 500},
  };
  Wk3Builder b;
  for (size_t i = 0; i < std::size(cases); ++i) b.small(static_cast<int>(i), 0, cases[i].first);
  Cells cells = read(b.end());
  ASSERT_EQ(cells.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_DOUBLE_EQ(cells[i].value, cases[i].second) << i;
  // EXPECT_DOUBLE_EQ lets a few units in the last place pass, so the 20 twentieths are compared
  // once more without tolerance.
  EXPECT_EQ(cells[3].value, 1.0);  // exactly
}

TEST_F(Lotw3, LabelsTheirPrefixesAndCharacters) {
  Cells cells = read(Wk3Builder()
                         .label(0, 0, "left")
                         .label(0, 1, "right", '"')
                         .label(0, 2, "centre", '^')
                         .label(0, 3, "-", '\\')
                         .label(1, 0, bytes({0x41, 0x01, 0x76, 0x42, 0x7C}))
                         .label(1, 1, bytes({'a', 0x0F, 0x2D, 0x0F, 0x2A, 'b', 0x05, 'c'}))
                         .label(1, 2, bytes({0x81, 0x9C, 0x01, 0x90}))
                         .end());
  ASSERT_EQ(cells.size(), 7u);
  // In the order of the labels above: the default apostrophe, the quote, the caret and the
  // backslash.
  const int16_t alignments[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cells[i].alignment, alignments[i]) << i;
  // The pair 0x01 0x76 is one character and becomes the single byte 0x99.
  EXPECT_EQ(cells[4].text, bytes({'A', 0x99, 'B', '|'}));
  // Control characters come as 0x0F and the character moved up; one
  // without an ANSI form is left out, and the text goes on.
  EXPECT_EQ(cells[5].text, "a\r\nbc");
  // Single bytes above 0x7F are translated too, 0x81 to 0xFC. The pair 0x01 0x90 becomes one
  // underscore, unlike the control character above, which leaves nothing behind.
  EXPECT_EQ(cells[6].text, bytes({0xFC, 0xA3, '_'}));
}

TEST_F(Lotw3, FormulaResults) {
  std::string marker = std::string(7, '\0') + "\xE0\xFF\xFF";
  std::string negative = std::string(7, '\0') + "\xD0\xFF\xFF";
  std::string lotus = std::string(7, '\0') + "\xFF\xFF\xFF";  // as Lotus marks a string result too
  Cells cells = read(Wk3Builder()
                         .formula(0, 0, marker,
                                  "\x06"
                                  "abc" +
                                      std::string(1, '\0') + RETURN)
                         .formulaString(0, 0, "abc")
                         .formula(1, 0, negative, "\x1F" + RETURN)
                         .formulaString(2, 0, "stray")
                         .formula(3, 0, lotus, "\x06x" + std::string(1, '\0') + RETURN)
                         .formulaString(3, 0, "x")
                         .formula(4, 0, marker, "\x20" + RETURN)
                         .number(4, 1, 5)
                         .formula(5, 0, value(2.5), "\x00" + value(2.5) + RETURN)
                         .end());
  // Ten records give six cells. The two strings that follow their formulas merge into them, the
  // stray one at row 2 belongs to no formula and is dropped, and the formula at row 4 is held back
  // for a string until the number behind it arrives, then delivered first.
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[0].text, "abc");
  // Characters are packed two to a word, low byte first. With three of them the closing NUL is the
  // high byte of the word of 'c'; an even length would need a zero word of its own.
  EXPECT_EQ(cells[0].formula, (Words{6, 'a' | 'b' << 8, 'c', 3}));
  EXPECT_EQ(cells[1].kind, CELL_FORMULA);
  EXPECT_TRUE(std::isinf(cells[1].value) && cells[1].value < 0);
  EXPECT_EQ(cells[2].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[2].row, 3);
  EXPECT_EQ(cells[2].text, "x");
  // A string result whose string never comes is delivered as a formula.
  EXPECT_EQ(cells[3].kind, CELL_FORMULA);
  EXPECT_EQ(cells[3].row, 4);
  EXPECT_EQ(cells[4], Cell::number(4, 1, 5));
  EXPECT_EQ(cells[5].value, 2.5);
}

TEST_F(Lotw3, LockedSheet) {
  listen();
  int16_t result = 0;
  EXPECT_TRUE(read(Wk3Builder().record(2, "x").number(0, 0, 1).end(), {}, &result).empty());
  EXPECT_EQ(result, ERR_FILE_LOCKED);
  // Counted rather than compared with the whole list, since other messages, such as the warning
  // about a missing .FM3, may stand beside it.
  int password = 0;
  for (const std::string& m : sheetMessages()) password += m == "Error:  *** File is Password Protected ***";
  EXPECT_EQ(password, 1);
}

TEST_F(Lotw3, CorpusSheetWithItsFm3) {
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/fm3/CRLFR9.FM3", host("CRLFR9.FM3"));
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3", host("CRLFR9.WK3"));
  // Declared before the session, the file is destroyed after it and so stays open as long as the
  // reader uses it.
  OwnedFile source(fileFromPath("D:\\CRLFR9.WK3"));
  SheetReaderSession reader(rdr(), source.get());
  ASSERT_EQ(reader.begin(), 0);
  std::vector<std::string> texts;
  std::vector<int> heights;
  while (reader.next() > 0) {
    const CellBlock* b = reader.block();
    // The first byte of text is its length, so the characters start at text + 1 and no NUL is
    // relied on.
    texts.emplace_back(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    heights.push_back(b->rowHeight);
  }
  // As gnumeric reads it: the line break of the label and of the result.
  EXPECT_EQ(texts, (std::vector<std::string>{"Normal", "abc\r\ndef", "Formula", "abc\r\ndef"}));
  // The .FM3's row heights: 28 points.
  EXPECT_EQ(heights, (std::vector<int>{560, 560, 560, 560}));
}
