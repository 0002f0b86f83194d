// Parsed expressions into the intermediate formula: operators, constants,
// references (relative ones as offsets from the cell), names, 3-D
// references into the stacked sheet, shared formulas and the failures.
#include <cstring>

#include "exl5_harness.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"

namespace {

using Words = B5Words;
constexpr uint16_t R = FML_RELATIVE;

// A negative offset wraps to 16 bits before the flag is set: -2 becomes 0xFFFE. The flag tells the
// word from an absolute row or column.
uint16_t rel(int offset) { return static_cast<uint16_t>(offset) | R; }

// A formula that does not translate keeps its cached number, as a number
// cell of no formula.
::testing::AssertionResult keptItsValue(const B5Cell& c, double value) {
  // The exact comparison of doubles is sound here because the value is only carried through the
  // file and never calculated. All three conditions matter: a formula left on the cell fails even
  // when the number is right.
  if (c.kind == CELL_NUMBER && c.formula.empty() && c.value == value) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << c << " is no number " << value << " of no formula";
}

}  // namespace

// The cell is C3 (row 2, column 2) unless a case says otherwise.
TEST_F(Exl5Test, TokensIntoWords) {
  using namespace b5t;
  struct Case {
    const char* what;
    B5Bytes expression;
    Words words;
  };
  // Word 1 opens a reference as column, row; 2 opens an area as two such pairs; 5 is a small
  // integer, 6 a string and 3 the end. From C3, A1 is two columns and two rows back, hence rel(-2)
  // twice. Strings pack two characters to a word, low byte first, and end in a zero byte: "ab" is
  // 0x6261, 0 and "abc" is 0x6261, 0x0063. A percent becomes a division by 100, and 40000, too
  // large for a signed 16-bit word, becomes a double. Jumps and spaces (token 0x19) leave no
  // words, and a missing argument becomes 0.
  const Case cases[] = {
      {"=A1+B2",
       ref(0, 0, true, true) + ref(1, 1, true, true) + op(0x03),
       {1, rel(-2), rel(-2), 1, rel(-1), rel(-1), 9, 3}},
      {"=$A$1", ref(0, 0), {1, 0, 0, 3}},
      {"=10%", integer(10) + op(0x14), {5, 10, 5, 100, 12, 3}},
      {"=SUM(A1:A9)", area(0, 0, 8, 0) + attrSum(), {2, 0, 0, 0, 8, 80, 1, 3}},
      {"=-2^3", integer(2) + op(0x13) + integer(3) + op(0x07), {5, 2, 8, 5, 3, 13, 3}},
      {"=+(1)", integer(1) + op(0x15) + op(0x12), {5, 1, 4, 23, 3}},
      {"=1&\"ab\"", integer(1) + str("ab") + op(0x08), {5, 1, 6, 0x6261, 0, 24, 3}},
      {"=\"abc\"", str("abc"), {6, 0x6261, 0x0063, 3}},
      {"=1<2 and all comparisons",
       integer(1) + integer(2) + op(0x09) + integer(3) + op(0x0A) + integer(4) + op(0x0B) + integer(5) + op(0x0C) +
           integer(6) + op(0x0D) + integer(7) + op(0x0E),
       {5, 1, 5, 2, 18, 5, 3, 16, 5, 4, 14, 5, 5, 17, 5, 6, 19, 5, 7, 15, 3}},
      {"=1-2*3/4",
       integer(1) + integer(2) + integer(3) + op(0x05) + integer(4) + op(0x06) + op(0x04),
       {5, 1, 5, 2, 5, 3, 11, 5, 4, 12, 10, 3}},
      {"=40000", integer(40000), b5NumberWords(40000) + Words{3}},
      {"=2.5", number(2.5), b5NumberWords(2.5) + Words{3}},
      {"=TRUE", boolean(true), {52, 3}},
      {"=FALSE", boolean(false), {51, 3}},
      {"=#N/A", error(0x2A), {31, 3}},
      {"=#DIV/0!", error(0x07), {32, 3}},
      {"=A1:B2 as a range of two cells", ref(0, 0) + ref(1, 1) + op(0x11), {2, 0, 0, 1, 1, 3}},
      {"=IF(1,2,3) with its jumps",
       integer(1) + B5Bytes{0x19, 0x02, 4, 0} + integer(2) + B5Bytes{0x19, 0x08, 3, 0} + integer(3) +
           B5Bytes{0x19, 0x08, 3, 0} + funcVar(1, 3),
       {5, 1, 5, 2, 5, 3, 59, 3}},
      {"a space before a token", B5Bytes{0x19, 0x40, 0, 1} + integer(1), {5, 1, 3}},
      {"a missing argument", integer(1) + op(0x16) + funcVar(4, 2), {5, 1, 5, 0, 80, 2, 3}},
  };
  // The formula is placed at row 2, column 2, which the rel() offsets above depend on.
  for (const Case& c : cases) EXPECT_EQ(formulaOf(c.expression, 2, 2), c.words) << c.what;
}

TEST_F(Exl5Test, FormulasThatFail) {
  using namespace b5t;
  struct Case {
    const char* what;
    B5Bytes expression;
  };
  // An expression must leave exactly one operand: a lone plus finds none to take, and two integers
  // with no operator leave two. Other cases end before the bytes their token announces, as the
  // string does that claims 10 characters and has one. The rest point to something this workbook
  // lacks: a sheet map, a name or a shared formula.
  const Case cases[] = {
      {"empty", {}},
      {"a table", B5Bytes{0x02, 0, 0, 0, 0}},
      {"an intersection", ref(0, 0) + ref(1, 1) + op(0x0F)},
      {"a union", ref(0, 0) + ref(1, 1) + op(0x10)},
      {"a range of a range", area(0, 0, 1, 1) + ref(2, 2) + op(0x11)},
      {"a reference error", B5Bytes{0x2A, 0, 0, 0}},
      {"an unknown token", B5Bytes{0x30}},
      {"an operator without operands", op(0x03)},
      {"two operands left", integer(1) + integer(2)},
      {"a string cut short", B5Bytes{0x17, 10, 'a'}},
      {"a number cut short", B5Bytes{0x1F, 0, 0}},
      {"a tAttr without its option", B5Bytes{0x19}},
      {"a CHOOSE jump table past the end", integer(1) + B5Bytes{0x19, 0x04, 200, 0}},
      {"an unknown tAttr", integer(1) + B5Bytes{0x19, 0x80, 0, 0}},
      {"a 3-D reference without a map", ref3d(0, 0, 0)},
      {"a 3-D reference to another workbook", B5Bytes{0x3A, 1, 0} + B5Bytes(12, 0) + B5Bytes{0, 0, 0}},
      {"a 3-D reference cut short", B5Bytes{0x3A, 0xFF, 0xFF, 0, 0}},
      {"a name that is not there", name(1)},
      {"a shared formula of another cell", exp(0, 0)},
  };
  for (const Case& c : cases) {
    B5Book book;
    // The cached 7.0 is what has to survive. Each case builds a book of its own, so no record of
    // one case can help or spoil the next.
    book.sheet().records = {b5Formula(2, 2, c.expression, 7.0)};
    std::vector<B5Cell> cells = read(book);
    ASSERT_EQ(cells.size(), 1u) << c.what;
    EXPECT_TRUE(keptItsValue(cells[0], 7.0)) << c.what;
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(Exl5Test, AnArrayConstantFailsWithItsWarning) {
  B5Book book;
  // Unlike the failures above, token 0x20 also sends a message. Row 0, column 1 is named in it as
  // B1.
  book.sheet().records = {b5Formula(0, 1, B5Bytes{0x20, 0, 0, 0, 0, 0, 0, 0}, 1.0)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(keptItsValue(cells[0], 1.0));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Error!  At B1 : Array formula cannot be translated");
}

// A formula's words stop one short of the field: its end has room.
TEST_F(Exl5Test, AFormulaTooLongForTheFieldFails) {
  // Each round adds three words, 5, 1 and 9, so 700 rounds need 2 + 2100 + 1 = 2103 words. The
  // cached 701 is the true sum, one and 700 more.
  B5Bytes expression = b5t::integer(1);
  for (int i = 0; i < 700; ++i) expression = expression + b5t::integer(1) + b5t::op(0x03);
  B5Book book;
  book.sheet().records = {b5Formula(0, 0, expression, 701)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(keptItsValue(cells[0], 701));
  // With 600 rounds the formula has 1803 words and still fits, so the two halves of the test
  // bracket the limit without naming it.
  B5Bytes fits = b5t::integer(1);
  for (int i = 0; i < 600; ++i) fits = fits + b5t::integer(1) + b5t::op(0x03);
  EXPECT_EQ(formulaOf(fits).size(), 2u + 600 * 3 + 1);
}

// Rows of every sheet are rows of the stacked sheet: a 3-D reference adds
// its sheet's offset, the sheets before it each taking their rows and one.
TEST_F(Exl5Test, ThreeDReferencesIntoTheStackedSheet) {
  using namespace b5t;
  B5Book book;
  // The lower-case "third" must find the sheet "Third", so names match without regard to case.
  // "Nowhere" matches no sheet, and the last entry, with no name and type 2, stands for the sheet
  // that holds the map.
  std::vector<B5Bytes> map = {b5ExternCount(4), b5ExternSheet("First"), b5ExternSheet("third"),
                              b5ExternSheet("Nowhere"), b5Record(0x0017, B5Data().u8(0).u8(2))};
  book.sheet("First").records = map;
  book.sheets[0].records.insert(book.sheets[0].records.end(),
                                {b5Dimensions(10, 1), b5Formula(0, 0, ref3d(1, 2, 3)), b5Number(9, 0, 1)});
  // First declares 10 rows and Second 5, so Third starts at (10 + 1) + (5 + 1) = 17.
  book.sheet("Second").records = {b5Dimensions(5, 1), b5Number(4, 0, 2)};
  book.sheet("Third").records = map;
  // The row 0x8001 in the last formula is row 1 with the relative bit set. The formula stands in
  // stacked row 5 + 17 = 22 and its target in 1 + 17 = 18, so the offset is -4, while the column
  // stays absolute.
  book.sheets[2].records.insert(
      book.sheets[2].records.end(),
      {b5Formula(0, 0, ref3d(0, 1, 1)), b5Formula(1, 0, area3d(1, 0, 0, 1, 1)), b5Formula(2, 0, ref3d(2, 0, 0), 5.5),
       b5Formula(3, 0, ref3d(3, 0, 0)), b5Formula(4, 0, ref3d(9, 0, 0), 7.5), b5Formula(5, 0, ref3d(3, 0x8001, 0))});
  std::vector<B5Cell> cells = read(book);
  // Two cells come from First, one from Second and six from Third, so cells[3] is the first one of
  // Third.
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[0].formula, (Words{1, 3, 2 + 17, 3}));  // the third sheet starts at row 17
  EXPECT_EQ(cells[3].row, 17);
  EXPECT_EQ(cells[3].formula, (Words{1, 1, 1, 3}));
  EXPECT_EQ(cells[4].formula, (Words{2, 0, 17, 1, 18, 3}));
  EXPECT_TRUE(keptItsValue(cells[5], 5.5));                         // no sheet of that name
  EXPECT_EQ(cells[6].formula, (Words{1, 0, 17, 3}));                // the sheet the map stands in
  EXPECT_TRUE(keptItsValue(cells[7], 7.5));                         // past the map
  EXPECT_EQ(cells[8].formula, (Words{1, 0, rel(1 + 17 - 22), 3}));  // relative: from the cell
}

TEST_F(Exl5Test, TheGlobalsMapServesASheetWithoutItsOwn) {
  B5Book book;
  book.globals.push_back(b5ExternCount(1));
  book.globals.push_back(b5ExternSheet("Two"));
  // One declares 3 rows, so Two starts at stacked row 3 + 1 = 4, the row expected below. The index
  // 0 is looked up in the globals because the sheet brings no map.
  book.sheet("One").records = {b5Dimensions(3, 1), b5Formula(0, 0, b5t::ref3d(0, 0, 0))};
  book.sheet("Two").records = {b5Number(0, 0, 1)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].formula, (Words{1, 0, 4, 3}));
}

TEST_F(Exl5Test, NamesExpandToTheirReferences) {
  using namespace b5t;
  B5Book book;
  // name(n) counts these records from 1 in the order they are pushed, and the built-in name takes
  // a number like the others.
  book.globals.push_back(b5Name("Rate", ref(4, 1)));
  book.globals.push_back(b5Name("Block", ref(0, 0) + ref(2, 3) + op(0x11)));
  book.globals.push_back(b5BuiltinName(6, area(0, 0, 9, 9)));
  // This name holds a sum, not a reference, so a formula using it keeps its cached number. It is
  // the only one of the five that sends a message.
  book.globals.push_back(b5Name("Sum", integer(1) + integer(2) + op(0x03)));
  book.globals.push_back(b5Name("Wrapped", B5Bytes{0x29, 7, 0} + ref(1, 1)));
  book.sheet().records = {
      b5Formula(0, 0, name(1) + integer(2) + op(0x05)),
      b5Formula(1, 0, name(2) + attrSum()),
      b5Formula(2, 0, name(3) + funcVar(4, 1)),
      b5Formula(3, 0, name(4), 12.5),
      b5Formula(4, 0, name(5)),
  };
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0].formula, (Words{1, 1, 4, 5, 2, 11, 3}));
  EXPECT_EQ(cells[1].formula, (Words{2, 0, 0, 3, 2, 80, 1, 3}));
  EXPECT_EQ(cells[2].formula, (Words{2, 0, 0, 9, 9, 80, 1, 3}));
  EXPECT_TRUE(keptItsValue(cells[3], 12.5));
  EXPECT_EQ(cells[4].formula, (Words{1, 1, 1, 3}));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Error!  At A4 : Name \"Sum\" cannot be translated");
}

TEST_F(Exl5Test, SharedFormulas) {
  using namespace b5t;
  B5Bytes shared = refN(0, -1) + integer(1) + op(0x03);  // =A1+1 in B1, =A2+1 in B2 ...
  B5Book book;
  // Each of the four cells points to the base cell B1, and the shared record comes directly after
  // that cell's own formula.
  book.sheet().records = {b5Dimensions(4, 2),
                          b5Formula(0, 1, exp(0, 1), 1),
                          b5SharedFormula(0, 3, 1, 1, shared),
                          b5Formula(1, 1, exp(0, 1), 2),
                          b5Formula(2, 1, exp(0, 1), 3),
                          b5Formula(3, 1, exp(0, 1), 4)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 4u);
  for (const B5Cell& c : cells) {
    // The words are the same in all four rows because they hold offsets: column byte 0xFF for one
    // to the left, and row offset 0.
    EXPECT_EQ(c.formula, (Words{1, 0x80FF, rel(0), 5, 1, 9, 3})) << c;  // the column byte -1 as an offset
    // Each cell has its own cached value, 1 to 4, though the expression is shared.
    EXPECT_EQ(c.value, c.row + 1);
  }
}

TEST_F(Exl5Test, ASharedBaseWithoutItsSharedFormulaFails) {
  using namespace b5t;
  B5Book book;
  // Both formulas point to themselves as base, but the first is followed by an ARRAY record and
  // the second by an ordinary number. The reader must not swallow that number while looking for
  // the shared formula.
  book.sheet().records = {b5Formula(0, 0, exp(0, 0), 1), b5Record(0x0221, B5Bytes(14, 0)),  // ARRAY
                          b5Formula(1, 0, exp(1, 0), 2), b5Number(2, 0, 3)};
  std::vector<B5Cell> cells = read(book);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_TRUE(keptItsValue(cells[0], 1));  // an array formula
  EXPECT_TRUE(keptItsValue(cells[1], 2));
  EXPECT_EQ(cells[2].kind, CELL_NUMBER);  // the record after a missing SHRFMLA is a cell still
}
