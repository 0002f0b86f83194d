// Formulas read: precedence, references, functions and their rewrites,
// and the messages of formulas that do not translate.
#include "framework/sheet/formula.h"
#include "wksms_fixture.h"

namespace {

// Builds token streams for a single formula cell at C3, reads the sheet through the module and
// compares what comes back. Formulas that translate go through formulaOf, which yields their
// words; those that do not go through expectItsValue, which checks that the stored number took
// their place. The expected words are in postfix order: operands first, then the operator or
// function, and a closing 3. Message checks listen first and clear the shared message list.
constexpr uint8_t PLUS = 0, MINUS = 2, TIMES = 4, POWER = 36, OPEN = 16, CLOSE = 18, COMMA = 20;

// The formula of a one-cell sheet whose cell at C3 holds the tokens.
class WksmsFormula : public Wksms {
 protected:
  Words formulaOf(const WmssTokens& t) {
    Cells cells = read(WmssBuilder(9).formula(2, 2, t.end(), 0).build());
    // An empty result makes a wrong cell count fail the caller's comparison instead of indexing a
    // missing cell.
    if (cells.size() != 1) return {};
    return cells[0].formula;
  }
  // A formula that does not translate: the cell is the number it holds.
  void expectItsValue(const WmssTokens& t, const char* what) {
    Cells cells = read(WmssBuilder(9).formula(2, 2, t.end(), 42).build());
    ASSERT_EQ(cells.size(), 1u) << what;
    EXPECT_EQ(cells[0].kind, CELL_NUMBER) << what;
    EXPECT_EQ(cells[0].value, 42) << what;
    EXPECT_TRUE(cells[0].formula.empty()) << what;
  }
  // Offsets are kept in 14 bits beside the flag, so rel(-2) is 0x3FFE with FML_RELATIVE set.
  static uint16_t rel(int offset) { return uint16_t((offset & 0x3FFF) | FML_RELATIVE); }
};

TEST_F(WksmsFormula, PrecedenceAndParentheses) {
  // A1+B1*C1 from C3: cells relative to it.
  WmssTokens t;
  t.cell(0, 0).code(PLUS).cell(0, 1).code(TIMES).cell(0, 2);
  // A reference is 1, column, row. From C3, B1 is one column left and two rows up, hence rel(-1),
  // rel(-2).
  EXPECT_EQ(formulaOf(t), (Words{1, rel(-2), rel(-2), 1, rel(-1), rel(-2), 1, rel(0), rel(-2), 11, 9, 3}));
  WmssTokens p;
  p.code(OPEN).cell(0, 0).code(PLUS).cell(0, 1).code(CLOSE).code(TIMES).cell(0, 2);
  // The parentheses survive as a 4 after the sum they enclose, although postfix order alone would
  // group it correctly.
  EXPECT_EQ(formulaOf(p), (Words{1, rel(-2), rel(-2), 1, rel(-1), rel(-2), 9, 4, 1, rel(0), rel(-2), 11, 3}));
}

TEST_F(WksmsFormula, PowersGroupFromTheLeftAndSignsBindTighter) {
  WmssTokens t;
  t.number(2, "2").code(POWER).number(3, "3").code(POWER).number(2, "2");
  Words w = formulaOf(t);
  // Three constants of five words, two operators and the end make 18. The first 13 at index 10
  // follows two constants; grouping from the right would put a constant there.
  ASSERT_EQ(w.size(), 18u);
  EXPECT_EQ(w[10], 13);
  EXPECT_EQ(w[16], 13);
  WmssTokens neg;
  neg.code(MINUS).cell(0, 0, true, true);
  EXPECT_EQ(formulaOf(neg), (Words{1, 0, 0, 8, 3}));
  WmssTokens plus;
  plus.code(PLUS).cell(4, 4, true, true);
  EXPECT_EQ(formulaOf(plus), (Words{1, 4, 4, 23, 3}));
}

TEST_F(WksmsFormula, FunctionsTakeTheirArguments) {
  WmssTokens sum;
  sum.function(2).code(OPEN).range(0, 0, 1, 1).code(COMMA).number(5, "5").code(CLOSE);
  Words w = formulaOf(sum);
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[0], FML_OP_RANGE);
  // A function with a variable number of arguments is followed by its count, here 2, before the
  // end.
  EXPECT_EQ((Words{w.end() - 3, w.end()}), (Words{80, 2, 3}));
  WmssTokens pi;
  pi.function(70).code(OPEN).code(CLOSE).code(TIMES).number(2, "2");
  Words piw = formulaOf(pi);
  ASSERT_FALSE(piw.empty());
  EXPECT_EQ(piw[0], 38);
}

TEST_F(WksmsFormula, RewritesBridgeTheFunctionSets) {
  // CHOOSE(A1, 10, 20): the index less one.
  WmssTokens choose;
  // clang-format off
  choose.function(20).code(OPEN).cell(0, 0, true, true).code(COMMA).number(10, "10").code(COMMA).number(20, "20").code(CLOSE);
  // clang-format on
  Words c = formulaOf(choose);
  ASSERT_GE(c.size(), 8u);
  EXPECT_EQ((Words{c.begin(), c.begin() + 6}), (Words{1, 0, 0, 5, 1, 10}));
  // The rewrite of the index adds words but no argument: the count stays 3.
  EXPECT_EQ((Words{c.end() - 3, c.end()}), (Words{48, 3, 3}));
  // INDEX(B1:D9, 2, 3): the range, 3-1, 2-1.
  WmssTokens index;
  index.function(36).code(OPEN).range(0, 1, 8, 3).code(COMMA).number(2, "2").code(COMMA).number(3, "3").code(CLOSE);
  Words i = formulaOf(index);
  // Range, constant 3, minus one, constant 2, minus one, then function and end. The column offset
  // goes before the row offset, the reverse of the source order.
  ASSERT_EQ(i.size(), 5u + 5 + 3 + 5 + 3 + 2);
  EXPECT_EQ(i[5 + 5 + 3 + 1 + 3], 0x4000);  // the high word of 2.0 comes second
  EXPECT_EQ((Words{i.end() - 2, i.end()}), (Words{98, 3}));
  // AND(A1) is A1 <> 0.
  WmssTokens andOne;
  andOne.function(10).code(OPEN).cell(0, 0, true, true).code(CLOSE);
  // The comparison with zero is 5, 0, 15, and the 4 wraps it in parentheses.
  EXPECT_EQ(formulaOf(andOne), (Words{1, 0, 0, 5, 0, 15, 4, 3}));
}

struct FailureCase {
  const char* name;
  WmssTokens tokens;
  const char* message;
};

TEST_F(WksmsFormula, FormulasThatDoNotTranslateKeepTheirValueWithAMessage) {
  WmssTokens andRange, pmt4, empty, deep;
  andRange.function(10).code(OPEN).range(0, 0, 1, 1).code(CLOSE);
  // clang-format off
  pmt4.function(72).code(OPEN).number(1, "1").code(COMMA).number(2, "2").code(COMMA).number(3, "3").code(COMMA)
      .number(4, "4").code(CLOSE);
  // clang-format on
  empty.function(2).code(OPEN).code(CLOSE);
  // There is a single operand inside, so the parentheses alone bring on the message.
  for (int k = 0; k < 64; ++k) deep.code(OPEN);
  deep.number(1, "1");
  for (int k = 0; k < 64; ++k) deep.code(CLOSE);
  const FailureCase cases[] = {
      {"AND of a range", andRange, "Error!  At C3 : Range argument not allowed"},
      {"PMT of four", pmt4, "Error!  At C3 : Function \"\" has too few arguments"},
      {"SUM of nothing", empty, "Error!  At C3 : Formula is incomplete"},
      {"64 parentheses", deep, "Error!  At C3 : Formula is too complex"},
  };
  for (const FailureCase& k : cases) {
    listen();
    // Clearing for each case keeps a message of the previous one from satisfying the checks below.
    sheetMessages().clear();
    expectItsValue(k.tokens, k.name);
    ASSERT_FALSE(sheetMessages().empty()) << k.name;
    EXPECT_EQ(sheetMessages().back(), k.message) << k.name;
  }
}

TEST_F(WksmsFormula, FunctionsWithoutEquivalentOrReadDifferentlySaySo) {
  listen();
  sheetMessages().clear();
  WmssTokens weekday, hlookup;
  weekday.function(126).code(OPEN).number(1, "1").code(CLOSE);
  expectItsValue(weekday, "WEEKDAY");
  ASSERT_EQ(sheetMessages().size(), 1u);
  EXPECT_EQ(sheetMessages()[0], "Error!  At C3 : Function \"WEEKDAY\" has no equivalent");
  hlookup.function(32).code(OPEN).number(1, "1").code(COMMA).range(0, 0, 3, 3).code(COMMA).number(2, "2").code(CLOSE);
  Words h = formulaOf(hlookup);
  EXPECT_EQ(h.back(), 3);
  // This function word stands directly before the end, without the argument count that SUM
  // carries. The formula is translated despite the warning.
  EXPECT_EQ(h[h.size() - 2], 90);
  EXPECT_EQ(sheetMessages().back(), "Warning!  At C3 : Function \"HLOOKUP\" may be handled differently");
}

}  // namespace
