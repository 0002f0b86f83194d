// Format lines with brackets: tables of cells and newspaper columns.
#include "mm_harness.h"

namespace {

class MmTablesTest : public MmTest {};

// Twips in one pica column: ten characters to the inch, 1440 / 10.
constexpr int16_t CW = 144;

// "[" n characters "]", repeated for each width.
Bytes bracketRuler(const std::vector<int>& widths) {
  // The spacing code takes position 1, so widths {20, 10} put the first pair of brackets at 2 and
  // 23 and the second at 24 and 35. A cell therefore spans its width plus two columns.
  Bytes r = {'1'};
  for (int w : widths) {
    r.push_back('[');
    r.insert(r.end(), static_cast<size_t>(w), '-');
    r.push_back(']');
  }
  return r;
}

// Code 17 moves to the next cell and code 4 ends the row. The table itself stays open until a
// format line without brackets arrives, which is why "after" comes out as an ordinary paragraph.
TEST_F(MmTablesTest, ATableRowOfTwoColumns) {
  // Position 1 is the spacing code: the first cell opens at 2.
  MmFile f;
  // clang-format off
  f.page(MmText().formatLine(bracketRuler({20, 10})).text("left").code(17).text("right").code(4)
             .formatLine(ruler('1', 40)).text("after").ret());
  // clang-format on
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mmShape(c.records), (std::vector<std::string>{"GROUP_BEGIN:GROUP_DOCUMENT",   "GROUP_BEGIN:GROUP_TABLE",
                                                          "GROUP_BEGIN:GROUP_TABLE_ROW",  "ROW_DEF",
                                                          "GROUP_BEGIN:GROUP_TABLE_CELL", "CELL_DEF",
                                                          "GROUP_BEGIN:GROUP_PARAGRAPH",  "TEXT:left",
                                                          "GROUP_END:GROUP_PARAGRAPH",    "GROUP_END:GROUP_TABLE_CELL",
                                                          "GROUP_BEGIN:GROUP_TABLE_CELL", "CELL_DEF",
                                                          "GROUP_BEGIN:GROUP_PARAGRAPH",  "TEXT:right",
                                                          "GROUP_END:GROUP_PARAGRAPH",    "GROUP_END:GROUP_TABLE_CELL",
                                                          "GROUP_END:GROUP_TABLE_ROW",    "GROUP_END:GROUP_TABLE",
                                                          "GROUP_BEGIN:GROUP_PARAGRAPH",  "TEXT:after\r",
                                                          "GROUP_END:GROUP_PARAGRAPH",    "GROUP_END:GROUP_DOCUMENT"}));
  auto rows = recordsWithCode(c.records, REC_ROW_DEF);
  ASSERT_EQ(rows.size(), 1u);
  const RecFileRecord& row = *rows[0];
  RowDefHeader head = payloadHeadAs<RowDefHeader>(row);
  EXPECT_EQ(head.cells, 2);
  EXPECT_EQ(head.alignment, 1);
  EXPECT_EQ(head.textLeft, 2 * CW);
  EXPECT_EQ(head.halfGap, 120);
  // The cell widths follow the header directly, two bytes for each of the two cells.
  ASSERT_EQ(row.payload.size(), sizeof(RowDefHeader) + 4);
  int16_t widths[2];
  std::memcpy(widths, row.payload.data() + sizeof(RowDefHeader), sizeof widths);
  // Both brackets count towards the cell, and the half gap of 120 is added on each side: 22 * 144
  // + 240 = 3408, and 12 * 144 + 240 = 1968 for the second.
  EXPECT_EQ(widths[0], 22 * CW + 240);
  EXPECT_EQ(widths[1], 12 * CW + 240);
}

// The first row ends by code 4 after two of its three cells, so the third is added empty. In the
// second row the last code 17 comes when all three cells are used, and it must not start a third
// row.
TEST_F(MmTablesTest, ARowEndingEarlyGetsEmptyCells) {
  MmFile f;
  // clang-format off
  f.page(MmText().formatLine(bracketRuler({8, 8, 8})).text("a").code(17).text("b").code(4).text("c").code(17)
             .code(17).code(17).formatLine(ruler('1', 30)));
  // clang-format on
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<std::string> s = mmShape(c.records);
  EXPECT_EQ(std::count(s.begin(), s.end(), "GROUP_BEGIN:GROUP_TABLE_ROW"), 2);
  EXPECT_EQ(std::count(s.begin(), s.end(), "GROUP_BEGIN:GROUP_TABLE_CELL"), 6);
  // Code 4 ends a row but not the table, so both rows share one group.
  EXPECT_EQ(std::count(s.begin(), s.end(), "GROUP_BEGIN:GROUP_TABLE"), 1);
}

// The text stops inside the second cell, with no return, code 4 or new format line. The open
// groups must still be closed from the innermost outwards, or the record stream would be
// unbalanced.
TEST_F(MmTablesTest, ATableTheTextEndsInIsClosed) {
  MmFile f;
  f.page(MmText().formatLine(bracketRuler({8, 8})).text("a").code(17).text("b"));
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<std::string> s = mmShape(c.records);
  EXPECT_EQ(
      std::vector<std::string>(s.end() - 5, s.end()),
      (std::vector<std::string>{"GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_TABLE_CELL", "GROUP_END:GROUP_TABLE_ROW",
                                "GROUP_END:GROUP_TABLE", "GROUP_END:GROUP_DOCUMENT"}));
}

// A single bracket pair makes newspaper columns, not a table, and a digit after it gives their
// number; without one there is a single column. Here code 17 comes out as a column break and code
// 4 as a section break.
TEST_F(MmTablesTest, NewspaperColumns) {
  struct Case {
    const char* what;
    Bytes ruler;
    int columns;
  };
  Bytes three = bracketRuler({20});
  three.push_back('3');
  for (const Case& k : {Case{"]3", three, 3}, Case{"one bracket pair", bracketRuler({30}), 1}}) {
    MmFile f;
    f.page(MmText().formatLine(k.ruler).text("one").ret().code(17).text("two").ret().code(4).text("three").ret());
    MmConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << k.what;
    auto layouts = recordsWithCode(c.records, REC_TABLE_ROW);
    ASSERT_EQ(layouts.size(), 2u) << k.what;  // the columns start again after the section break
    TableRowDef def = payloadHeadAs<TableRowDef>(*layouts[0]);
    EXPECT_EQ(def.flags, 1) << k.what;
    EXPECT_EQ(def.columnCount, k.columns) << k.what;
    EXPECT_EQ(def.columns[0].spaceBefore, 0) << k.what;
    EXPECT_EQ(def.columns[0].spaceAfter, 120) << k.what;
    std::vector<std::string> s = mmShape(c.records);
    EXPECT_EQ(std::count(s.begin(), s.end(), "COLUMN_BREAK"), 1) << k.what;
    EXPECT_EQ(std::count(s.begin(), s.end(), "SECTION_BREAK"), 2) << k.what;  // 4, then the end
    // The column and section breaks leave no trace in the text, only in the shape checked above.
    EXPECT_EQ(c.text, "one\ntwo\nthree\n") << k.what;
  }
}

TEST_F(MmTablesTest, TabStopsOfTheFormatLine) {
  MmFile f;
  f.page(MmText().formatLine(ruler('1', 40, {10, 20})).text("t").ret());
  ParaProps p = inForceAt<ParaProps>(convert(f).records, "t", REC_PARA_PROPS);
  ASSERT_EQ(p.tabCount, 2);
  // Outside a table a stop keeps its position on the format line: 10 becomes 1440 twips. In the
  // cells below, the position where the cell opens is taken off first.
  EXPECT_EQ(p.tabs[0].position, 10 * CW);
  EXPECT_EQ(p.tabs[1].position, 20 * CW);
  // In a cell, the stops inside it, from the cell's start.
  Bytes cells = bracketRuler({10, 10});
  // Indexes are one less than positions, since position 1 is at index 0.
  cells[5] = 175;   // position 6, in the first cell (from 2)
  cells[16] = 175;  // position 17, in the second (from 14)
  MmFile t;
  t.page(MmText().formatLine(cells).text("x").code(17).text("y").code(4).formatLine(ruler('1', 20)));
  MmConversion c = convert(t);
  ParaProps x = inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS);
  ASSERT_EQ(x.tabCount, 1);
  // Position 6 less the cell's start at 2 leaves 4 columns, 576 twips. The stop at 17 belongs to
  // the other cell and must not show up here.
  EXPECT_EQ(x.tabs[0].position, 4 * CW);
  ParaProps y = inForceAt<ParaProps>(c.records, "y", REC_PARA_PROPS);
  ASSERT_EQ(y.tabCount, 1);
  // Position 17 less the second cell's start at 14 leaves 3 columns, 432 twips.
  EXPECT_EQ(y.tabs[0].position, 3 * CW);
}

}  // namespace
