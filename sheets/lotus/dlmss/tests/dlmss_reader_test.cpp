#include <cstring>

#include "dlmss_fixture.h"

using C = Cell;
using Cells = std::vector<Cell>;

TEST_F(Dlmss, ReadsFieldsAsIntegersNumbersLabelsAndBlanks) {
  CellBlock begin;
  Cells cells = read("1,2,3\na,,b\n", DLSS_COMMA_MAC, nullptr, &begin);
  EXPECT_EQ(cells, (Cells{C::integerCell(0, 0, 1), C::integerCell(0, 1, 2), C::integerCell(0, 2, 3),
                          C::label(1, 0, "a"), C::blank(1, 1), C::label(1, 2, "b")}));
  EXPECT_EQ(begin.rows, 2);
  EXPECT_EQ(begin.columns, 255);
  EXPECT_EQ(begin.rowMask, 8191);
  EXPECT_EQ(begin.colMask, 255);
  EXPECT_EQ(begin.column, -1);
  EXPECT_EQ(begin.colWidths[0], 9);
  EXPECT_EQ(begin.colWidths[254], 9);
  EXPECT_EQ(begin.colWidths[255], 0);
  EXPECT_NE(begin.sourceFonts, 0);  // "Geneva" as font 0
  for (const Cell& c : cells) EXPECT_EQ(c.format, 17);
}

TEST_F(Dlmss, NumberShapes) {
  struct Case {
    const char* field;
    Cell cell;
  };
  const Case cases[] = {
      {"12.5", C::number(0, 0, 12.5)},
      {"-7", C::integerCell(0, 0, -7)},
      {"40000", C::number(0, 0, 40000)},
      {"007", C::integerCell(0, 0, 7)},
      {".5", C::number(0, 0, 0.5)},
      {"3.", C::number(0, 0, 3)},
      {"  +42", C::integerCell(0, 0, 42)},
      {"32767", C::integerCell(0, 0, 32767)},
      {"-32768", C::number(0, 0, -32768)},
      {"1e5", C::number(0, 0, 1e5)},
      {"2.5E-3", C::number(0, 0, 0.0025)},
      {"1e+21", C::number(0, 0, 1e21)},
      {"0.1", C::number(0, 0, 0.1)},
      {"123.456", C::number(0, 0, 123.456)},
      {"$5", C::label(0, 0, "$5")},
      {"12-3", C::label(0, 0, "12-3")},
      {"-", C::label(0, 0, "-")},
      {".", C::label(0, 0, ".")},
      {"1e", C::label(0, 0, "1e")},
      {"1e400", C::label(0, 0, "1e400")},
      {"1.2.3", C::label(0, 0, "1.2.3")},
      {"5 ", C::label(0, 0, "5 ")},
      {"\"123\"", C::integerCell(0, 0, 123)},
  };
  for (const Case& c : cases) {
    Cells cells = read(std::string(c.field) + "\n");
    ASSERT_EQ(cells.size(), 1u) << c.field;
    EXPECT_EQ(cells[0], c.cell) << c.field;
  }
}

TEST_F(Dlmss, QuotedFields) {
  EXPECT_EQ(read("\"x,y\",z\n"), (Cells{C::label(0, 0, "x,y"), C::label(0, 1, "z")}));
  EXPECT_EQ(read("\"a\"\"b\"\n"), (Cells{C::label(0, 0, "a\"b")}));  // a doubled quote is one
  EXPECT_EQ(read("\"two\nlines\",x\n"), (Cells{C::label(0, 0, "two\nlines"), C::label(0, 1, "x")}));
  EXPECT_EQ(read("\"\",1\n"), (Cells{C::blank(0, 0), C::integerCell(0, 1, 1)}));
  EXPECT_EQ(read("5\" floppy,2\n"), (Cells{C::label(0, 0, "5\" floppy"), C::integerCell(0, 1, 2)}));
  EXPECT_EQ(read("\"ab\"cd,e\n"), (Cells{C::label(0, 0, "abcd"), C::label(0, 1, "e")}));
  // An unclosed quote takes the rest of the data, without a crash or a hang.
  EXPECT_EQ(read("\"open,1\n2,3\n"), (Cells{C::label(0, 0, "open,1\n2,3\n")}));
}

TEST_F(Dlmss, LineEnds) {
  Cells expected{C::integerCell(0, 0, 1), C::integerCell(0, 1, 2), C::integerCell(1, 0, 3)};
  EXPECT_EQ(read("1,2\r\n3\r\n"), expected);  // the CR belongs to the line end
  EXPECT_EQ(read("1,2\r3\r"), expected);
  EXPECT_EQ(read("1,2\n3"), expected);  // a last line without a line end
  EXPECT_EQ(read("1,2\r\n\r\n3\r\n"),
            (Cells{C::integerCell(0, 0, 1), C::integerCell(0, 1, 2), C::integerCell(2, 0, 3)}));
  EXPECT_EQ(read("a\r\nb\rc\r\n"), (Cells{C::label(0, 0, "a"), C::label(1, 0, "b\rc")}));  // a lone CR is text
  CellBlock begin;
  read("1,2,3", DLSS_COMMA_MAC, nullptr, &begin);
  EXPECT_EQ(begin.rows, 1);
  read("\"a\nb\"\nc\n", DLSS_COMMA_MAC, nullptr, &begin);
  EXPECT_EQ(begin.rows, 2);  // a line end inside quotes is no new row
  read("", DLSS_COMMA_MAC, nullptr, &begin);
  EXPECT_EQ(begin.rows, 0);
}

TEST_F(Dlmss, TabVariants) {
  EXPECT_EQ(read("a,b\t2\n", DLSS_TAB_MAC), (Cells{C::label(0, 0, "a,b"), C::integerCell(0, 1, 2)}));
  EXPECT_EQ(read("a\t\tb\n", 2), (Cells{C::label(0, 0, "a"), C::blank(0, 1), C::label(0, 2, "b")}));
  EXPECT_EQ(read("a\tb\n", 7), (Cells{C::label(0, 0, "a\tb")}));  // another variant is comma
}

TEST_F(Dlmss, LongFieldsKeepTheirFirst254Characters) {
  std::string field(300, 'x');
  Cells cells = read(field + ",next\n");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].text, std::string(254, 'x'));
  EXPECT_EQ(cells[1], C::label(0, 1, "next"));
}

// A source past column IV or row 8,192 is not converted as if it ended
// there: the cells that fit come first, then the read fails.
TEST_F(Dlmss, TheSheetEndsAtColumnIVAndRow8192) {
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += std::to_string(i) + ",";
  wide += "\nlast\n";
  int16_t result = 0;
  Cells cells = read(wide, DLSS_COMMA_MAC, &result);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  ASSERT_EQ(cells.size(), 256u);
  EXPECT_EQ(cells[255], C::integerCell(0, 255, 255));

  std::string tall;
  for (int i = 0; i < 8200; ++i) tall += std::to_string(i) + "\n";
  CellBlock begin;
  cells = read(tall, DLSS_COMMA_MAC, &result, &begin);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  ASSERT_EQ(cells.size(), 8192u);
  EXPECT_EQ(cells.back(), C::integerCell(8191, 0, 8191));
  EXPECT_EQ(begin.rows, 8192);

  // Exactly the sheet's last row and column: the whole of it, no failure.
  std::string full;
  for (int i = 0; i < 8192; ++i) full += std::to_string(i) + "\n";
  cells = read(full, DLSS_COMMA_MAC, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cells.size(), 8192u);
  std::string fullWide;
  for (int i = 0; i < 256; ++i) fullWide += std::to_string(i) + (i < 255 ? "," : "\n");
  cells = read(fullWide, DLSS_COMMA_MAC, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cells.size(), 256u);

  std::string lines(40000, '\n');  // empty rows never wrap the row number
  cells = read(lines + "x\n", DLSS_COMMA_MAC, &result);
  EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE);
  EXPECT_TRUE(cells.empty());
}

TEST_F(Dlmss, CharactersComeFromTheMacintoshSetOrStayAsTheyAre) {
  Cells mac = read("caf\x8E\n");
  EXPECT_EQ(mac, (Cells{C::label(0, 0, "caf\xE9")}));  // Windows ANSI in the cell
  Cells pc = read("caf\xE9\n", DLSS_COMMA_PC);
  EXPECT_EQ(pc, (Cells{C::label(0, 0, "caf\xE9")}));
  Cells ff = read(
      "a\xFF"
      "b\n",
      DLSS_COMMA_PC);
  EXPECT_EQ(ff, (Cells{C::label(0, 0,
                                "a\xFF"
                                "b")}));
}
