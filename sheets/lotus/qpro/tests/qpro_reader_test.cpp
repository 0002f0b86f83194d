#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "framework/sheet/fonts.h"
#include "framework/sheet/values.h"
#include "platform/kernel/faults.h"
#include "qpro_fixture.h"

namespace {

// +A1+B2 relative to C3: two cells of the list, plus, end.
const std::string PLUS = std::string("\x01\x01\x09\x03", 4);
const Words PLUS_CELLS = {0x80FE, 0x9FFE, 0x80FF, 0x9FFF};

}  // namespace

TEST_F(Qpro, ColumnByColumnIsDeliveredRowByRow) {
  Wq1Builder b;
  b.range(2, 2);
  for (int c = 2; c >= 0; --c)  // the columns even in reverse
    for (int r = 0; r < 3; ++r) b.integer(r, c, static_cast<int16_t>(10 * r + c));
  Cells cells = read(b.end());
  ASSERT_EQ(cells.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(cells[i], Cell::integerCell(i / 3, i % 3, 10 * (i / 3) + i % 3)) << i;
}

TEST_F(Qpro, CellsOfEveryKind) {
  Cells cells = read(Wq1Builder()
                         .range(4, 1)
                         .blank(0, 0)
                         .integer(0, 1, -300)
                         .number(0, 2, 0.1)
                         .label(0, 3, "Total", '^')
                         .label(0, 4, "right", '"')
                         .label(1, 0, "-", '\\')
                         .label(1, 1, "left")
                         .formula(1, 2, 3.0, PLUS, PLUS_CELLS)
                         .end());
  const Cells expected = {
      Cell::blank(0, 0),          Cell::integerCell(0, 1, -300),
      Cell::number(0, 2, 0.1),    Cell::label(0, 3, "Total"),
      Cell::label(0, 4, "right"), Cell::label(1, 0, "-"),
      Cell::label(1, 1, "left"),  Cell::formulaCell(1, 2, 3.0, {1, 0x80FE, 0xFFFE, 1, 0x80FF, 0xFFFF, 9, 3})};
  EXPECT_EQ(cells, expected);
  const int16_t alignments[] = {0, 0, 0, 3, 2, 4, 1, 0};
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].alignment, alignments[i]) << i;
}

TEST_F(Qpro, AFormulaWithATextResultIsOneCell) {
  Cells cells = read(Wq1Builder()
                         .range(1, 0)
                         .formulaBits(0, 0, 0x7FF0000000000001ull, std::string("\x06\x02hi\x03", 5))
                         .string(0, 0, "hi")
                         .formula(0, 1, 2.0, std::string("\x05\x02\x00\x03", 4))
                         .string(0, 1, "2")  // a value, and then its text
                         .end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[0].text, "hi");
  EXPECT_EQ(cells[0].formula, (Words{6, 'h' | 'i' << 8, 0, 3}));
  EXPECT_EQ(ssBitsOfDouble(cells[0].value), 0x7FF0000000000001ull);
  EXPECT_EQ(cells[1].kind, CELL_FORMULA_TEXT);
  EXPECT_EQ(cells[1].formula, (Words{5, 2, 3}));
  // A text result whose STRING never comes: the cell is not delivered.
  cells = read(Wq1Builder().range(1, 0).formulaBits(0, 0, 0x7FF0000000000002ull, "\x03").integer(0, 1, 4).end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], Cell::integerCell(0, 1, 4));
}

TEST_F(Qpro, AFormulaTextWithALengthByte) {
  // Quattro Pro writes the text of a formula's result as a length byte and
  // the text, without a NUL.
  struct Case {
    const char* what;
    std::string stored, text;
  };
  const Case cases[] = {
      {"a length byte", "\x05hello", "hello"},
      {"an empty text", std::string(1, '\0'), ""},
      {"NUL-ended", std::string("hello\0", 6), "hello"},
      {"NUL-ended, its first character the count after it", std::string("\x03" "ab\0", 4), "\x03" "ab"},
      {"a first byte that counts other than the rest", "\x08" "abc", "\x08" "abc"},
  };
  for (const Case& c : cases) {
    Cells cells = read(Wq1Builder()
                           .range(0, 0)
                           .formulaBits(0, 0, 0x7FF0000000000001ull, std::string("\x06\x01x\x03", 4))
                           .record(51, lotCellHeadBytes(0, 0, 0x71) + c.stored)
                           .end());
    ASSERT_EQ(cells.size(), 1u) << c.what;
    EXPECT_EQ(cells[0].kind, CELL_FORMULA_TEXT) << c.what;
    EXPECT_EQ(cells[0].text, c.text) << c.what;
  }
}

TEST_F(Qpro, AFormulaThatDoesNotTranslateKeepsItsResult) {
  listen();
  // SUMPRODUCT has no intermediate form: a text result as a label, a
  // number as a number, the message sent for each.
  const std::string sumproduct("\x85\x03", 2);
  Cells cells = read(Wq1Builder()
                         .range(1, 0)
                         .formulaBits(0, 0, 0x7FF0000000000001ull, sumproduct)
                         .string(0, 0, "total")
                         .formula(0, 1, 42.0, sumproduct)
                         .end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], Cell::label(0, 0, "total"));
  EXPECT_EQ(cells[1], Cell::number(0, 1, 42.0));
  EXPECT_EQ(sheetMessages().size(), 2u);
}

TEST_F(Qpro, TheFirstRecordOfACellWins) {
  Cells cells = read(Wq1Builder().range(0, 0).integer(0, 0, 1).number(0, 0, 2).label(0, 0, "x").end());
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], Cell::integerCell(0, 0, 1));
}

TEST_F(Qpro, TheSheetsSizeAndWidths) {
  CellBlock begin;
  Cells cells = read(Wq1Builder().range(0, 0).number(0, 0, 1).end(), nullptr, &begin);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(begin.columns, 1);
  EXPECT_EQ(begin.rows, 1);
  EXPECT_EQ(begin.rowMask, 8191);
  EXPECT_EQ(begin.colMask, 255);
  EXPECT_EQ(begin.fontSize, 200);
  EXPECT_TRUE(read(Wq1Builder().range(3, 3).end(), nullptr, &begin).empty());
  EXPECT_EQ(begin.colWidths[3], 9);
  EXPECT_EQ(begin.colWidths[4], 0);
  // A narrower column stays 9 wide; a wider one widens it.
  read(Wq1Builder().range(3, 3).width(0, 5).width(1, 12).record(10, word(2) + "\x0E").end(), nullptr, &begin);
  EXPECT_EQ(begin.colWidths[0], 9);
  EXPECT_EQ(begin.colWidths[1], 12);
  EXPECT_EQ(begin.colWidths[2], 14);
  // The window's default width only ever widens.
  read(Wq1Builder().range(1, 1).window(0x71, 8).end(), nullptr, &begin);
  EXPECT_EQ(begin.colWidths[0], 9);
  read(Wq1Builder().range(1, 1).window(0x71, 11).end(), nullptr, &begin);
  EXPECT_EQ(begin.colWidths[1], 11);
  // A RANGE past the sheet holds it to 256 columns of 8,192 rows.
  read(Wq1Builder().range(0xFFFF, 0xFFFF).end(), nullptr, &begin);
  EXPECT_EQ(begin.columns, 256);
  EXPECT_EQ(begin.rows, 8192);
}

TEST_F(Qpro, CellsBeforeTheRangeOrPastItsRowsAreNotDelivered) {
  Cells cells = read(Wq1Builder().integer(0, 0, 1).range(3, 3).integer(4, 0, 2).integer(5, 0, 3).end());
  ASSERT_EQ(cells.size(), 1u);  // row 4, one past the last, still counts
  EXPECT_EQ(cells[0], Cell::integerCell(4, 0, 2));
}

TEST_F(Qpro, FormatBytes) {
  struct Case {
    uint8_t format;
    int16_t code, decimals, locked;
  };
  const Case cases[] = {
      {0x82, 1, 2, 1},  {0x13, 2, 3, 0},  {0x24, 3, 4, 0},  {0x31, 4, 1, 0},  {0x4F, 5, 15, 0}, {0x62, 7, 2, 0},
      {0x51, 18, 0, 0}, {0x53, 20, 0, 0}, {0x54, 25, 0, 0}, {0x55, 26, 0, 0}, {0x56, 23, 0, 0}, {0x57, 24, 0, 0},
      {0x58, 27, 0, 0}, {0xD9, 28, 0, 1}, {0x50, 17, 0, 0}, {0x5C, 17, 0, 0}, {0x71, 17, 0, 0}, {0xF2, 18, 0, 1},
      {0x75, 21, 0, 0}, {0xF6, 22, 0, 1}, {0x7F, 17, 0, 1},  // the sheet's default, which it does not have: protected
                                                             // General
  };
  for (const Case& c : cases) {
    Cells cells = read(Wq1Builder().range(0, 0).number(0, 0, 1, c.format).end());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].format, c.code) << std::hex << int{c.format};
    EXPECT_EQ(cells[0].decimals, c.decimals) << std::hex << int{c.format};
    EXPECT_EQ(cells[0].locked, c.locked) << std::hex << int{c.format};
  }
  Cells cells = read(Wq1Builder().window(0x23, 9).range(0, 0).number(0, 0, 1, 0xFF).end());
  EXPECT_EQ(cells[0].format, 3);
  EXPECT_EQ(cells[0].decimals, 3);
}

TEST_F(Qpro, TextsAreTranslatedFromCodePage437) {
  Cells cells = read(Wq1Builder().range(1, 0).label(0, 0, "caf\x82\tx").string(0, 1, "\x9C").end());
  EXPECT_EQ(cells[0].text, "caf\xE9\tx");
}

TEST_F(Qpro, ALockedSheetIsRefused) {
  listen();
  int16_t result = 0;
  EXPECT_TRUE(read(Wq1Builder().record(75, "pass").range(0, 0).number(0, 0, 1).end(), &result).empty());
  EXPECT_EQ(result, ERR_FILE_LOCKED);
  EXPECT_EQ(sheetMessages(), (std::vector<std::string>{"Error:  *** File is Password Protected ***"}));
}

namespace {

// One cell's records, as a writer lays them out together, and what the
// reader delivers when they are the first of the cell.
struct Unit {
  int row, column;
  std::vector<Record> records;
  Cell cell;
};

std::vector<Record> recordsAdded(const Wq1Builder& b) {
  std::vector<Record> records = recordsOf(b.bytes());
  records.erase(records.begin());  // the start record
  return records;
}

constexpr uint16_t BORDERS = 1 | 2 << 2;  // top 1, left 2

// A sheet of columns by rows, with a column more that holds attribute words
// only: integers, numbers, labels some longer than a cell's text, formulas
// with their text in a STRING after them, a second record for some cells
// and attribute words for others, after all the cells.
std::vector<Unit> largeSheet(int columns, int rows) {
  std::vector<Unit> cells, seconds, attributes;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      Unit u{r, c, {}, {}};
      switch ((r + 3 * c) % 5) {
        case 0:
          u.records = recordsAdded(Wq1Builder().integer(r, c, static_cast<int16_t>(r - 7 * c)));
          u.cell = Cell::integerCell(r, c, r - 7 * c);
          if ((r * 7 + c) % 11 == 0)
            seconds.push_back({r, c, recordsAdded(Wq1Builder().number(r, c, 0.5)), Cell::number(r, c, 0.5)});
          break;
        case 1:
          u.records = recordsAdded(Wq1Builder().number(r, c, r * 0.25 + c));
          u.cell = Cell::number(r, c, r * 0.25 + c);
          break;
        case 2: {
          // Some labels run past the reader's windows, some are cut to the
          // length byte.
          std::string text = "r" + std::to_string(r) + "c" + std::to_string(c) + std::string((r * 37 + c) % 700, 'x');
          std::string kept = text.substr(0, 255);
          u.records = {{15, lotCellHeadBytes(r, c, 0x71) + "'" + static_cast<char>(kept.size()) + text + '\0'}};
          u.cell = Cell::label(r, c, kept);
          break;
        }
        case 3: {
          std::string text = "t" + std::to_string(r * 1000 + c);
          u.records = recordsAdded(Wq1Builder()
                                       .formulaBits(r, c, 0x7FF0000000000001ull, std::string("\x05\x02\x00\x03", 4))
                                       .string(r, c, text));
          u.cell.row = r, u.cell.column = c, u.cell.kind = CELL_FORMULA_TEXT;
          u.cell.text = text, u.cell.formula = {5, 2, 3};
          break;
        }
        default:
          u.records = recordsAdded(Wq1Builder().formula(r, c, 2.0, std::string("\x05\x02\x00\x03", 4)));
          u.cell = Cell::formulaCell(r, c, 2.0, {5, 2, 3});
      }
      if ((r + c) % 7 == 0 && u.cell.kind != CELL_FORMULA_TEXT)
        attributes.push_back({r, c, recordsAdded(Wq1Builder().attribute(r, c, BORDERS)), Cell::blank(r, c)});
      cells.push_back(u);
    }
  }
  for (int r = 0; r < rows; r += 5)
    attributes.push_back(
        {r, columns, recordsAdded(Wq1Builder().attribute(r, columns, BORDERS)), Cell::blank(r, columns)});
  cells.insert(cells.end(), seconds.begin(), seconds.end());
  cells.insert(cells.end(), attributes.begin(), attributes.end());
  return cells;
}

}  // namespace

// A sheet far larger than the reader's buffers, its records laid out column
// by column, row by row, backwards or in no order: every cell once, row by
// row, the first record of a cell winning, and a cell's attribute word on
// it wherever the word lies.
TEST_F(Qpro, LargeSheetsInAnyOrderAreDeliveredRowByRow) {
  constexpr int COLUMNS = 40, ROWS = 300;
  const std::vector<Unit> units = largeSheet(COLUMNS, ROWS);
  std::set<std::pair<int, int>> attributed;
  for (const Unit& u : units)
    if (u.records[0].opcode == 157) attributed.insert({u.row, u.column});
  enum class Order { BY_COLUMN, BY_ROW, BACKWARDS, SHUFFLED };
  for (Order order : {Order::BY_COLUMN, Order::BY_ROW, Order::BACKWARDS, Order::SHUFFLED}) {
    SCOPED_TRACE(static_cast<int>(order));
    std::vector<Unit> laid = units;
    auto byRow = [](const Unit& a, const Unit& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); };
    if (order == Order::BY_ROW) std::stable_sort(laid.begin(), laid.end(), byRow);
    if (order == Order::BACKWARDS) std::reverse(laid.begin(), laid.end());
    if (order == Order::SHUFFLED) std::shuffle(laid.begin(), laid.end(), std::mt19937(57));
    Wq1Builder b;
    b.range(COLUMNS, ROWS - 1).extents(156, {{0, 0, ROWS - 1}});
    std::map<std::pair<int, int>, Cell> first;
    for (const Unit& u : laid) {
      for (const Record& r : u.records) b.record(r.opcode, r.body);
      first.insert({{u.row, u.column}, u.cell});
    }
    Cells expected;
    for (const auto& [place, cell] : first) expected.push_back(cell);
    Cells cells = read(b.end());
    ASSERT_EQ(cells.size(), expected.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      ASSERT_EQ(cells[i], expected[i]) << i;
      bool bordered = attributed.count({cells[i].row, cells[i].column}) > 0;
      EXPECT_EQ(cells[i].borders[2], bordered ? 1 : 0) << i;
      EXPECT_EQ(cells[i].borders[0], bordered ? 2 : 0) << i;
    }
  }
}

// A disk that fills while the reader keeps its copies of the cells ends
// the read with its code, and no temporary file stays behind.
TEST_F(Qpro, ADiskFillingUnderTheReadersFilesEndsTheRead) {
  Wq1Builder b;
  b.range(20, 199).extents(156, {{0, 0, 199}});
  for (const Unit& u : largeSheet(20, 200))
    for (const Record& r : u.records) b.record(r.opcode, r.body);
  const std::string large = b.end();
  // A small sheet's copies all go out at the end of READ_BEGIN.
  const std::string small = Wq1Builder().range(1, 1).integer(0, 0, 1).label(1, 1, "abc").end();
  struct Case {
    const std::string& sheet;
    int64_t left;
  };
  for (Case c : {Case{large, 0}, Case{large, 100}, Case{large, 4000}, Case{large, 40000}, Case{large, 200000},
                 Case{small, 0}, Case{small, 10}}) {
    SCOPED_TRACE(testing::Message() << c.sheet.size() << " " << c.left);
    int16_t result = 0;
    kern::faults().writeBytesLeft = c.left;
    read(c.sheet, &result);
    kern::clearFaults();
    EXPECT_EQ(result, ERR_DISK_FULL);
    EXPECT_EQ(temporaries(), 0);
  }
}
