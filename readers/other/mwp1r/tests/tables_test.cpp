// Tables: the grid, merged cells, row and cell definitions, borders.
#include "mwp_harness.h"

namespace {

// Fixture for documents with a single table between two known paragraphs, with helpers that pull
// the row widths and cell spans out of the records.
class MwpTableTest : public MwpTest {
 protected:
  // The anchor sits before the return of its paragraph and names the table by id. Text on both
  // sides lets a test see where the table lands and that the text after it survives. The table is
  // taken by reference and not changed, so a test can alter it and convert again.
  MwpConversion withTable(const MwpTableDef& t) {
    MwpFile f;
    f.table(t);
    return convert(f.mainText(MwpText("before").object(MWPF_ANCHOR, t.id).text("\rafter\r")));
  }
  // Rows and columns count from 1 and both ends are included. The box is top, left, bottom, right
  // in points, 20 per row and 100 per column from a left edge of 72: cell(1, 1, 1, 2) gives 20,
  // 72, 40, 272.
  static MwpCellDef cell(int16_t r1, int16_t r2, int16_t c1, int16_t c2, const char* text) {
    MwpCellDef c;
    c.firstRow = r1;
    c.lastRow = r2;
    c.firstColumn = c1;
    c.lastColumn = c2;
    c.box = {20.0 * r1, 72 + 100.0 * (c1 - 1), 20.0 * (r2 + 1), 72 + 100.0 * c2};
    c.text = MwpText(text);
    return c;
  }
  // Each row definition's widths.
  static std::vector<std::vector<int16_t>> rowWidths(const RecFile& file) {
    std::vector<std::vector<int16_t>> out;
    for (const RecFileRecord& r : mwpRecords(file, REC_ROW_DEF)) {
      std::vector<int16_t> w;
      // The payload's first word is the number of columns; the widths follow the fixed header as
      // two-byte words.
      for (int i = 0; i < payloadWordAt(r); ++i) w.push_back(payloadWordAt(r, sizeof(RowDefHeader) + 2 * size_t(i)));
      out.push_back(w);
    }
    return out;
  }
  static std::vector<int16_t> spans(const RecFile& file) {
    std::vector<int16_t> out;
    // One flat list over all rows, in record order.
    for (const RecFileRecord& r : mwpRecords(file, REC_CELL_DEF)) out.push_back(payloadAs<CellDef>(r).span);
    return out;
  }
};

TEST_F(MwpTableTest, TwoByTwoAfterTheParagraphThatAnchorsIt) {
  MwpConversion c = withTable(mwpGrid(4, 2, 2, {"a", "b", "c", "d"}));
  ASSERT_EQ(c.result, 0);
  // In the shape, 6, 7 and 8 open and close the table, row and cell groups, and 400 and 401 are
  // the row and cell definitions.
  EXPECT_NE(mwpShape(c.records).find("( 'before\r' ) {6 {7 400 {8 401 ( 'a' ) }8 {8 401 ( 'b' ) }8 }7 "
                                     "{7 400 {8 401 ( 'c' ) }8 {8 401 ( 'd' ) }8 }7 }6 ( 'after\r' )"),
            std::string::npos)
      << mwpShape(c.records);
  std::vector<std::vector<int16_t>> want = {{2000, 2000}, {2000, 2000}};
  EXPECT_EQ(rowWidths(c.records), want);
  // The table's left edge from the page's left margin.
  RowDefHeader head = payloadHeadAs<RowDefHeader>(mwpRecords(c.records, REC_ROW_DEF)[0]);
  EXPECT_EQ(head.alignment, 1);
  EXPECT_EQ(head.textLeft, 0);
}

TEST_F(MwpTableTest, ACellAcrossTwoColumnsHasTheirWidth) {
  MwpTableDef t{4, 2, 2, {20, 72, 60, 272}, {cell(1, 1, 1, 2, "wide"), cell(2, 2, 1, 1, "c"), cell(2, 2, 2, 2, "d")}};
  MwpConversion c = withTable(t);
  ASSERT_EQ(c.result, 0);
  // Two columns of 100 points are 4000 twips. The covered column keeps its slot with width 0, so
  // each row still lists two widths, while only one cell definition is written for the pair.
  std::vector<std::vector<int16_t>> want = {{4000, 0}, {2000, 2000}};
  EXPECT_EQ(rowWidths(c.records), want);
  EXPECT_EQ(spans(c.records), (std::vector<int16_t>{2, 1, 1}));
  EXPECT_EQ(c.text, "before\nwide\nc\nd\nafter\n");
}

TEST_F(MwpTableTest, ACellDownTwoRowsLeavesAnEmptyCellBelow) {
  MwpTableDef t{4, 2, 2, {20, 72, 60, 272}, {cell(1, 2, 1, 1, "tall"), cell(1, 1, 2, 2, "b"), cell(2, 2, 2, 2, "d")}};
  MwpConversion c = withTable(t);
  ASSERT_EQ(c.result, 0);
  // Row 2 keeps a cell with a definition but no text where the tall cell reaches down; leaving it
  // out would move 'd' into the first column.
  EXPECT_NE(mwpShape(c.records).find("{7 400 {8 401 }8 {8 401 ( 'd' ) }8 }7"), std::string::npos)
      << mwpShape(c.records);
  std::vector<std::vector<int16_t>> want = {{2000, 2000}, {2000, 2000}};
  EXPECT_EQ(rowWidths(c.records), want);
}

TEST_F(MwpTableTest, BorderKindsFromEachSidesPair) {
  MwpTableDef t = mwpGrid(4, 1, 1, {"x"});
  // Two words p and q for each side: (3, 1) gives kind 1, (5, 3) kind 2, (2, 9) kind 3 even though
  // q is outside 1 to 4, and (1, 1) none.
  const int16_t pairs[8] = {3, 1, 5, 3, 2, 9, 1, 1};
  std::copy(pairs, pairs + 8, t.cells[0].borders);
  MwpConversion c = withTable(t);
  ASSERT_EQ(c.result, 0);
  CellDef def = payloadAs<CellDef>(mwpRecords(c.records, REC_CELL_DEF)[0]);
  EXPECT_EQ(def.borderKinds[0], 1);
  EXPECT_EQ(def.borderKinds[1], 2);
  EXPECT_EQ(def.borderKinds[2], 3);
  EXPECT_EQ(def.borderKinds[3], 0);
  // p above 2 with q outside 1 to 4: none.
  t.cells[0].borders[1] = 7;
  c = withTable(t);
  EXPECT_EQ(payloadAs<CellDef>(mwpRecords(c.records, REC_CELL_DEF)[0]).borderKinds[0], 0);
}

TEST_F(MwpTableTest, CellsTheGridCannotTakeKeepTheirText) {
  // A table that says it has no columns, and one with more cells than slots.
  MwpTableDef none{4, 2, 0, {20, 72, 60, 272}, {cell(1, 1, 1, 1, "kept"), cell(2, 2, 1, 1, "also kept")}};
  MwpConversion c = withTable(none);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "before\nkept\nalso kept\nafter\n");
  EXPECT_TRUE(mwpRecords(c.records, REC_ROW_DEF).empty());
  MwpTableDef over = mwpGrid(4, 1, 2, {"a", "b"});
  // Column 3 lies outside the two-column grid; its text has to come out after the grid's own
  // cells.
  over.cells.push_back(cell(1, 1, 3, 3, "extra"));
  c = withTable(over);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "before\na\nb\nextra\nafter\n");
}

}  // namespace
