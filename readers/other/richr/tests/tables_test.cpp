// Tables, section columns and positioned frames.
#include <cstring>
#include <string>
#include <vector>

#include "rtf_harness.h"

namespace {

using TablesTest = RtfTest;

// A row definition record: a fixed header, then one 16-bit width for each cell.
struct RowDef {
  RowDefHeader head;
  std::vector<int16_t> widths;
};

RowDef rowDefOf(const RecFileRecord& r) {
  RowDef d{payloadHeadAs<RowDefHeader>(r), {}};
  // The widths run to the end of the payload, whatever the header's cell count says, so a test can
  // compare the two. An odd last byte is ignored. The copy avoids reading a 16-bit value at an
  // unaligned address.
  for (size_t at = sizeof(RowDefHeader); at + 2 <= r.payload.size(); at += 2) {
    int16_t w;
    std::memcpy(&w, r.payload.data() + at, 2);
    d.widths.push_back(w);
  }
  return d;
}

TEST_F(TablesTest, ATwoCellRowAndTheTextAfterIt) {
  Conversion c = convert(rtfDocument(
      "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard C\\par", ""));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c.records),
            "TABLE[ TABLE_ROW[ ROW_DEF PAGE_SETUP TABLE_CELL[ CELL_DEF P[ 'A' ] ] TABLE_CELL[ CELL_DEF P[ 'B' ] ] ] ] "
            "P[ 'C\\r' ]");
  RowDef row = rowDefOf(*recordsOf(c.records, REC_ROW_DEF).front());
  EXPECT_EQ(row.head.cells, 2);
  // The left edge -108 plus the half gap 108 puts the text at 0.
  EXPECT_EQ(row.head.textLeft, 0);
  EXPECT_EQ(row.head.halfGap, 108);
  // Widths are the differences between edges: 2000 - (-108) = 2108, then 4000 - 2000 = 2000.
  EXPECT_EQ(row.widths, (std::vector<int16_t>{2108, 2000}));
  EXPECT_TRUE(wellFormed(c.records));
}

TEST_F(TablesTest, RowsFollowOneAnotherInOneTable) {
  Conversion c =
      convert(rtfDocument("\\trowd\\cellx1000\\pard\\intbl "
                          "a\\cell\\row\\trowd\\trqc\\cellx1500\\cellx3000\\pard\\intbl b\\cell c\\cell\\row "
                          "\\pard after\\par",
                          ""));
  ASSERT_EQ(c.result, 0);
  // The document, the table, two rows, three cells, a paragraph in each cell and the one after the
  // table: 11 groups. The empty head adds no style groups.
  EXPECT_EQ(recordsOf(c.records, REC_GROUP_BEGIN).size(), 1 + 1 + 2 + 3 + 3 + 1u);
  auto rows = recordsOf(c.records, REC_ROW_DEF);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rowDefOf(*rows[1]).head.alignment, 2);
  // The second row has its own edges: 1500 from 0, then 3000 - 1500.
  EXPECT_EQ(rowDefOf(*rows[1]).widths, (std::vector<int16_t>{1500, 1500}));
  EXPECT_EQ(c.text, "a\nb\nc\nafter\n");
}

TEST_F(TablesTest, EmptyCellsStillHaveTheirGroupAndParagraph) {
  Conversion c =
      convert(rtfDocument("\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cell\\cell x\\cell\\row", ""));
  ASSERT_EQ(c.result, 0);
  // The page setup is held back until the first text, so it falls after the two empty cells and
  // before the third. In the two-cell row above, where the first cell has text, it comes before
  // that cell.
  EXPECT_EQ(bodyOutline(c.records),
            "TABLE[ TABLE_ROW[ ROW_DEF TABLE_CELL[ CELL_DEF P[ ] ] TABLE_CELL[ CELL_DEF P[ ] ] PAGE_SETUP "
            "TABLE_CELL[ CELL_DEF P[ 'x' ] ] ] ]");
}

TEST_F(TablesTest, MergedCellsAndCellBorders) {
  Conversion c = convert(rtfDocument(
      "\\trowd\\clmgf\\clbrdrt\\brdrs\\cellx1000\\clmrg\\clbrdrr\\brdrdb\\cellx2000\\clbrdrb\\brdrth\\cellx3000"
      "\\pard\\intbl a\\cell\\cell b\\cell\\row",
      ""));
  ASSERT_EQ(c.result, 0);
  auto cells = recordsOf(c.records, REC_CELL_DEF);
  ASSERT_EQ(cells.size(), 3u);
  CellDef first = payloadAs<CellDef>(*cells[0]);
  EXPECT_EQ(first.span, 2);
  // Index 0 is the top border, 2 the bottom and 3 the right; \brdrs is kind 1, \brdrdb 2 and
  // \brdrth 5.
  EXPECT_EQ(first.borderKinds[0], 1);
  EXPECT_EQ(first.borderKinds[3], 2);  // the right border of the run's last cell
  // A cell merged into the one before it keeps its record, with a span of 0. The double border it
  // was given has moved to cell 0.
  EXPECT_EQ(payloadAs<CellDef>(*cells[1]).span, 0);
  EXPECT_EQ(payloadAs<CellDef>(*cells[2]).span, 1);
  EXPECT_EQ(payloadAs<CellDef>(*cells[2]).borderKinds[2], 5);
}

TEST_F(TablesTest, CellDefinitionsStopAtThirtyTwoCells) {
  // After 32 \cellx the cell count is 32: the border and merge words of a
  // 33rd cell have no slot; the merge run stays where it began, at cell 0.
  std::string row = "\\trowd";
  // Edges 100 to 3200 fill all 32 definitions.
  for (int i = 1; i <= 32; ++i) row += "\\cellx" + std::to_string(i * 100);
  row += "\\clbrdrt\\brdrs\\clmgf\\clmrg\\clbrdrl\\brdrdb\\cellx3400\\pard\\intbl ";
  // Eight more cells of text than the row has definitions for.
  for (int i = 0; i < 40; ++i) row += "c" + std::to_string(i) + "\\cell ";
  row += "\\row after\\par";
  Conversion c = convert(rtfDocument(row, ""));
  ASSERT_EQ(c.result, 0);
  RowDef def = rowDefOf(*recordsOf(c.records, REC_ROW_DEF).front());
  EXPECT_EQ(def.head.cells, 32);
  auto cells = recordsOf(c.records, REC_CELL_DEF);
  ASSERT_EQ(cells.size(), 40u);  // every cell's text keeps a cell of its own
  EXPECT_EQ(payloadAs<CellDef>(*cells[0]).span, 2);
  // Cell 1 keeps span 1, not the 0 of a real merge, because the late \clmrg reached only the run
  // at cell 0. Cells 32 to 39, which have no definition, get span 1 as well.
  for (size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(payloadAs<CellDef>(*cells[i]).span, 1) << i;
  // The last cell's text is followed directly by the paragraph after the row, so the surplus cells
  // neither vanish nor swallow what follows.
  EXPECT_NE(c.text.find("c39\nafter"), std::string::npos);
  EXPECT_TRUE(wellFormed(c.records));
}

TEST_F(TablesTest, TableWordsOutOfPlaceKeepTheGroupsNested) {
  const char* bodies[] = {
      "\\row a\\par\\cell b\\par",                                // no table at all
      "\\intbl\\cellx100 a\\cell\\row b\\par",                    // cells without a row definition
      "\\trowd\\cellx1000\\pard\\intbl a\\row b\\par",            // a row ends inside its cell
      "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\row\\cell",  // ends twice
      "x\\trowd\\cellx1000\\intbl a\\cell\\row",                  // a table starts inside a paragraph
      "\\trowd\\cellx1000\\pard\\intbl{\\header h\\trowd\\cellx500\\intbl i\\cell\\row}a\\cell\\row",
      "\\trowd\\cellx1000\\pard\\intbl{\\footnote\\trowd\\cellx500\\intbl{\\footnote deeper}\\cell\\row}a\\cell\\row",
  };
  // Only success and nesting are checked here: misplaced words are tolerated, and what becomes of
  // their text is left open.
  for (const char* body : bodies) {
    Conversion c = convert(rtfDocument(body, ""));
    EXPECT_EQ(c.result, 0) << body;
    EXPECT_TRUE(wellFormed(c.records)) << body;
  }
}

TEST_F(TablesTest, NestedTablesStopAtTheThirdLevel) {
  // A header or a note starts afresh, so a table inside it is nested; the
  // fourth is not opened and its text stays.
  std::string body = "x";
  // Each pass wraps the body so far in a note or a header inside a new table's cell, so i = 0
  // gives the innermost table and i = 4 the outermost, five deep.
  for (int i = 0; i < 5; ++i)
    body = std::string("\\trowd\\cellx1000\\pard\\intbl{") + (i % 2 ? "\\header " : "\\footnote ") + body +
           "\\cell\\row}y\\cell\\row";
  Conversion c = convert(rtfDocument(body, ""));
  // Either stopping with the nesting error or going on without the deeper tables is accepted. The
  // output must parse in both cases, but since a stopped run may leave groups open, wellFormed is
  // not asked.
  EXPECT_TRUE(c.result == 0 || c.result == ERR_NESTING) << c.result;
  EXPECT_EQ(c.records.result, 0);
}

TEST_F(TablesTest, SectionColumnsBecomeAColumnLayout) {
  Conversion c = convert(rtfDocument("\\cols2\\colsx720\\pard a\\column b\\par\\sectd\\pard c\\par", ""));
  ASSERT_EQ(c.result, 0);
  // TABLE_ROW here is the column layout, with no TABLE group around it. \sectd alone, without
  // \sect, gives the section break, and the single column after it writes no new layout.
  EXPECT_EQ(bodyOutline(c.records), "TABLE_ROW PAGE_SETUP P[ 'a' COLUMN_BREAK 'b\\r' ] SECTION_BREAK P[ 'c\\r' ]");
  auto layout = payloadAs<TableRowDef>(*recordsOf(c.records, REC_TABLE_ROW).front());
  EXPECT_EQ(layout.flags, 1);
  ASSERT_EQ(layout.columnCount, 2);
  // A 12240-twip page with 1800-twip margins and a gap of 720.
  EXPECT_EQ(layout.columns[0].width, 3960);
  EXPECT_EQ(layout.columns[1].width, 3960);
  EXPECT_EQ(layout.columns[0].spaceBefore, 0);
  EXPECT_EQ(layout.columns[0].spaceAfter, 360);
  EXPECT_EQ(layout.columns[1].spaceBefore, 360);
  EXPECT_EQ(layout.columns[1].spaceAfter, 0);
}

TEST_F(TablesTest, ColumnWidthsOfTheirOwn) {
  // \colno counts from 1, so \colno2 sets columns[1]. \colno40 is past the three columns, and the
  // \colw9 after it must not reach the widths checked below.
  Conversion c = convert(rtfDocument("\\cols3\\colno2\\colw2000\\colsr400\\colno40\\colw9\\pard a\\par", ""));
  ASSERT_EQ(c.result, 0);
  auto layout = payloadAs<TableRowDef>(*recordsOf(c.records, REC_TABLE_ROW).front());
  ASSERT_EQ(layout.columnCount, 3);
  EXPECT_EQ(layout.columns[1].width, 2000);
  // Half of the 400 given by \colsr.
  EXPECT_EQ(layout.columns[1].spaceBefore, 200);
  // Column 1 keeps the even share with the default gap of 720: (12240 - 3600 - 1440) / 3 = 2400.
  EXPECT_EQ(layout.columns[0].width, (12240 - 3600 - 2 * 720) / 3);
}

TEST_F(TablesTest, ColumnsWithoutAParagraphAfterThemGiveNoLayout) {
  // The paragraph is already open when \cols3 comes, and no other one starts after it.
  Conversion c = convert(rtfDocument("a\\cols3 b\\par", ""));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsOf(c.records, REC_TABLE_ROW).empty());
  EXPECT_TRUE(recordsOf(c.records, REC_COLUMN_BREAK).empty());
}

TEST_F(TablesTest, APositionedPictureIsFramed) {
  Conversion c = convert(
      rtfDocument("\\pard\\posx1440\\posy720\\absw2880 {\\pict\\wmetafile8\\picwgoal1000\\pichgoal500 0102}\\par", ""));
  ASSERT_EQ(c.result, 0);
  // The frame stays open until the paragraph ends, so the paragraph's own CR lies inside it.
  EXPECT_EQ(bodyOutline(c.records),
            "PAGE_SETUP P[ FRAME[ OBJECT_FRAME PICTURE[ PICTURE_FRAME PICTURE_DATA ] '\\r' ] ]");
  ObjectFrame frame = payloadAs<ObjectFrame>(*recordsOf(c.records, REC_OBJECT_FRAME).front());
  EXPECT_EQ(frame.kind, 2);
  EXPECT_EQ(frame.positionKind, 1);  // absolute
  EXPECT_EQ(frame.rect.left, 1440);
  EXPECT_EQ(frame.rect.top, 720);
  EXPECT_EQ(frame.rect.right, 1440 + 1000);  // the picture's own width
  EXPECT_EQ(frame.rect.bottom, 720 + 500);
  EXPECT_EQ(frame.option, 1);  // wrapped
}

TEST_F(TablesTest, PositioningWithoutAPictureOpensNoFrame) {
  // Positioning words alone open no frame: the text stays in ordinary paragraphs and none of it is
  // lost.
  Conversion c = convert(rtfDocument("\\pard\\posx1440\\absw2880\\pvpara text\\par\\pard\\posy10 more\\par", ""));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsOf(c.records, REC_OBJECT_FRAME).empty());
  EXPECT_EQ(c.text, "text\nmore\n");
}

}  // namespace
