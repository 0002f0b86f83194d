// Tables: rows and cells around the running text, their definitions and
// borders.
#include "wp5_harness.h"

namespace {

class Wp5TablesTest : public Wp5Test {};

// A cell opens with its definition record directly inside it. The expected strings add the cell's
// paragraph and its closing mark behind this prefix.
const char* const CELL = "TABLE_CELL{ CELL_DEF";

TEST_F(Wp5TablesTest, RowsCellsAndTheTableEnd) {
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200, 2400}).tableRow().tableCell().text("a")
                                     .tableCell().text("b").tableRow().tableCell().text("c").tableCell()
                                     .text("d").tableEnd().text("after").hardReturn());
  // clang-format on
  ASSERT_EQ(c.result, 0);
  // Each row also carries its own definition before its first cell, so this prefix serves both
  // rows of the expected body.
  std::string row = std::string("TABLE_ROW{ ROW_DEF ") + CELL;
  EXPECT_EQ(wp5Body(c.records), "TABLE{ " + row + " ( 'a' ) }TABLE_CELL " + CELL + " ( 'b' ) }TABLE_CELL }TABLE_ROW " +
                                    row + " ( 'c' ) }TABLE_CELL " + CELL +
                                    " ( 'd' ) }TABLE_CELL }TABLE_ROW }TABLE ( 'after|' )");
  // The column widths follow the 16-byte row header as little-endian 16-bit words. WordPerfect
  // measures in 1200ths of an inch and the records in 1440ths, so 1200 becomes 1440 and 2400
  // becomes 2880.
  auto rows = recordsWithCode(c.records, REC_ROW_DEF);
  RowDefHeader head = payloadHeadAs<RowDefHeader>(*rows[0]);
  EXPECT_EQ(head.cells, 2);
  ASSERT_EQ(rows[0]->payload.size(), sizeof(RowDefHeader) + 2 * 2);
  EXPECT_EQ(rows[0]->payload[16] | rows[0]->payload[17] << 8, 1440);  // the first width
  EXPECT_EQ(rows[0]->payload[18] | rows[0]->payload[19] << 8, 2880);
}

TEST_F(Wp5TablesTest, ACellPastTheLastColumnBeginsANewRow) {
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200, 1200}).tableRow().tableCell().text("1")
                                     .tableCell().text("2").tableCell().text("3").tableEnd());
  // clang-format on
  ASSERT_EQ(c.result, 0);
  // Only one row code is given. Cells 1 and 2 fill the two columns, so cell 3 has to open the
  // second row itself.
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 2u);
  EXPECT_TRUE(recordsNest(c.records));
}

TEST_F(Wp5TablesTest, ACellWithoutARowCodeBeginsTheRowAndTheTable) {
  // Neither a row code nor a table end is given: the cell code opens the table and the row, and
  // the end of the document closes all three levels.
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200}).tableCell().text("only"));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
  EXPECT_EQ(wp5Body(c.records),
            std::string("TABLE{ TABLE_ROW{ ROW_DEF ") + CELL + " ( 'only' ) }TABLE_CELL }TABLE_ROW }TABLE");
}

TEST_F(Wp5TablesTest, CellDefinitionsTakeTheBordersOfTheirFirstAndLastColumns) {
  // Border words: bits 0-2 top, 3-5 left, 8-10 bottom, 11-13 right.
  uint16_t first = 1 | 2 << 3 | 5 << 8;
  // Only the right side is set here. The middle column's word is 0, so a border taken from the
  // wrong column would show up as a 0 below.
  uint16_t last = 6 << 11;
  Wp5Conversion c = convertCodes(
      Wp5Codes().tableDefinition({1200, 1200, 1200}).tableRow({first, 0, last}).tableCell(3).text("wide").tableEnd());
  auto cells = recordsWithCode(c.records, REC_CELL_DEF);
  ASSERT_EQ(cells.size(), 1u);
  // borderKinds runs top, left, bottom, right. The cell spans three columns, so 1, 2 and 5 come
  // from the first word and 6 from the last one.
  CellDef d = payloadAs<CellDef>(*cells[0]);
  EXPECT_EQ(d.span, 3);
  EXPECT_EQ(d.borderKinds[0], 1);
  EXPECT_EQ(d.borderKinds[1], 2);
  EXPECT_EQ(d.borderKinds[2], 5);
  EXPECT_EQ(d.borderKinds[3], 6);
  EXPECT_EQ(d.borderSides, 0);
}

TEST_F(Wp5TablesTest, ARepeatedBorderWordCoversItsColumns) {
  // The same kind 2 on all four sides, 0x1212 as a word. No column or side may fall back to 0 when
  // the row repeats it.
  uint16_t border = 2 | 2 << 3 | 2 << 8 | 2 << 11;
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200, 1200, 1200}).tableRow({border, border, border})
                                     .tableCell().tableCell().tableCell().text("x").tableEnd());
  // clang-format on
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_CELL_DEF))
    for (uint8_t kind : payloadAs<CellDef>(*r).borderKinds) EXPECT_EQ(kind, 2);
}

TEST_F(Wp5TablesTest, CellsTakeTheirColumnsAlignmentAndAttributesOrTheirOwn) {
  // Column 2 centred and bold (attribute 12); cell 3 its own right
  // alignment.
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200, 1200, 1200}, 0, {0, 1 << 12, 0}, {0, 2, 0})
                                     .tableRow().tableCell().text("plain").tableCell().text("column")
                                     .tableCell(1, 0x03, 1 << 8, 3).text("own").tableEnd());
  // clang-format on
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "plain", REC_CHAR_PROPS).attributes, 0u);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "column", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // The column's attribute word has one bit per attribute number, so 1 << 12 is attribute 12,
  // bold. The neighbouring cell stays at 0, so the column's attributes do not leak.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "column", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  // The third cell's column gives alignment 0 and no attributes. Right alignment and italic (bit
  // 8) can therefore come only from the values passed with the cell.
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "own", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "own", REC_CHAR_PROPS).attributes, ATTR_ITALIC);
}

TEST_F(Wp5TablesTest, AnOpenTableEndsWithTheDocument) {
  // No table end code follows, so the reader has to close the cell, the row and the table at the
  // end of the text for the records to nest.
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({1200}).tableRow().tableCell().text("left open"));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
}

}  // namespace
