/*
 * Writes cells with the writer, reads them back with the reader and expects the same cells, first
 * for made-up cells and then for sheets from the corpus. The comparison is between cells and not
 * between file bytes, because the modes store formats and styles differently. Format, decimals,
 * alignment and styles are checked field by field, each only in the modes and cells where it can
 * survive. One test goes through whole conversions instead, from comma values to WK1 and back.
 */
#include <cstring>

#include "framework/sheet/driver.h"
#include "lotwk_fixture.h"
#include "tests/support/host_files.h"

// Given to DLMSS.DLL as the option both when it writes the comma values and when they are read
// back.
inline constexpr int32_t DLSS_COMMA_PC = 0x4D530001;

namespace {

// Cells of every kind the format holds, with formulas the WK1 code carries.
Cells sample() {
  // The integers are the two ends of the 16-bit range, and the label of 240 characters is the
  // longest that the writer keeps uncut.
  Cells cells = {Cell::integerCell(0, 0, -32768),
                 Cell::integerCell(0, 1, 32767),
                 Cell::number(0, 2, 1e-300),
                 Cell::number(0, 3, -12345.678, 3, 2),
                 Cell::label(1, 0, "plain"),
                 Cell::label(1, 1, "right"),
                 Cell::label(1, 2, std::string(240, 'w')),
                 Cell::number(2, 0, 0.25, 4, 1),
                 Cell::number(2, 1, 1234567.0, 5, 0),
                 Cell::number(2, 2, 35000, 26)};
  // Index 5 is the label \"right\" in the list above; a cell inserted before it would move this
  // setting to another cell.
  cells[5].alignment = SS_ALIGN_RIGHT;
  // A1 + 2, SUM(A1..B2) * -3.5, "a" & "bc", IF(A1 = 0, 1, 2)
  cells.push_back(Cell::formulaCell(3, 0, 7, {1, 0x8000, 0xBFFD, 5, 2, 9, 3}));
  // Operands come before their operators. Word 7 is the opcode 0 of a number, and words 8 to 11
  // are room for the eight bytes of the double, filled in below.
  std::vector<uint16_t> sum = {2, 0, 0, 1, 1, 80, 1, 0, 0, 0, 0, 0, 11, 3};
  double minus = -3.5;
  std::memcpy(&sum[8], &minus, sizeof minus);
  cells.push_back(Cell::formulaCell(3, 1, -10.5, sum));
  // Texts are packed two characters to a word, low byte first, and end with a zero byte. \"a\"
  // fits in one word with its zero, while \"bc\" fills a word and needs a further one for the
  // zero.
  Cell text = Cell::formulaCell(3, 2, 0, {6, 'a', 6, 'b' | 'c' << 8, 0, 24, 3});
  text.kind = CELL_FORMULA_TEXT;
  text.text = "abc";
  // These are the bytes of 0x7FF0000000000001, low byte first: the NaN that stands for a text
  // result. They are copied because no ordinary number literal gives these bits.
  std::memcpy(&text.value, "\x01\0\0\0\0\0\xF0\x7F", 8);
  cells.push_back(text);
  // A1 is absolute here, with plain zeros. The first formula refers to it relative to its own cell
  // in row 3: 0xBFFD is 0x8000 plus -3 in the low 14 bits, which leads back to row 0.
  cells.push_back(Cell::formulaCell(4, 0, 1, {1, 0, 0, 5, 0, 14, 5, 1, 5, 2, 59, 3}));
  return cells;
}

}  // namespace

TEST_F(Lotwk, CellsReadBackAsTheyWereWrittenInEveryMode) {
  for (int32_t mode : {MODE_LOTUS, MODE_MAC, MODE_WORKS_DOS, MODE_WORKS_WIN2}) {
    Cells cells = sample();
    Cells back = read(write(cells, mode));
    EXPECT_EQ(back, cells) << "mode " << mode;
    for (size_t i = 0; i < back.size() && i < cells.size(); ++i) {
      // The writer puts no Works style record after a text result, so the format of such a cell is
      // not compared.
      if (cells[i].kind == CELL_FORMULA_TEXT) continue;
      EXPECT_EQ(back[i].format, cells[i].format) << "mode " << mode << " " << cells[i];
      // A Works date keeps the bits of its kind of date where decimals are.
      if (cells[i].format < 16) {
        EXPECT_EQ(back[i].decimals, cells[i].decimals) << "mode " << mode << " " << cells[i];
      }
    }
    EXPECT_EQ(back.at(5).alignment, SS_ALIGN_RIGHT) << "mode " << mode;
  }
}

TEST_F(Lotwk, FormatBytesReadBackInTheLotusModes) {
  Cells cells;
  int column = 0;
  // The decimals go up to 15, the most that the four bits of the format byte can hold.
  for (int16_t f : {1, 2, 3, 4, 5, 6, 7})
    for (int16_t d : {0, 7, 15}) cells.push_back(Cell::number(0, column++, 1.5, f, d));
  for (int16_t f = 16; f <= 28; ++f) cells.push_back(Cell::number(1, f, 2.5, f));
  Cell locked = Cell::label(2, 0, "locked");
  locked.locked = 1;
  cells.push_back(locked);
  // Format 31 comes back as 17 and not as itself. This cell must stay last, since the loop below
  // stops one short of the end and the locked label is looked up as the last but one.
  cells.push_back(Cell::number(2, 1, 3, 31));  // the sheet's default: General here
  Cells back = read(write(cells, MODE_LOTUS));
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    EXPECT_EQ(back[i].format, cells[i].format) << i;
    EXPECT_EQ(back[i].decimals, cells[i].format < 16 ? cells[i].decimals : 0) << i;
  }
  EXPECT_EQ(back[back.size() - 2].locked, 1);
  EXPECT_EQ(back.back().format, 17);
}

TEST_F(Lotwk, WorksStylesReadBack) {
  Cells cells;
  struct Look {
    int16_t style;
    uint32_t color;
    uint8_t left, right, top, bottom;
    int16_t alignment;
  };
  // The colours are pure ones with red in the lowest byte, which the Works colour indexes can give
  // back exactly. Other shades are mapped to one of the indexes and would not return unchanged.
  const Look looks[] = {
      {SS_STYLE_BOLD, 0x0000FF, 0, 0, 0, 0, SS_ALIGN_LEFT},
      {SS_STYLE_ITALIC | SS_STYLE_UNDERLINE, 0xFF0000, 5, 0, 0, 2, SS_ALIGN_RIGHT},
      {0, 0x00FF00, 0, 7, 3, 0, SS_ALIGN_CENTER},
      {SS_STYLE_BOLD | SS_STYLE_ITALIC, 0x00FFFF, 2, 2, 2, 2, SS_ALIGN_LEFT},
      {0, 0xFF00FF, 0, 0, 1, 0, SS_ALIGN_LEFT},
      {0, 0xFFFF00, 0, 0, 0, 0, SS_ALIGN_LEFT},
  };
  int row = 0;
  for (const Look& l : looks) {
    Cell c = Cell::number(row++, 0, 1, 1, 2);
    c.style = l.style, c.color = l.color, c.alignment = l.alignment;
    c.borders[0] = l.left, c.borders[1] = l.right, c.borders[2] = l.top, c.borders[3] = l.bottom;
    cells.push_back(c);
  }
  for (int32_t mode : {MODE_WORKS_DOS, MODE_WORKS_WIN2}) {
    Cells back = read(write(cells, mode));
    ASSERT_EQ(back.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(back[i].style, cells[i].style) << i;
      EXPECT_EQ(back[i].color, cells[i].color) << i;
      EXPECT_EQ(back[i].alignment, cells[i].alignment) << i;
      for (int b = 0; b < 4; ++b) EXPECT_EQ(back[i].borders[b], cells[i].borders[b]) << i << " border " << b;
    }
  }
}

TEST_F(Lotwk, CommaValuesThroughAWk1SheetKeepTheirValues) {
  std::string csv;
  for (int r = 0; r < 50; ++r) {
    for (int c = 0; c < 12; ++c) {
      // This leaves 86 of the 600 cells empty: 12 in each block of seven rows, 84 in 49 rows, and
      // 2 more in row 49.
      if ((r + c) % 7 == 0)
        csv += "";
      else if (c % 3 == 0)
        csv += std::to_string(r * 100 - c * 7);
      else if (c % 3 == 1)
        csv += std::to_string(r * 0.37 - c * 1e-3);
      else
        csv += "\"text " + std::to_string(r) + ", " + std::to_string(c) + "\"";
      // The texts above contain a comma themselves, so they rely on their quotes to stay one cell.
      csv += c == 11 ? "\r\n" : ",";
    }
  }
  writeHost("in.csv", csv);
  auto convert = [&](const char* from, const char* input, const char* to, const char* output, int32_t option) {
    SheetConversion job;
    job.moduleDirectory = modules();
    job.readerModule = from;
    job.writerModule = to;
    job.inputPath = std::string("D:\\") + input;
    job.outputPath = std::string("D:\\") + output;
    job.writerOption = option;
    EXPECT_EQ(ssRunConversion(job), 0) << from << " -> " << to;
  };
  convert("DLMSS.DLL", "in.csv", "LOTWK.DLL", "mid.wk1", MODE_LOTUS);
  convert("LOTWK.DLL", "mid.wk1", "DLMSS.DLL", "out.csv", DLSS_COMMA_PC);
  // The values, cell by cell, leaving out empty cells.
  auto values = [](const Cells& cells) {
    // Integers and doubles give different strings, \"5\" and \"5.000000\", so a cell that changes
    // its kind is noticed. Doubles are compared to six decimals only.
    std::vector<std::string> out;
    for (const Cell& c : cells) {
      if (c.kind == CELL_BLANK) continue;
      std::string v = c.kind == CELL_LABEL     ? c.text
                      : c.kind == CELL_INTEGER ? std::to_string(c.integer)
                                               : std::to_string(c.value);
      out.push_back(std::to_string(c.row) + "," + std::to_string(c.column) + "=" + v);
    }
    return out;
  };
  std::vector<std::string> source = values(readFile("in.csv", DLSS_COMMA_PC, "DLMSS.DLL"));
  EXPECT_EQ(source.size(), 50u * 12 - 86);
  EXPECT_EQ(values(readFile("mid.wk1", 0)), source);
  EXPECT_EQ(values(readFile("out.csv", DLSS_COMMA_PC, "DLMSS.DLL")), source);
}

TEST_F(Lotwk, TheCorpusReadsBackFromItsOwnWriting) {
  for (const char* name : {"wk1/CRLFR9.WK1", "wk1/PF.WK1", "wk1/write_L2.wk1", "wks/testLotus123.wks",
                           "wks/write_L1.wks", "works-wks/crlfw4_2.wks"}) {
    writeHost("corpus.wk1", readCorpusFile(name));
    Cells cells = readFile("corpus.wk1", 0);
    // Without this check a sheet that yields no cells would pass the comparisons below.
    EXPECT_FALSE(cells.empty()) << name;
    for (int32_t mode : {MODE_LOTUS, MODE_WORKS_DOS, MODE_WORKS_WIN2})
      EXPECT_EQ(read(write(cells, mode)), cells) << name << " mode " << mode;
  }
}
