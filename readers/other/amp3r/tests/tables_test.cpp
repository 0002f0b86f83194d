// Tables: rows and their heights, column widths, merged cells, cell text,
// picture cells, and a table inside a cell.
#include "sam_harness.h"
#include "tests/support/records.h"

namespace {

// Tables are built as frames of a document and placed in the text by a mark such as "<:t0>", whose
// number is the frame's index in f.frames; one test leaves the mark out. After conversion the
// tests cut the table's group out of the outline and compare it whole, so rows, heights, spans and
// cell text are checked together.
class TablesTest : public SamTest {};

// The outline's table part: from "T{" through its "}".
std::string tableOutline(const SamConversion& c, size_t from = 0) {
  size_t start = c.outline.find("T{", from);
  if (start == std::string::npos) return "";
  // Braces are counted so that a table inside a cell stays part of the outer one. A brace in a
  // cell's text would upset the count.
  int depth = 0;
  for (size_t i = start; i < c.outline.size(); ++i) {
    if (c.outline[i] == '{') ++depth;
    if (c.outline[i] == '}' && --depth == 0) return c.outline.substr(start, i - start + 1);
  }
  // A table that is never closed is returned up to the end, so the failed comparison shows what
  // was there.
  return c.outline.substr(start);
}

TEST_F(TablesTest, RowsCellsAndAMergedPair) {
  SamFile f;
  SamCell merged = samTextCell(0, 1, "", 0x80);
  merged.numbers = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  SamFrame table = samTableFrame(2, 3, {samTextCell(0, 0, "A\r\n\r\n", 0x80), merged, samTextCell(0, 2, "C\r\n\r\n")});
  table.table.rows = {{0, 500, 80, 0, 0, 0, 0}};
  // Column 1 has no entry and keeps the table's default width, which shows below as 2100 with the
  // gutter.
  table.table.widths = {{0, 1000, 0, 0, 0}, {2, 3000, 0, 0, 0}};
  table.table.header[5] = 100;  // the gutter
  f.frames = {table};
  f.body = "Before<:t0>\r\n\r\nAfter\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The merge start spans the merged cell after it; a row without entries
  // has empty cells.
  EXPECT_EQ(tableOutline(c),
            "T{ R{ row:3/500 C{ cell:2 ( 'A' ) } C{ cell:1 ( 'C' ) } } "
            "R{ row:3/300 C{ cell:1 } C{ cell:1 } C{ cell:1 } } }");
  EXPECT_EQ(c.text, "Before\nA\nC\nAfter\n" + SAM_EMPTY_HF);
  const RecFileRecord& rowDef = *samRecords(c.records, REC_ROW_DEF).at(0);
  // The record is 16 fixed bytes and then a two-byte width for each of the three columns, 22 in
  // all. The merged cell's column still has its width. The size is asserted first because the copy
  // below reads exactly 22 bytes.
  ASSERT_EQ(rowDef.payload.size(), 16u + 2 * 3);
  int16_t words[11];
  std::memcpy(words, rowDef.payload.data(), sizeof words);
  EXPECT_EQ(words[3], 0);  // the frame's left less the page's left margin
  EXPECT_EQ(words[5], 50);
  EXPECT_EQ(words[8], 1100);  // widths, each with the gutter
  EXPECT_EQ(words[9], 2100);
  EXPECT_EQ(words[10], 3100);
}

TEST_F(TablesTest, ACellsParagraphsEndWithACrOnlyBetweenThem) {
  SamFile f;
  f.frames = {samTableFrame(1, 1, {samTextCell(0, 0, "first\r\n\r\nsecond\r\n\r\n")})};
  f.body = "<:t0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The cell's end closes the last paragraph, so "second" has no CR, unlike the last paragraph of
  // the body.
  EXPECT_EQ(tableOutline(c), "T{ R{ row:1/300 C{ cell:1 ( 'first|' ) ( 'second' ) } } }");
}

TEST_F(TablesTest, RowHeightsAreZeroWhenTheTableSaysSo) {
  SamFile f;
  SamFrame table = samTableFrame(1, 1, {});
  table.table.header[6] = 1;
  // The row still asks for 500, which shows that the header's setting wins over a row's own
  // height.
  table.table.rows = {{0, 500, 0, 0, 0, 0, 0}};
  f.frames = {table};
  f.body = "<:t0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(tableOutline(c), "T{ R{ row:1/0 C{ cell:1 } } }");
}

TEST_F(TablesTest, AFreeTableFollowsTheBody) {
  SamFile f;
  // No mark in the body places this table; with SAM_TABLE as its kind it has to be written without
  // one.
  f.frames = {samTableFrame(1, 2, {samTextCell(0, 1, "free\r\n\r\n")}, SAM_TABLE)};
  f.body = "Body\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(tableOutline(c), "T{ R{ row:2/300 C{ cell:1 } C{ cell:1 ( 'free' ) } } }");
  // find gives the largest value when there is no table, so this line proves the order only
  // together with the check above.
  EXPECT_LT(c.outline.find("'Body|'"), c.outline.find("T{"));
}

TEST_F(TablesTest, ACellHoldsAPicture) {
  SamFile f;
  SamCell cell;
  cell.numbers[7] = 1;
  cell.numbers[8] = 1;                                                     // the picture's frame
  SamFrame picture = samPictureFrame(9, SAM_PICTURE | SAM_KEPT_OFF_PAGE);  // placed by the cell only
  // The order matters: the body's mark needs the table at index 0, and the cell's numbers[8] needs
  // the picture at index 1.
  f.frames = {samTableFrame(1, 1, {cell}), picture};
  f.pictures = {{9, ".wmf", Bytes(40, 0x55), -1, -1}};
  f.body = "<:t0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(tableOutline(c), "T{ R{ row:1/300 C{ cell:1 ( P{ pic:4 data:40 } ) } } }");
}

TEST_F(TablesTest, ATableInsideACellReadsWithReadersOfItsOwn) {
  SamFile f;
  // The inner mark stands in a paragraph of its own, whose CR comes out before the nested table's
  // group.
  f.frames = {samTableFrame(1, 2, {samTextCell(0, 0, "<:t1>\r\n\r\n"), samTextCell(0, 1, "outer\r\n\r\n")}),
              samTableFrame(1, 1, {samTextCell(0, 0, "inner\r\n\r\n")})};
  f.body = "<:t0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The outer table's second cell still comes from its own entry.
  EXPECT_EQ(tableOutline(c),
            "T{ R{ row:2/300 C{ cell:1 ( '|' ) T{ R{ row:1/300 C{ cell:1 ( 'inner' ) } } } } "
            "C{ cell:1 ( 'outer' ) } } }");
}

TEST_F(TablesTest, ATableWithoutColumnsHasNoRows) {
  SamFile f;
  // Three rows are asked for, but with no columns not even empty rows come out, only the table's
  // group.
  f.frames = {samTableFrame(3, 0, {})};
  f.body = "<:t0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(tableOutline(c), "T{ }");
}

}  // namespace
