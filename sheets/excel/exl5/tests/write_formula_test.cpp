// The writer's formulas: the intermediate words as BIFF5 tokens, the
// functions whose arguments are rewritten, what does not translate, and
// the formulas of real workbooks coming back through the reader as they
// went.
#include <filesystem>

#include "exl5_harness.h"
#include "framework/sheet/driver.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "tests/support/messages.h"

namespace {

// Number of the BIFF record that carries a cell's formula; formulaRecord() picks the writer's
// output by it.
constexpr uint16_t FORMULA = 0x0006;

// An integer operand is its opcode and one 16-bit word. The cast keeps a negative in two's
// complement, so i(-5) hands over 0xFFFB, and the writer has to read the word as signed to arrive
// at -5.
B5Words i(int v) { return {FML_OP_INTEGER, static_cast<uint16_t>(v)}; }
// Wraps one bare word. The tests use it for operators, for functions given by number such as
// op(35), and for the argument count that follows functions such as SUM, so op(3) after a function
// is a count and not an opcode.
B5Words op(uint16_t w) { return {w}; }
// Column comes before row here, while the token has the row first. A word with the top bit set is
// an offset from the formula's own cell: 0x8000 is the same column, 0xFFFF the row before.
B5Words cell(uint16_t column, uint16_t row) { return {FML_OP_CELL, column, row}; }
// Packs a text as the intermediate form holds it: the opcode, then the characters two to a word,
// ended by at least one zero byte.
B5Words str(const std::string& s) {
  B5Words w = {FML_OP_STRING};
  // Adds one zero to an odd length and two to an even one, so the text stays zero-terminated and
  // fills whole words: "abc" becomes 4 bytes, "" becomes 2. Padding only odd lengths would leave
  // even texts without an end.
  std::string padded = s + std::string(2 - s.size() % 2, '\0');
  // The first character goes into the low byte: "ab" gives 0x6261. The casts to uint8_t keep a
  // character above 0x7F from being sign-extended over its neighbour.
  for (size_t k = 0; k < padded.size(); k += 2)
    w.push_back(static_cast<uint16_t>(static_cast<uint8_t>(padded[k]) | static_cast<uint8_t>(padded[k + 1]) << 8));
  return w;
}
// Closes a word list with the end opcode. Lists that a test leaves without it are cut short on
// purpose.
B5Words end(B5Words w) { return w + op(FML_OP_END); }

// Number token: eight bytes of double. The tests expect it for whatever does not go out as an
// integer token, such as fractions, negatives and 40000.
B5Bytes num(double v) { return B5Data().u8(0x1F).f64(v); }
// Integer token: a 16-bit value with no sign, three bytes in all.
B5Bytes in(int v) { return B5Data().u8(0x1E).u16(v); }
// Token for a function with a fixed number of arguments; it holds no count, so Excel takes the
// arguments by the function's own definition.
B5Bytes fn(int number) { return B5Data().u8(0x21).u16(number); }
// Token for a function with a variable number of arguments: the count byte stands before the
// function number. The value class differs only in the token byte, 0x42 for 0x22, and the expected
// bytes tell the two apart, as for INDEX and INDIRECT.
B5Bytes fnv(int args, int number, bool valueClass = false) {
  return B5Data().u8(valueClass ? 0x42 : 0x22).u8(args).u16(number);
}
// Raw token bytes, mostly one-byte operators. They follow their operands, since tokens stand in
// postfix order.
B5Bytes t(std::initializer_list<uint8_t> bytes) { return B5Bytes(bytes); }
B5Bytes text(const std::string& s) { return B5Data().u8(0x17).text8(s); }

// The error token with the code of #VALUE!. It is expected both for the ERR opcode and for a
// formula that cannot be translated, so the tokens alone do not tell these two apart.
const B5Bytes VALUE_ERROR = {0x1C, 0x0F};
// Appended right after an operand, this adds 1 to it in postfix order. Expected where the words
// count a position from 0 and Excel counts from 1.
const B5Bytes PLUS_ONE = in(1) + t({0x03});
// The counterpart for a result: FIND's answer is brought back to counting from 0.
const B5Bytes MINUS_ONE = in(1) + t({0x04});

}  // namespace

// Fixture that drives the writer with hand-made words and looks at the bytes that come out.
// formulaRecord() writes a book of one cell and fetches its FORMULA record, tokens() cuts the
// expression out of that record, and the tests compare it byte for byte with an expected sequence
// built from the helpers above.
class Exl5Formula : public Exl5Test {
 protected:
  // The FORMULA record the writer makes of the words in a cell (row 10,
  // column 3 unless given), of the logic given (Excel's unless a test says
  // otherwise: the words as the Excel readers hand them over).
  B5Record formulaRecord(const B5Words& words, int row = 10, int column = 3, int16_t extra = 0) {
    B5Cell c = b5FormulaCell(row, column, words);
    // Passed on with the cell; the ADDRESS case uses it to hand over the argument count, which the
    // words do not hold.
    c.extra = extra;
    c.logic = logic_;
    B5Written w = write({c});
    std::vector<B5Record> r = w.records(FORMULA, 1);
    // With no FORMULA record the result is empty instead of an out-of-range access; tokens() then
    // returns nothing and the comparison in the test fails.
    return r.empty() ? B5Record{} : r[0];
  }
  // The record starts with 22 fixed bytes, the last two of them the length of the expression. A
  // shorter record yields no tokens, which none of the expected sequences equals.
  B5Bytes tokens(const B5Words& words, int row = 10, int column = 3, int16_t extra = 0) {
    B5Record r = formulaRecord(words, row, column, extra);
    if (r.data.size() < 22) return {};
    // The stated length must match the bytes that are there, so each comparison checks the length
    // field too. It is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(le16(r.data.data() + 20), r.data.size() - 22);
    return B5Bytes(r.data.begin() + 22, r.data.end());
  }
  // Read at each formulaRecord() call, so a test can change it between formulas. GoogleTest makes
  // a new fixture for each test, so a change does not carry over to the next one.
  int16_t logic_ = SS_LOGIC_EXCEL;
};

TEST_F(Exl5Formula, OperandsAndOperators) {
  struct Case {
    B5Words words;
    B5Bytes tokens;
  };
  // The value picks the token: 7 given as a double still becomes an integer token, while -3 and
  // 40000 stay doubles, although 40000 would fit 16 unsigned bits. Relative references are
  // resolved against row 10, column 3: offset -1 gives row 9, and the range's end at +2 and +1
  // gives row 12, column 4. 0xC000 in the row word marks row and column as relative.
  const Case cases[] = {
      {end(i(1) + i(2) + op(FML_OP_ADD)), in(1) + in(2) + t({0x03})},
      {end(b5NumberWords(7)), in(7)},
      {end(b5NumberWords(7.5)), num(7.5)},
      {end(b5NumberWords(-3)), num(-3)},
      {end(b5NumberWords(40000)), num(40000)},
      {end(i(-5)), num(-5)},
      {end(i(32767)), in(32767)},
      {end(str("abc")), text("abc")},
      {end(str("")), text("")},
      {end(op(FML_OP_TRUE)), t({0x1D, 1})},
      {end(op(FML_OP_FALSE)), t({0x1D, 0})},
      {end(i(2) + op(FML_OP_NEGATE) + op(FML_OP_PAREN)), in(2) + t({0x13, 0x15})},
      {end(i(2) + op(FML_OP_PLUS)), in(2) + t({0x12})},
      {end(i(2) + i(3) + op(FML_OP_POWER) + i(4) + op(FML_OP_CONCAT)), in(2) + in(3) + t({0x07}) + in(4) + t({0x08})},
      {end(i(1) + i(2) + op(FML_OP_LESS_EQUAL)), in(1) + in(2) + t({0x0A})},
      {end(i(1) + i(2) + op(FML_OP_NOT_EQUAL)), in(1) + in(2) + t({0x0E})},
      // In the cell at row 10, column 3: the row before, this column, both
      // relative; the absolute cell B2.
      {end(cell(0x8000, 0xFFFF)), B5Data().u8(0x44).u16(9 | 0xC000).u8(3)},
      {end(cell(1, 1)), B5Data().u8(0x44).u16(1).u8(1)},
      {end({FML_OP_RANGE, 0, 0, 0x8001, 0x8002}), B5Data().u8(0x25).u16(0).u16(12 | 0xC000).u8(0).u8(4)},
      {end(op(FML_OP_ERR)), VALUE_ERROR},
      {end(op(FML_OP_NA)), fn(10)},
  };
  // EXPECT lets the rest of the table run after a mismatch; the printed words show which case
  // failed.
  for (const Case& c : cases) EXPECT_EQ(tokens(c.words), c.tokens) << ::testing::PrintToString(c.words);
  // Two integer tokens of 3 bytes and one operator make 7, and with the 22 fixed bytes 29: nothing
  // may follow the expression.
  B5Record onePlusTwo = formulaRecord(end(i(1) + i(2) + op(FML_OP_ADD)));
  EXPECT_EQ(onePlusTwo.data.size(), 29u);
}

// Excel shows a formula as its tokens stand, with parentheses only where
// a parentheses token is: one goes round each operand that binds less
// tightly than what is applied to it.
TEST_F(Exl5Formula, ParenthesesWhereExcelNeedsThem) {
  struct Case {
    B5Words words;
    B5Bytes tokens;
  };
  // The parentheses token. It comes after the expression it encloses and does not change the
  // value, only how Excel shows the formula.
  const B5Bytes P = {0x15};
  // At equal strength only the right operand needs parentheses: 1-(2-3) gets them, (1-2)-3 does
  // not. Negation binds tighter than power in Excel, so -(1^2) needs them and (-1)^2 is written
  // without. Operands that a rewrite moves follow the same rule: 1+2 as PMT's principal is
  // enclosed before the negation is added.
  const Case cases[] = {
      {end(i(1) + i(2) + op(FML_OP_ADD) + i(3) + op(FML_OP_MULTIPLY)),
       in(1) + in(2) + t({0x03}) + P + in(3) + t({0x05})},
      {end(i(1) + i(2) + i(3) + op(FML_OP_MULTIPLY) + op(FML_OP_ADD)), in(1) + in(2) + in(3) + t({0x05, 0x03})},
      {end(i(1) + i(2) + i(3) + op(FML_OP_SUBTRACT) + op(FML_OP_SUBTRACT)),
       in(1) + in(2) + in(3) + t({0x04}) + P + t({0x04})},
      {end(i(1) + i(2) + op(FML_OP_SUBTRACT) + i(3) + op(FML_OP_SUBTRACT)),
       in(1) + in(2) + t({0x04}) + in(3) + t({0x04})},
      {end(i(1) + i(2) + op(FML_OP_POWER) + op(FML_OP_NEGATE)), in(1) + in(2) + t({0x07}) + P + t({0x13})},
      {end(i(1) + op(FML_OP_NEGATE) + i(2) + op(FML_OP_POWER)), in(1) + t({0x13}) + in(2) + t({0x07})},
      {end(i(1) + i(2) + op(FML_OP_LESS) + str("a") + op(FML_OP_CONCAT)),
       in(1) + in(2) + t({0x09}) + P + text("a") + t({0x08})},
      // An explicit parenthesis is kept, and none is added to it.
      {end(i(1) + i(2) + op(FML_OP_ADD) + op(FML_OP_PAREN) + i(3) + op(FML_OP_MULTIPLY)),
       in(1) + in(2) + t({0x03}) + P + in(3) + t({0x05})},
      // What the rewrites add binds as tightly as it should.
      {end(i(1) + i(2) + op(FML_OP_ADD) + op(139)),
       in(1) + in(2) + t({0x03}) + P + fn(19) + t({0x05}) + in(180) + t({0x06})},
      {end(i(1) + i(2) + op(FML_OP_ADD) + i(1) + i(12) + op(56)),
       in(1) + in(12) + in(1) + in(2) + t({0x03}) + P + t({0x13}) + fnv(3, 59)},
      {end(str("abc") + i(1) + i(2) + op(FML_OP_LESS) + i(2) + op(73)),
       text("abc") + in(1) + in(2) + t({0x09}) + P + PLUS_ONE + in(2) + fn(31)},
      {end(str("b") + str("abc") + i(0) + op(FML_OP_FIND) + i(2) + op(FML_OP_MULTIPLY)),
       text("b") + text("abc") + in(0) + PLUS_ONE + fnv(3, 124) + MINUS_ONE + P + in(2) + t({0x05})},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.words), c.tokens) << ::testing::PrintToString(c.words);
}

TEST_F(Exl5Formula, FunctionsAndTheirArguments) {
  struct Case {
    B5Words words;
    B5Bytes tokens;
  };
  // A1:B5 in absolute terms. The words give column, row, column, row; the token gives both rows
  // and then both columns, so 0, 0, 1, 4 becomes 0, 4, 0, 1.
  B5Words range = {FML_OP_RANGE, 0, 0, 1, 4};
  B5Bytes rangeTokens = B5Data().u8(0x25).u16(0).u16(4).u8(0).u8(1);
  // A count word after functions such as SUM or CHOOSE covers the arguments, the index included:
  // CHOOSE with 10 and 20 has count 3. Where a rewrite has to add 1 or negate, an opposite
  // operation already in the words is taken out instead: 2-1 as index becomes 2, and -5 as
  // principal becomes 5. INDEX shows reordering and shifting together: column 1, row 2 goes out as
  // 2+1, 1+1.
  const Case cases[] = {
      {end(op(FML_OP_NOW)), fn(74)},
      {end(i(4) + op(35)), in(4) + fn(20)},                                // SQRT
      {end(i(7) + i(3) + op(47)), in(7) + in(3) + fn(39)},                 // MOD
      {end(i(1) + i(2) + i(3) + op(54)), in(1) + in(2) + in(3) + fn(65)},  // DATE
      {end(range + op(FML_OP_SUM) + op(1)), rangeTokens + fnv(1, 4)},
      {end(i(1) + i(2) + i(3) + op(FML_OP_MAX) + op(3)), in(1) + in(2) + in(3) + fnv(3, 7)},
      {end(range + op(FML_OP_COUNT) + op(1)), rangeTokens + fnv(1, 169)},  // COUNTA
      {end(i(1) + range + i(0) + op(FML_OP_MATCH)), in(1) + rangeTokens + in(0) + fnv(3, 64)},
      {end(i(1) + op(FML_OP_NOT)), in(1) + fn(38)},
      {end(i(1) + i(0) + op(FML_OP_AND)), in(1) + in(0) + fnv(2, 36)},
      // Three AND after four operands: one AND of four.
      {end(i(1) + i(2) + i(3) + i(4) + op(FML_OP_AND) + op(FML_OP_AND) + op(FML_OP_AND)),
       in(1) + in(2) + in(3) + in(4) + fnv(4, 36)},
      {end(i(2) + op(FML_OP_INT)), in(2) + fnv(1, 197)},  // TRUNC
      {end(i(1) + i(2) + i(3) + op(FML_OP_IF)), in(1) + in(2) + in(3) + fnv(3, 1)},
      {end(i(1) + i(0) + op(FML_OP_LEFT)), in(1) + in(0) + fnv(2, 115)},
      // CHOOSE counts from 1: "- 1" goes, else "+ 1" comes.
      {end(i(2) + i(1) + op(FML_OP_SUBTRACT) + i(10) + i(20) + op(FML_OP_CHOOSE) + op(3)),
       in(2) + in(10) + in(20) + fnv(3, 100)},
      {end(cell(0, 0) + i(10) + op(FML_OP_CHOOSE) + op(2)),
       B5Data().u8(0x44).u16(0).u8(0).raw(PLUS_ONE) + in(10) + fnv(2, 100)},
      // PMT (principal, interest, term): PMT(rate, periods, -principal).
      {end(i(5) + op(FML_OP_NEGATE) + i(1) + i(12) + op(56)), in(1) + in(12) + in(5) + fnv(3, 59)},
      {end(i(5) + i(1) + i(12) + op(57)), in(1) + in(12) + in(5) + t({0x13}) + fnv(3, 56)},
      // MID's start and VLOOKUP's column from 0.
      {end(str("abc") + i(1) + i(2) + op(73)), text("abc") + in(1) + PLUS_ONE + in(2) + fn(31)},
      {end(i(1) + range + i(1) + op(85)), in(1) + rangeTokens + in(1) + PLUS_ONE + fnv(3, 102)},
      {end(i(1) + range + i(2) + i(1) + op(FML_OP_SUBTRACT) + op(90)), in(1) + rangeTokens + in(2) + fnv(3, 101)},
      // INDEX(range, column, row) from 0: INDEX(range, row + 1, column + 1).
      {end(range + i(1) + i(2) + op(FML_OP_INDEX)),
       rangeTokens + in(2) + PLUS_ONE + in(1) + PLUS_ONE + fnv(3, 29, true)},
      {end(range + i(1) + op(FML_OP_IRR)), in(1) + rangeTokens + fnv(2, 62)},
      // The database functions: a field named or in a cell stays.
      {end(range + str("Price") + range + op(91)), rangeTokens + text("Price") + rangeTokens + fn(41)},
      {end(range + cell(0, 0) + range + op(94)),
       rangeTokens + B5Data().u8(0x44).u16(0).u8(0).bytes + rangeTokens + fn(43)},
      {end(range + i(1) + range + op(95)), rangeTokens + in(1) + PLUS_ONE + rangeTokens + fn(44)},
      {end(str("abc") + i(0) + i(1) + str("x") + op(FML_OP_REPLACE)),
       text("abc") + in(0) + PLUS_ONE + in(1) + text("x") + fn(119)},
      // RATE (future, present, term): RATE(term, 0, -present, future).
      {end(i(9) + i(8) + i(7) + op(116)), in(7) + in(0) + in(8) + t({0x13}) + in(9) + fnv(4, 60)},
      // TERM (payment, interest, future): NPER(interest, -payment, 0, future).
      {end(i(9) + i(8) + i(7) + op(117)), in(8) + in(9) + t({0x13}) + in(0) + in(7) + fnv(4, 58)},
      // CTERM (interest, future, present): NPER(interest, 0, -present, future).
      {end(i(9) + i(8) + i(7) + op(118)), in(9) + in(0) + in(7) + t({0x13}) + in(8) + fnv(4, 58)},
      {end(i(1) + i(2) + i(3) + i(4) + i(5) + op(FML_OP_PMT_FULL)), in(1) + in(2) + in(3) + in(4) + in(5) + fnv(5, 59)},
      {end(i(1) + i(2) + i(3) + i(4) + i(5) + op(FML_OP_NPER_FULL)),
       in(1) + in(2) + in(3) + in(4) + in(5) + fnv(5, 58)},
      {end(i(1) + i(2) + i(3) + i(4) + i(5) + i(6) + op(FML_OP_RATE_FULL)),
       in(1) + in(2) + in(3) + in(4) + in(5) + in(6) + fnv(6, 60)},
      {end(i(90) + op(139)), in(90) + fn(19) + t({0x05}) + in(180) + t({0x06})},
      {end(i(1) + op(140)), in(1) + in(180) + t({0x05}) + fn(19) + t({0x06})},
      {end(str("a") + op(FML_OP_CELLPOINTER)), text("a") + fnv(1, 125, true)},
      {end(str("a") + op(FML_OP_INDIRECT)), text("a") + fnv(1, 148, true)},
      {end(i(1) + i(1) + range + op(FML_OP_LOOKUP)), in(1) + in(1) + rangeTokens + fnv(3, 28)},
      // FIND counts from 0: its start + 1, its answer - 1, unless the
      // formula adds the 1 back.
      {end(str("b") + str("abc") + i(0) + op(FML_OP_FIND)),
       text("b") + text("abc") + in(0) + PLUS_ONE + fnv(3, 124) + MINUS_ONE},
      {end(str("b") + str("abc") + i(0) + op(FML_OP_FIND) + i(1) + op(FML_OP_ADD)),
       text("b") + text("abc") + in(0) + PLUS_ONE + fnv(3, 124)},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.words), c.tokens) << ::testing::PrintToString(c.words);
  // ADDRESS takes the count its reader gave.
  EXPECT_EQ(tokens(end(i(1) + i(2) + i(1) + op(FML_OP_ADDRESS)), 10, 3, 3), in(1) + in(2) + in(1) + fnv(3, 219, true));
}

// 1-2-3's comparisons and logical functions give numbers, Excel's logical
// values: where a formula of the Lotus family uses one as a number, or it
// is the cell's value, Excel gets N() of it; arithmetic takes logical
// values as numbers, an IF's condition and AND's arguments are logic.
TEST_F(Exl5Formula, LogicOfTheLotusFamilyStaysNumbers) {
  // Has to be set before the first tokens() call, since the cell takes the logic from here when it
  // is built.
  logic_ = SS_LOGIC_NUMBERS;
  struct Case {
    const char* what;
    B5Words words;
    B5Bytes tokens;
  };
  // Both references are absolute, so the formula's own position does not affect the expected
  // tokens.
  const B5Words a1 = cell(0, 0), b1 = cell(1, 0), eq = a1 + b1 + op(FML_OP_EQUAL);
  const B5Bytes A1 = B5Data().u8(0x44).u16(0).u8(0), B1 = B5Data().u8(0x44).u16(0).u8(1);
  // Function 131 is N(), which turns a logical value into a number. It takes one argument and
  // stands after it.
  const B5Bytes EQ = A1 + B1 + t({0x0B}), N = fn(131), P = {0x15};
  // Whether N() comes depends on who uses the logical value. Multiplication and negation convert
  // it themselves; a comparison, SUM, an IF's result or the cell itself does not. Unary plus
  // leaves it logical, hence N() after it. In (A1=B1)=1 the parentheses token goes, because the
  // call to N() encloses the comparison already.
  const Case cases[] = {
      {"+A1=B1", end(eq), EQ + N},
      {"+A1<2", end(a1 + i(2) + op(FML_OP_LESS)), A1 + in(2) + t({0x09}) + N},
      {"(A1=B1)*5", end(eq + op(FML_OP_PAREN) + i(5) + op(FML_OP_MULTIPLY)), EQ + P + in(5) + t({0x05})},
      {"-(A1=B1)", end(eq + op(FML_OP_PAREN) + op(FML_OP_NEGATE)), EQ + P + t({0x13})},
      {"+(A1=B1)", end(eq + op(FML_OP_PAREN) + op(FML_OP_PLUS)), EQ + P + t({0x12}) + N},
      {"@IF(A1=B1,1,2)", end(eq + i(1) + i(2) + op(FML_OP_IF)), EQ + in(1) + in(2) + fnv(3, 1)},
      {"@IF(1,A1=B1,2)", end(i(1) + eq + i(2) + op(FML_OP_IF)), in(1) + EQ + N + in(2) + fnv(3, 1)},
      {"@SUM(A1=B1)", end(eq + op(FML_OP_SUM) + op(1)), EQ + N + fnv(1, 4)},
      {"@CHOOSE(A1=B1,7,8)", end(eq + i(7) + i(8) + op(FML_OP_CHOOSE) + op(3)),
       EQ + N + PLUS_ONE + in(7) + in(8) + fnv(3, 100)},
      {"+A1=B1#AND#A1", end(eq + a1 + op(FML_OP_AND)), EQ + A1 + fnv(2, 36) + N},
      {"#NOT#A1=B1", end(eq + op(FML_OP_NOT)), EQ + fn(38) + N},
      {"(A1=B1)=1", end(eq + op(FML_OP_PAREN) + i(1) + op(FML_OP_EQUAL)), EQ + N + in(1) + t({0x0B}) + N},
      {"+A1=B1=A1", end(eq + a1 + op(FML_OP_EQUAL)), EQ + N + A1 + t({0x0B}) + N},
      {"@TRUE", end(op(FML_OP_TRUE)), t({0x1D, 1}) + N},
      {"@FALSE+2", end(op(FML_OP_FALSE) + i(2) + op(FML_OP_ADD)), t({0x1D, 0}) + in(2) + t({0x03})},
      {"@ISNUMBER(1)", end(i(1) + op(FML_OP_ISNUMBER)), in(1) + fn(190) + N},
      {"Works' AND(A1<1,1)", end(a1 + i(1) + op(FML_OP_LESS) + i(1) + op(FML_OP_AND_LIST) + op(2)),
       A1 + in(1) + t({0x09}) + in(1) + fnv(2, 36) + N},
      {"no logic", end(a1 + i(1) + op(FML_OP_ADD)), A1 + in(1) + t({0x03})},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.words, 0, 0), c.tokens) << c.what;
  // Excel's own logic stays as it is.
  logic_ = SS_LOGIC_EXCEL;
  // The same words without any N(): the conversion hangs on the cell's logic and not on the
  // opcodes.
  EXPECT_EQ(tokens(end(eq), 0, 0), EQ);
  EXPECT_EQ(tokens(end(eq + a1 + op(FML_OP_EQUAL)), 0, 0), EQ + A1 + t({0x0B}));
}

TEST_F(Exl5Formula, TheNearestEquivalentIsTold) {
  // The collector has to be in place before the formula is written, or the warning would not reach
  // messages().
  rdr()(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sinkCollect));
  EXPECT_EQ(tokens(end(i(1) + op(68)), 0, 0), in(1) + fn(190));  // ISNUMBER as ISNONTEXT
  // ASSERT, since the next line reads the first message; the count also makes sure that one
  // formula warns once.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Warning!  At A1 : Function \"ISNUMBER\" was translated to the nearest equivalent");
}

TEST_F(Exl5Formula, WhatDoesNotTranslateIsValueError) {
  B5Words longest;  // 2,047 bytes of tokens
  // Seven texts of 254 characters take 256 bytes each as tokens, and six joins one byte each:
  // 1,798. The first text gets no operator because nothing stands before it yet.
  for (int k = 0; k < 7; ++k) longest = longest + str(std::string(254, 'a')) + (k ? op(FML_OP_CONCAT) : B5Words{});
  // Built before the next line extends the base: 1,798 + 249 + 1 makes 2,048 bytes, one more than
  // the longest expression accepted.
  B5Words tooLong = longest + str(std::string(247, 'b')) + op(FML_OP_CONCAT);
  longest = longest + str(std::string(246, 'b')) + op(FML_OP_CONCAT);
  // The words fill the block by themselves, so the end word pushed next is one too many.
  B5Words overflowing = std::vector<uint16_t>(SS_FORMULA_WORDS, FML_OP_TRUE);
  overflowing.push_back(FML_OP_END);
  struct Case {
    const char* what;
    B5Words words;
  };
  // Each entry breaks one rule: a function without a translation, a size limit, the operand count
  // or the word list itself. The entries not wrapped in end() stop in the middle of an item, so
  // the writer has to notice the end of the words without an end opcode; 0x4141 twice is text with
  // no zero byte in it.
  const Case cases[] = {
      {"no equivalent", end(i(1) + op(FML_OP_NONE))},
      {"past the table", end(i(1) + op(144))},
      {"a gap in the table", end(i(1) + op(27))},
      {"the call", end(i(1) + op(FML_OP_CALL) + op(1))},
      {"too long", end(tooLong)},
      {"a text of 255 characters", end(str(std::string(255, 'x')))},
      {"a text without its end", {FML_OP_STRING, 0x4141, 0x4141}},
      {"an operator without operands", end(op(FML_OP_ADD))},
      {"a function short of arguments", end(i(1) + op(FML_OP_SUM) + op(3))},
      {"two operands left", end(i(1) + i(2))},
      {"nothing", end({})},
      {"a count word missing", {FML_OP_INTEGER, 1, FML_OP_SUM}},
      {"a number cut short", {FML_OP_NUMBER, 0, 0}},
      {"more words than the block holds", overflowing},
      {"ERR's rewrite", end(i(1) + op(143))},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.words), VALUE_ERROR) << c.what;
  // The counterpart to "too long": exactly 2,047 bytes still go through whole, so the limit is
  // inclusive.
  EXPECT_EQ(tokens(end(longest)).size(), 2047u);
  // A formula cell that did not translate stays a formula cell.
  B5Cell failed = b5FormulaCell(0, 0, end(op(FML_OP_NONE)), 5);
  // Replaces the books written above, and is read back through the reader to see the cell's kind
  // and not only its tokens.
  write({failed});
  std::vector<B5Cell> back = readBack();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].kind, CELL_FORMULA);
}

// Sixty-four operands at a time at most: more make no formula; a formula
// that stays below keeps them.
TEST_F(Exl5Formula, TheOperandStackHoldsSixtyFour) {
  B5Words many, more;
  for (int k = 0; k < 64; ++k) many = many + i(k);
  more = many + i(64);
  // 64 integer tokens of 3 bytes and the 4-byte function token make 196 bytes, so no operand was
  // lost at the limit.
  EXPECT_EQ(tokens(end(many + op(FML_OP_SUM) + op(64))).size(), 64u * 3 + 4);
  // One operand more, with a count that matches it, so that the depth and not a wrong count is
  // what fails.
  EXPECT_EQ(tokens(end(more + op(FML_OP_SUM) + op(65))), VALUE_ERROR);
}

// Formulas that an Excel workbook holds come back as the reader gave them:
// the writer undoes each rewrite the reader made.
TEST_F(Exl5Formula, AWorkbooksFormulasComeBackAsTheyWent) {
  auto f = [](int row, int column, const B5Bytes& expression) { return b5Formula(row, column, expression, 1); };
  B5Book book;
  book.sheet().records = {
      b5Dimensions(30, 3),
      f(0, 0, b5t::ref(1, 1) + b5t::integer(2) + b5t::op(0x05)),
      f(1, 0, b5t::area(0, 0, 4, 1, true) + b5t::funcVar(4, 1)),
      f(2, 0, b5t::str("abc") + b5t::integer(2) + b5t::integer(1) + b5t::func(31)),               // MID
      f(3, 0, b5t::integer(2) + b5t::area(0, 0, 4, 1) + b5t::integer(2) + b5t::funcVar(102, 3)),  // VLOOKUP
      f(4, 0, b5t::area(0, 0, 4, 1) + b5t::integer(3) + b5t::integer(2) + b5t::funcVar(29, 3)),   // INDEX
      f(5, 0, b5t::integer(2) + b5t::integer(10) + b5t::integer(20) + b5t::funcVar(100, 3)),      // CHOOSE
      f(6, 0, b5t::number(0.05) + b5t::integer(12) + b5t::integer(1000) + b5t::funcVar(59, 3)),   // PMT
      f(7, 0,
        b5t::integer(1) + b5t::integer(2) + b5t::op(0x0C) + b5t::str("a") + b5t::str("b") + b5t::funcVar(1, 3)),  // IF
      f(8, 0, b5t::str("b") + b5t::str("abc") + b5t::integer(2) + b5t::funcVar(124, 3)),            // FIND
      f(9, 0, b5t::area(0, 0, 4, 1) + b5t::funcVar(62, 1)),                                         // IRR
      f(10, 0, b5t::area(0, 0, 4, 1) + b5t::str("Price") + b5t::area(0, 0, 1, 1) + b5t::func(41)),  // DSUM
      f(11, 0, b5t::integer(1) + b5t::integer(2) + b5t::funcVar(36, 2)),                            // AND
      f(13, 0, b5t::integer(5) + b5t::op(0x13) + b5t::op(0x15) + b5t::integer(3) + b5t::op(0x07)),
      f(14, 0, b5t::ref(0, 0, true, true) + b5t::ref(2, 1, true, false) + b5t::op(0x03)),
      f(15, 0, b5t::str("abc") + b5t::integer(2) + b5t::integer(1) + b5t::str("x") + b5t::func(119)),  // REPLACE
      f(16, 0, b5t::str("abc") + b5t::funcVar(116, 1)),                                                // RIGHT
      f(17, 0, b5t::integer(7) + b5t::number(-100) + b5t::integer(1000) + b5t::funcVar(60, 3)),        // RATE
  };
  book.write(host("formulas.xls"));
  // Read before the conversion, as the reference: both files pass through the same reader, so the
  // comparison is between intermediate words and not between file bytes.
  std::vector<B5Cell> source = readFile("formulas.xls");
  SheetConversion job;
  job.moduleDirectory = modules_;
  // One module serves both ends, so its reader feeds its writer directly.
  job.readerModule = job.writerModule = "EXL5.DLL";
  job.inputPath = "D:\\formulas.xls";
  job.outputPath = "D:\\again.xls";
  ASSERT_EQ(ssRunConversion(job), 0);
  std::vector<B5Cell> again = readFile("again.xls");
  // The loop indexes both lists by the same k, so a difference in size must end the test here.
  ASSERT_EQ(again.size(), source.size());
  for (size_t k = 0; k < source.size(); ++k) {
    // A formula the reader could not take would come in as an error, go out as one and compare
    // equal. This keeps such a case from passing without having tested anything.
    EXPECT_NE(source[k].formula, (std::vector<uint16_t>{FML_OP_ERR, FML_OP_END})) << source[k];
    EXPECT_EQ(again[k].formula, source[k].formula) << source[k] << "\n" << again[k];
    EXPECT_EQ(again[k].value, source[k].value) << source[k];
  }
}

// The real workbooks of the corpus, through the reader into the writer and
// back: every cell as it was.
TEST_F(Exl5Formula, RealWorkbooksComeBackAsTheyWent) {
  // Each workbook is copied to the same name in turn, so the messages carry the corpus path to
  // tell which one failed.
  for (const char* real : {"xls-biff5/testEXCEL_5.xls", "xls-biff5/CRLFX5_5.XLS", "xls-biff5/sushi.xls"}) {
    writeHost("real.xls", readCorpusBytes(real));
    std::vector<B5Cell> source = readFile("real.xls");
    SheetConversion job;
    job.moduleDirectory = modules_;
    job.readerModule = job.writerModule = "EXL5.DLL";
    job.inputPath = "D:\\real.xls";
    job.outputPath = "D:\\again.xls";
    ASSERT_EQ(ssRunConversion(job), 0) << real;
    std::vector<B5Cell> again = readFile("again.xls");
    ASSERT_EQ(again.size(), source.size()) << real;
    // Cells are compared by position in the list, so the order has to survive as well. Row and
    // column come first, because a shift there explains the mismatches that follow.
    for (size_t k = 0; k < source.size(); ++k) {
      EXPECT_EQ(again[k].row, source[k].row) << real << source[k];
      EXPECT_EQ(again[k].column, source[k].column) << real << source[k];
      EXPECT_EQ(again[k].kind, source[k].kind) << real << source[k];
      EXPECT_EQ(again[k].text, source[k].text) << real << source[k];
      EXPECT_EQ(again[k].formula, source[k].formula) << real << source[k];
      EXPECT_EQ(again[k].format, source[k].format) << real << source[k];
      EXPECT_EQ(again[k].fontSize, source[k].fontSize) << real << source[k];
      EXPECT_EQ(again[k].style, source[k].style) << real << source[k];
      // The integer is compared only for cells of that kind; numbers and formulas are compared by
      // their value below.
      if (source[k].kind == CELL_INTEGER) {
        EXPECT_EQ(again[k].integer, source[k].integer) << real << source[k];
      }
      if (source[k].kind == CELL_NUMBER || source[k].kind == CELL_FORMULA) {
        EXPECT_EQ(again[k].value, source[k].value) << real << source[k];
      }
    }
    // The next workbook is written to the same name; removing the file keeps an old result from
    // being read as the new one.
    std::filesystem::remove(host("again.xls"));
  }
}
