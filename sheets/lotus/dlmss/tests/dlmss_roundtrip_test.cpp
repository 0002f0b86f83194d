/*
 * Checks that cells survive a trip through delimited text: a text is read into cells, the cells
 * are written out, and the result is read again. Cells are compared, not bytes, because the writer
 * may spell the same content differently. A small hand-made sheet is run with several separators
 * and line ends, a column of doubles tests exactness, and a sheet of 8192 by 256 goes through the
 * conversion driver with the same library as reader and writer.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "dlmss_fixture.h"
#include "framework/sheet/driver.h"

using C = Cell;
using Cells = std::vector<Cell>;

namespace {

// Gives five rows of five fields, so the cell at row r and column c is entry r * 5 + c of the list
// read back. Fields carry their own quotes, since nothing is quoted here.
std::string sampleSheet(char separator, const char* lineEnd) {
  std::string s;
  auto line = [&](std::vector<std::string> fields) {
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? std::string(1, separator) : "") + fields[i];
    s += lineEnd;
  };
  line({"Name", "Qty", "Price", "Date", "Note"});
  line({"apple", "3", "1.25", "28-Oct-1995", "\"red, green\""});
  line({"\"say \"\"hi\"\"\"", "-7", "0.1", "10/28/1995", "\"two\nlines\""});
  line({"", "40000", "1e+21", "", "\"tab\tinside\""});
  line({"x", "", "", "", "last"});
  return s;
}

}  // namespace

// Reading a text, writing it with DLMSS's writer and reading that again
// gives the same cells.
TEST_F(Dlmss, CommaAndTabTextRoundTrip) {
  struct Case {
    int32_t option;
    char separator;
    const char* lineEnd;
  };
  for (Case c : {Case{DLSS_COMMA_MAC, ',', "\r"}, Case{DLSS_COMMA_PC, ',', "\r\n"}, Case{DLSS_TAB_MAC, '\t', "\r"},
                 Case{DLSS_TAB_PC, '\t', "\r\n"}, Case{DLSS_COMMA_PC, ',', "\n"}}) {
    Cells first = read(sampleSheet(c.separator, c.lineEnd), c.option);
    // Empty fields count too: they come back as blank cells, which keeps the indexes below valid
    // (entry 9 is row 1, column 4).
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first[4], C::label(0, 4, "Note"));
    EXPECT_EQ(first[9], C::label(1, 4, "red, green"));
    EXPECT_EQ(first[10], C::label(2, 0, "say \"hi\""));
    EXPECT_EQ(first[14], C::label(2, 4, "two\nlines"));
    EXPECT_EQ(first[15], C::blank(3, 0));
    EXPECT_EQ(first[16], C::number(3, 1, 40000));
    EXPECT_EQ(first[17], C::number(3, 2, 1e21));
    EXPECT_EQ(first[19], C::label(3, 4, "tab\tinside"));
    EXPECT_EQ(first[20], C::label(4, 0, "x"));
    std::string written = write(first, c.option);
    EXPECT_EQ(read(written, c.option), first) << written;
  }
}

TEST_F(Dlmss, NumbersRoundTripExactly) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(20261221);
  std::uniform_int_distribution<uint64_t> bits;
  Cells cells;
  const double fixed[] = {0.1, -0.0, 1e300, -1e-300, 5e-324, 123456789.123, 1.0 / 3, 2.5e-10, 1e16, 9007199254740993.0};
  int row = 0;
  for (double v : fixed) cells.push_back(C::number(row++, 0, v));
  while (row < 500) {
    uint64_t b = bits(random);
    double v;
    std::memcpy(&v, &b, sizeof v);
    // Infinities and NaNs are written as an error text, so they cannot come back. The row does not
    // advance, so 500 rows are still filled.
    if (!std::isfinite(v)) continue;
    cells.push_back(C::number(row++, 0, v));
  }
  Cells back = read(write(cells));
  ASSERT_EQ(back.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    ASSERT_EQ(back[i].row, cells[i].row);
    double expected = cells[i].value;
    // A whole number may come back as an integer cell. The comparison is by value, so -0.0 equals
    // 0.
    double got = back[i].kind == CELL_INTEGER ? back[i].integer : back[i].value;
    EXPECT_EQ(got, expected) << i;
  }
}

TEST_F(Dlmss, AFullSheetOf256ColumnsAnd8192RowsRoundTripsThroughTheDriver) {
  std::string sheet;
  for (int r = 0; r < 8192; ++r) {
    for (int c = 0; c < 256; ++c) {
      if (c) sheet += ',';
      // The separator is already added, so skipping here leaves an empty field and the later
      // columns keep their places.
      if ((r + c) % 7 == 0) continue;  // an empty cell
      if (c % 3 == 0)
        sheet += std::to_string(r * 256 + c);
      else if (c % 3 == 1)
        sheet += std::to_string(r) + "." + std::to_string(c);
      else
        sheet += "\"t" + std::to_string(c) + ",r" + std::to_string(r) + "\"";
    }
    sheet += "\r\n";
  }
  writeHost("big.csv", sheet);
  SheetConversion job;
  job.moduleDirectory = modules();
  job.readerModule = "DLMSS.DLL";
  job.writerModule = "DLMSS.DLL";  // the same library on both sides
  job.inputPath = "D:\\big.csv";
  job.outputPath = "D:\\big2.csv";
  job.readerOption = DLSS_COMMA_PC;
  job.writerOption = DLSS_COMMA_PC;
  int16_t last = 0;
  job.status = [&](int16_t p) {
    EXPECT_GE(p, last);
    last = p;
    return int16_t{0};
  };
  ASSERT_EQ(ssRunConversion(job), 0);
  EXPECT_EQ(last, 100);
  Cells original = read(sheet, DLSS_COMMA_PC);
  Cells copy = read(readHost("big2.csv"), DLSS_COMMA_PC);
  ASSERT_EQ(original.size(), copy.size());
  EXPECT_EQ(original.back().row, 8191);
  // The last field is not one of the empty ones: (8191 + 255) % 7 is 4.
  EXPECT_EQ(original.back().column, 255);
  // A plain truth check, so a mismatch does not print some two million cells.
  EXPECT_TRUE(original == copy);
}
