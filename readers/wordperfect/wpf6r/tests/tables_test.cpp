// Tables (definition, rows, cells, spans, lines) and text columns.
#include "wp6_harness.h"

namespace {

// Builds tables and text columns code by code and checks the groups, row and cell definitions and
// column records that result. A table is defined first, with one entry for each column; then come
// the codes for rows and cells, and an end code. Subcode 11 of 0xD0 starts a row with its first
// cell, 10 starts the next cell and 17 ends the table. In shape(), group 6 is the table, 7 a row
// and 8 a cell. Widths go in at 1200 units to the inch and come out in twips, so each value grows
// by a factor of 1.2.
class TablesTest : public Wp6Test {};

// Column definition data: width, left and right cell margin, in units.
Bytes columnDef(uint16_t width, uint16_t left = 0, uint16_t right = 0) {
  Bytes b = {0};
  putWord(&b, width);
  putWord(&b, left);
  putWord(&b, right);
  return b;
}

// A table definition of n columns of an inch each.
void defineTable(Wp6Codes& doc, int columns, const std::vector<int16_t>& ids = {}, uint8_t mode = 0) {
  doc.group(0xD4, 42, {0, mode, 0, 0}, ids);
  for (int i = 0; i < columns; ++i) doc.group(0xD4, 44, columnDef(1200, 60, 120));
  doc.group(0xD4, 43);
}

std::vector<CellDef> cellDefs(const RecFile& f) {
  std::vector<CellDef> out;
  for (const RecFileRecord* r : recordsOf(f, REC_CELL_DEF)) out.push_back(payloadHeadAs<CellDef>(*r));
  return out;
}

TEST_F(TablesTest, TwoRowsOfThreeCells) {
  Wp6File f;
  f.doc.text("Before").hardReturn();
  defineTable(f.doc, 3);
  Bytes cell = Wp6CellData().bytes();
  // clang-format off
  f.doc.group(0xD0, 11, cell).text("a").group(0xD0, 10, cell).text("b").group(0xD0, 10, cell).text("c")
      .group(0xD0, 11, cell).text("d").group(0xD0, 10, cell).text("e").group(0xD0, 10, cell).text("f")
      .group(0xD0, 17).text("After").hardReturn();
  // clang-format on
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string row = "{7 400 {8 401 ( P C T:%1 ) }8 {8 401 ( P C T:%2 ) }8 {8 401 ( P C T:%3 ) }8 }7";
  // Works on a fresh copy of the template, so the same row pattern serves for both rows.
  auto fill = [&](const char* a, const char* b, const char* d) {
    std::string s = row;
    s.replace(s.find("%1"), 2, a);
    s.replace(s.find("%2"), 2, b);
    s.replace(s.find("%3"), 2, d);
    return s;
  };
  std::string expected = "{6 " + fill("a", "b", "c") + " " + fill("d", "e", "f") + " }6";
  EXPECT_NE(shape(c.records).find(expected), std::string::npos) << shape(c.records);
  auto rows = recordsOf(c.records, REC_ROW_DEF);
  ASSERT_EQ(rows.size(), 2u);
  // A header of 16 bytes and a two-byte width for each of the three columns, 22 bytes in all.
  ASSERT_EQ(rows[0]->payload.size(), 16u + 2 * 3);
  RowDefHeader head = payloadHeadAs<RowDefHeader>(*rows[0]);
  EXPECT_EQ(head.cells, 3);
  EXPECT_EQ(head.alignment, 1);
  // The cell margins in twips: 60 * 1.2 = 72 and 120 * 1.2 = 144.
  EXPECT_EQ(head.halfGap, 72);
  EXPECT_EQ(head.halfGap2, 144);
  int16_t widths[3];
  // Copied out byte by byte, since the widths follow the header in a plain byte payload with no
  // promise of alignment.
  std::memcpy(widths, rows[0]->payload.data() + 16, sizeof widths);
  EXPECT_EQ(widths[0], 1440);
  EXPECT_EQ(widths[2], 1440);
  for (const CellDef& d : cellDefs(c.records)) EXPECT_EQ(d.span, 1);
  EXPECT_EQ(c.text, "Before\na\nb\nc\nd\ne\nf\nAfter\n");
}

TEST_F(TablesTest, TableAlignmentAndRowHeight) {
  // The file's mode and the record's alignment are numbered differently: left is 0 against 1, and
  // modes 1 and 2 become 3 and 2.
  const struct {
    uint8_t mode;
    int16_t align;
  } cases[] = {{0, 1}, {1, 3}, {2, 2}, {3, 4}};
  for (const auto& k : cases) {
    Wp6File f;
    defineTable(f.doc, 1, {}, k.mode);
    f.doc.group(0xD0, 11, Wp6CellData().rowHeight(600).bytes()).text("x").group(0xD0, 17);
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    auto rows = recordsOf(c.records, REC_ROW_DEF);
    ASSERT_EQ(rows.size(), 1u);
    RowDefHeader head = payloadHeadAs<RowDefHeader>(*rows[0]);
    EXPECT_EQ(head.alignment, k.align) << int(k.mode);
    // The height of 600 units arrives in this field as 600 * 1.2 = 720, whatever its name says.
    EXPECT_EQ(head.zero1, 720) << "row height";
  }
}

TEST_F(TablesTest, CellsTakeTheirLinesFillAndFormat) {
  Wp6File f;
  int16_t thin = f.line(10);
  int16_t thick = f.line(30);
  int16_t fill = f.fillPacket(40);
  defineTable(f.doc, 2);
  // Of the five ids, the first is the top line, the third the bottom and the fifth the fill. The
  // format asks for alignment 2 and attribute bit 12, which is bold. The second cell has no fill
  // packet and takes 7 from its own data; its side bits 4 and 2 remove the top and right lines
  // although ids are given for them.
  f.doc.group(0xD0, 11, Wp6CellData().cellFormat(2, 1 << 12).bytes(), {thin, thick, thin, thick, fill})
      .text("bold centred")
      .group(0xD0, 10, Wp6CellData().fill(7).clearSides(4 | 2).bytes(), {thin, thin, thin, thin})
      .text("plain")
      .group(0xD0, 17)
      .text("out")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto cells = cellDefs(c.records);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].borderKinds[0], 1);
  EXPECT_EQ(cells[0].borderKinds[1], 5);
  EXPECT_EQ(cells[0].borderKinds[2], 1);
  EXPECT_EQ(cells[0].borderKinds[3], 5);
  EXPECT_EQ(cells[0].shading, 40);
  EXPECT_EQ(cells[1].borderKinds[0], 0);  // top cleared
  EXPECT_EQ(cells[1].borderKinds[1], 1);
  EXPECT_EQ(cells[1].borderKinds[3], 0);  // right cleared
  EXPECT_EQ(cells[1].shading, 7);
  EXPECT_EQ(paraPropsAt(c.records, "bold centred").alignment, 2);
  EXPECT_EQ(charPropsAt(c.records, "bold centred").attributes, ATTR_BOLD);
  // A cell's format must end with the cell, so neither the next cell nor the text after the table
  // may still be bold.
  EXPECT_EQ(charPropsAt(c.records, "plain").attributes, 0u);
  EXPECT_EQ(paraPropsAt(c.records, "plain").alignment, 1);
  EXPECT_EQ(charPropsAt(c.records, "out").attributes, 0u);
}

// The cell over two rows is written as two cells, one in each row, with the line between them left
// out. Its lines are named only in the first row, so they must be stored until the continuation
// comes. There the thick bottom line appears, the one that was held back above.
TEST_F(TablesTest, ACellSpanningTwoRows) {
  Wp6File f;
  int16_t thin = f.line(10);
  int16_t thick = f.line(30);
  defineTable(f.doc, 2);
  f.doc.group(0xD0, 11, Wp6CellData().span(1, 2).bytes(), {thin, thin, thick, thin})
      .text("tall")
      .group(0xD0, 10, Wp6CellData().bytes(), {thin, thin, thick, thin})
      .text("r1")
      .group(0xD0, 11, Wp6CellData().span(1, 2, true).bytes())
      .text("")
      .group(0xD0, 10, Wp6CellData().bytes())
      .text("r2")
      .group(0xD0, 17);
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto cells = cellDefs(c.records);
  // Two rows of two cells: the continuation has a definition of its own.
  ASSERT_EQ(cells.size(), 4u);
  // First row: the spanning cell has no bottom line.
  EXPECT_EQ(cells[0].borderKinds[2], 0);
  EXPECT_EQ(cells[1].borderKinds[2], 5);
  // Second row: the continuation has no top line and takes the stored bottom.
  EXPECT_EQ(cells[2].borderKinds[0], 0);
  EXPECT_EQ(cells[2].borderKinds[1], 1);
  EXPECT_EQ(cells[2].borderKinds[2], 5);
  EXPECT_EQ(cells[2].span, 1);
  // A cell without ids below the first row takes the bottom line above it.
  EXPECT_EQ(cells[3].borderKinds[0], 5);
}

// The grid has three columns, but the row gives just two cell definitions, the first with a span
// of 2. 2 + 1 fills the grid, so no empty cell may be added.
TEST_F(TablesTest, ColumnSpanOverTheGrid) {
  Wp6File f;
  defineTable(f.doc, 3);
  f.doc.group(0xD0, 11, Wp6CellData().span(2, 1).bytes())
      .text("wide")
      .group(0xD0, 10, Wp6CellData().bytes())
      .text("x")
      .group(0xD0, 17);
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto cells = cellDefs(c.records);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].span, 2);
  EXPECT_EQ(cells[1].span, 1);
}

// Each of the three single-byte codes must end the table like the 0xD0 group does: cell, row and
// table close from the inside out, and the text after them opens a paragraph outside.
TEST_F(TablesTest, EndCodesCloseTheTableInOrder) {
  for (uint8_t end : {0xBD, 0xBE, 0xBF}) {
    Wp6File f;
    defineTable(f.doc, 1);
    f.doc.group(0xD0, 11, Wp6CellData().bytes()).text("x").raw({end}).text("y").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_NE(shape(c.records).find("T:x ) }8 }7 }6 ( P C T:y\r )"), std::string::npos) << shape(c.records);
  }
}

// The alignment of 3 is set before the table, the cell sets its own, and the end of the table must
// bring 3 back without a new code.
TEST_F(TablesTest, TheTableEndGivesBackTheParagraphProperties) {
  Wp6File f;
  f.doc.group(0xD3, 5, {3});
  defineTable(f.doc, 1);
  f.doc.group(0xD0, 11, Wp6CellData().cellFormat(0, 0).bytes()).text("cell").group(0xD0, 17).text("right").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "cell").alignment, 1);
  EXPECT_EQ(paraPropsAt(c.records, "right").alignment, 3);
}

// With no table open there are no saved properties to give back. Restoring anyway would lose the
// centring, and the line spacing of 1000 is checked to show that the rest of the properties
// survived too.
TEST_F(TablesTest, AStrayTableEndKeepsTheParagraphProperties) {
  Wp6File f;
  f.doc.group(0xD3, 5, {2}).raw({0xBD}).text("centred").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "centred");
  EXPECT_EQ(p.alignment, 2);
  EXPECT_EQ(p.lineSpacing, 1000);
}

// A cell code with no definition before it still opens a cell group. What matters is that the
// groups balance and the document's own group is the last to close.
TEST_F(TablesTest, RowAndCellCodesWithoutATable) {
  Wp6File f;
  f.doc.group(0xD0, 10, Wp6CellData().bytes()).text("loose").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_NE(s.find("{8 401"), std::string::npos) << s;
  // The document still closes every group it opened.
  EXPECT_EQ(recordsOf(c.records, REC_GROUP_BEGIN).size(), recordsOf(c.records, REC_GROUP_END).size());
  EXPECT_EQ(c.records.records.back().code, REC_GROUP_END);
  EXPECT_EQ(payloadHeadAs<int16_t>(c.records.records.back()), GROUP_DOCUMENT);
}

// The text runs out inside a cell, so the end of the document has to close the cell, the row and
// the table before its own group.
TEST_F(TablesTest, AnUnendedTableClosesWithTheDocument) {
  Wp6File f;
  defineTable(f.doc, 1);
  f.doc.group(0xD0, 11, Wp6CellData().bytes()).text("open");
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_NE(s.find("}8 }7 }6 }0"), std::string::npos) << s;
}

TEST_F(TablesTest, TwoColumnsWithRelativeWidthsAndGap) {
  Wp6File f;
  f.doc.group(0xD2, 2, columnData(2, 0, {{0, 32768}, {0, 32768}}, {{0, 7585}})).text("col").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto rows = recordsOf(c.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  TableRowDef t = payloadHeadAs<TableRowDef>(*rows[0]);
  EXPECT_EQ(t.flags, 1);
  ASSERT_EQ(t.columnCount, 2);
  // The text is 12240 - 2 * 1440 = 9360 twips wide. Less the gap of 1000 this leaves 8360, and
  // each column's share of 32768 in 65536 is half of it, 4180.
  EXPECT_EQ(t.columns[0].width, 4180);
  EXPECT_EQ(t.columns[1].width, 4180);
  EXPECT_EQ(t.columns[0].spaceAfter, 1000);
  // A gap lies between columns, so the last one has none after it.
  EXPECT_EQ(t.columns[1].spaceAfter, 0);
}

TEST_F(TablesTest, FixedColumnWidthsAndTheColumnBorder) {
  Wp6File f;
  int16_t thin = f.line(10);
  int16_t border = f.border({thin, thin}, 0x01 | 0x02);
  f.doc.group(0xD2, 3, {}, {border})
      .group(0xD2, 2, columnData(2, 2, {{1, 3000}, {1, 4800}}, {{1, 600}}))
      .text("x")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  TableRowDef t = payloadHeadAs<TableRowDef>(*recordsOf(c.records, REC_TABLE_ROW).at(0));
  EXPECT_EQ(t.flags, 2);
  // Fixed widths are converted directly and not fitted to the page: 3000 units give 3600 twips,
  // 4800 give 5760, and the gap of 600 gives 720.
  EXPECT_EQ(t.columns[0].width, 3600);
  EXPECT_EQ(t.columns[1].width, 5760);
  EXPECT_EQ(t.columns[0].spaceAfter, 720);
  BorderBlock b;
  // The border set before the columns travels in the spare bytes of the second column's entry. It
  // is copied into a block of its own so that its fields can be read by name.
  std::memcpy(&b, t.columns[1].more, sizeof b);
  EXPECT_EQ(b.kinds[1], 1);  // left
  EXPECT_EQ(b.kinds[3], 1);  // right
}

// A second definition starts a new section and so does the return to a single column, which makes
// two section breaks. The return to one column writes no column record, so there are two of these,
// and the 0xD0 group between "one" and "two" gives the one column break.
TEST_F(TablesTest, ColumnsDefinedTwiceAndEnded) {
  Wp6File f;
  Bytes two = columnData(2, 0, {{0, 32768}, {0, 32768}}, {{0, 0}});
  // clang-format off
  f.doc.group(0xD2, 2, two).text("one").group(0xD0, 7).text("two").hardReturn()
      .group(0xD2, 2, two).text("three").hardReturn().group(0xD2, 2, columnData(1, 0, {{0, 0}}, {}))
      .text("four").hardReturn();
  // clang-format on
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string s = shape(c.records);
  EXPECT_EQ(recordsOf(c.records, REC_TABLE_ROW).size(), 2u);
  EXPECT_EQ(recordsOf(c.records, REC_SECTION_BREAK).size(), 2u);
  EXPECT_EQ(recordsOf(c.records, REC_COLUMN_BREAK).size(), 1u);
  // The inner search starts one past the first 1200 and so finds the second. The 1202 must stand
  // before it.
  EXPECT_LT(s.find("1202"), s.find("1200", s.find("1200") + 1)) << s;
}

}  // namespace
