#include <cmath>

#include "framework/sheet/values.h"
#include "lotw3_fixture.h"

namespace {

const std::string RETURN = "\x03";
std::string code(std::initializer_list<int> list) { return bytes(list); }

// The formula words of a one-cell sheet whose cell at (row, column) has
// the byte code.
}  // namespace

class Lotw3Formula : public Lotw3 {
 protected:
  // The masks a reader of a Lotus sheet hands over.
  static void masks(CellBlock* b) {
    b->colMask = 255;
    b->rowMask = 8191;
  }
  int invalid() const {
    int n = 0;
    for (const std::string& m : sheetMessages()) n += m == "Error!  At C7 : Invalid formula";
    return n;
  }
  Cell readFormula(const std::string& byteCode, int row = 6, int column = 2, Wk3Builder b = Wk3Builder()) {
    Cells cells = read(b.formula(row, column, ext(1), byteCode).end());
    EXPECT_EQ(cells.size(), 1u);
    return cells.empty() ? Cell{} : cells[0];
  }
  // The byte code the writer gives the words in the cell at (row, column).
  std::string writeFormula(const Words& words, int row = 0, int column = 0) {
    std::string sheet = write({Cell::formulaCell(row, column, 0, words)}, nullptr, masks);
    auto f = only(recordsOf(sheet), 25);
    return f.empty() ? std::string() : f[0].body.substr(14);
  }
};

TEST_F(Lotw3Formula, ReadingReferences) {
  // C7: C6 relative in both, then absolute.
  EXPECT_EQ(readFormula(wk3Cell(3, 5, 2) + RETURN).formula, (Words{1, 0x8000, 0xFFFF, 3}));
  EXPECT_EQ(readFormula(wk3Cell(4, 5, 2) + RETURN).formula, (Words{1, 2, 5, 3}));
  // A reference to sheet 1 row 0 when sheet 0 has 20 rows.
  Wk3Builder stacked;
  stacked.sheetRows(0, {19});
  EXPECT_EQ(readFormula(wk3Cell(0, 0, 0, 1) + RETURN, 0, 0, stacked).formula, (Words{1, 0, 20, 3}));
  // A range: first corner absolute, last corner relative.
  EXPECT_EQ(readFormula(code({2, 0x18}) + wk3Address(0, 0) + wk3Address(7, 3) + RETURN).formula,
            (Words{2, 0, 0, 0x8001, 0xC001, 3}));
}

TEST_F(Lotw3Formula, ReadingOperatorsFunctionsAndConstants) {
  struct Case {
    std::string code;
    Words words;
  };
  const Case cases[] = {
      {code({5, 0x14, 0, 5, 0x14, 0, 0x0F}) + RETURN, {0, 0, 0, 0, 0x4024, 0, 0, 0, 0, 0x4024, 9, 3}},
      {code({5, 0x14, 0, 0x50, 3}) + RETURN, {0, 0, 0, 0, 0x4024, 80, 3, 3}},
      {code({6, 'a', 'b', 0}) + RETURN, {6, 'a' | 'b' << 8, 0, 3}},
      {code({0x26, 0x0E}) + RETURN, {38, 8, 3}},             // -PI
      {code({0x26, 0x1E, 0x26}) + RETURN, {38, 24, 38, 3}},  // operators shift down by 6
      {code({0x26, 0x5B, 3}) + RETURN, {38, 91, 3}},         // DSUM's count is dropped
      {code({9, 1, 2, 3, 4, 0x1F}) + RETURN, {31, 3}},       // an error reference is skipped
  };
  for (const Case& c : cases) EXPECT_EQ(readFormula(c.code).formula, c.words) << testing::PrintToString(c.words);
}

TEST_F(Lotw3Formula, ReadingNames) {
  Wk3Builder named;
  named.namedRange("TOTALS", 0, 0, 3, 1);
  // A name found: its corners, relative to C7.
  EXPECT_EQ(readFormula("\x07TOTALS" + std::string(1, '\0') + RETURN, 6, 2, named).formula,
            (Words{2, 0x80FE, 0xFFFA, 0x80FF, 0xFFFD, 3}));
  // Not found: the name as a string.
  EXPECT_EQ(readFormula("\x08\x01NONE" + std::string(1, '\0') + RETURN, 6, 2, named).formula,
            (Words{6, 'N' | 'O' << 8, 'N' | 'E' << 8, 0, 3}));
  // A file without names: the cell keeps the value the file holds.
  Cell c = readFormula("\x07TOTALS" + std::string(1, '\0') + RETURN);
  EXPECT_EQ(c.kind, CELL_NUMBER);
  EXPECT_TRUE(c.formula.empty());
  EXPECT_EQ(c.value, 1);
}

TEST_F(Lotw3Formula, ReadingWhatDoesNotTranslate) {
  listen();
  // What has no intermediate form (SYD, a database function of four
  // arguments): the cell is the number the file holds, without a message.
  for (const std::string& refused : {code({0x26, 0x26, 0x26, 0x26, 0x78}) + RETURN, code({0x5B, 4}) + RETURN}) {
    Cell c = readFormula(refused);
    EXPECT_EQ(c.kind, CELL_NUMBER);
    EXPECT_TRUE(c.formula.empty());
    EXPECT_EQ(c.value, 1);
  }
  EXPECT_EQ(invalid(), 0);
  // Code that does not read: the number too, and the message.
  for (const std::string& bad : {code({200}) + RETURN, code({1, 0, 0}), code({0x26}), code({6, 'a'})}) {
    sheetMessages().clear();
    Cell c = readFormula(bad);
    EXPECT_EQ(c.kind, CELL_NUMBER);
    EXPECT_TRUE(c.formula.empty());
    EXPECT_EQ(c.value, 1);
    EXPECT_EQ(invalid(), 1);
  }
  // A text result: its string as a label; NA kept as -infinity.
  const std::string text = std::string(7, '\0') + "\xE0\xFF\xFF", na = std::string(7, '\0') + "\xD0\xFF\xFF";
  Cells cells = read(Wk3Builder()
                         .formula(0, 0, text, code({0x26, 0x78}) + RETURN)
                         .formulaString(0, 0, "total")
                         .formula(1, 0, na, code({0x26, 0x78}) + RETURN)
                         .end());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], Cell::label(0, 0, "total"));
  EXPECT_EQ(cells[1], Cell::number(1, 0, -INFINITY));
}

TEST_F(Lotw3Formula, Writing) {
  // B5: the cell below, relative.
  std::string sheet = write({Cell::formulaCell(4, 1, 0, {1, 0x8000, 0xC001, 3})}, nullptr, masks);
  auto f = only(recordsOf(sheet), 25);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].body.size(), 21u);
  EXPECT_EQ(f[0].body.substr(14), code({1, 7, 5, 0, 0, 1, 3}));
  uint8_t half[8];
  double v = 2.5;
  std::memcpy(half, &v, 8);
  Words number = {0};
  for (int i = 0; i < 4; ++i) number.push_back(static_cast<uint16_t>(half[2 * i] | half[2 * i + 1] << 8));
  Words product = number;
  for (uint16_t w : {5, 3, 11, 3}) product.push_back(w);
  const std::string REAL(1, '\0');
  EXPECT_EQ(writeFormula(product), REAL + ext(2.5) + REAL + ext(3) + code({17, 3}));
  std::string sum = writeFormula({2, 0, 0, 0, 9, 80, 1, 3});
  EXPECT_EQ(sum.substr(sum.size() - 3), code({0x50, 1, 3}));
  EXPECT_EQ(writeFormula({1, 300, 0, 3}), code({32, 3}));
  EXPECT_EQ(writeFormula({1, 0, 9000, 3}), code({32, 3}));
  EXPECT_EQ(writeFormula({1, 0, 1, 136, 3}), wk3Cell(4, 1, 0) + code({4, 28, 3}));
  EXPECT_EQ(writeFormula({1, 0, 1, 134, 1, 3}), wk3Cell(4, 1, 0) + REAL + ext(0) + code({21, 4, 3}));
  EXPECT_EQ(writeFormula({1, 0, 1, 1, 0, 2, 135, 2, 3}), wk3Cell(4, 1, 0) + wk3Cell(4, 2, 0) + code({27, 4, 3}));
  EXPECT_EQ(writeFormula({38, 128, 3}), code({32, 3}));  // the five-argument PMT
  EXPECT_EQ(writeFormula({38, 137, 3}), code({32, 3}));  // no WK3 equivalent
  EXPECT_EQ(writeFormula({38, 142, 3}), code({32, 3}));
  // Too long: 300 numbers of 11 bytes.
  Words lengthy;
  for (int i = 0; i < 300; ++i) lengthy.insert(lengthy.end(), number.begin(), number.end());
  lengthy.push_back(3);
  EXPECT_EQ(writeFormula(lengthy), code({32, 3}));
}

TEST_F(Lotw3Formula, IntIsWrittenWithItsWarning) {
  listen();
  EXPECT_EQ(writeFormula({38, 127, 3}, 0, 1), code({38, 34, 3}));
  EXPECT_EQ(sheetMessages(), (std::vector<std::string>{"Warning!  At B1 : Function \"INT\" is handled differently"}));
}

TEST_F(Lotw3Formula, WordsComeBackAsTheyWent) {
  const Words formulas[] = {
      {1, 0x8001, 0xC002, 1, 3, 4, 9, 3},        // relative + absolute
      {2, 0, 0, 0x8002, 0xC005, 80, 1, 3},       // SUM of a range
      {6, 'h' | 'i' << 8, 0, 1, 0, 0, 24, 3},    // "hi"&A1
      {6, 0x99 | 'x' << 8, 0, 74, 3},            // a character of two bytes
      {1, 0, 0, 1, 1, 0, 1, 0, 2, 59, 3},        // IF
      {1, 0, 0, 1, 0, 1, 86, 3},                 // NPV
      {38, 8, 38, 23, 13, 3},                    // -PI^+PI
      {1, 0, 0, 2, 0, 1, 0, 2, 1, 0, 3, 91, 3},  // DSUM
  };
  for (const Words& w : formulas) {
    Cells cells = read(write({Cell::formulaCell(3, 3, 7, w)}, nullptr, masks));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].formula, w) << testing::PrintToString(w);
    EXPECT_EQ(cells[0].value, 7);
  }
}
