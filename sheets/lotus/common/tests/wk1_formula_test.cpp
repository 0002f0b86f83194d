/*
 * Checks the translation between WK1 byte code and the cell block's formula words, in both
 * directions. Helpers ending in W and B build the same token as words and as bytes, and the +
 * operators join tokens into whole formulas. The fixture's in() wraps byte code in a record body
 * and reads it into the block; out() puts words into that same block and cuts the written code
 * back out of the body. Messages gather in the fixture's sink over a whole test, so tests look at
 * the last one or count from the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/tests/lotus_test_sink.h"
#include "sheets/lotus/common/wk1_formula.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

// The FORMULA record of the Lotus sheets: head, value, size word, code.
constexpr uint16_t SIZE_AT = 13;
// The size word takes two bytes, and the code must follow it directly because the dialect gives
// just the offset of the size.
constexpr uint16_t CODE_AT = 15;
// Holds the 15 bytes before the code and the longest code the writer makes: 15 + 2048 is 2063.
constexpr uint16_t BODY = 2064;
constexpr LotusWarningText OWN[] = {{13, "Invalid column reference"}};
// The members left out keep their defaults: no extra opcodes, relative references passed on as
// encoded, and a stack fault refuses the formula. The dialect views OWN without copying it, so OWN
// has to outlive it.
const Wk1Dialect DIALECT = {SIZE_AT, &WK1_OPCODE_MAP, OWN};
// These are counts, so the last column is 255 and the last row 8191.
constexpr Wk1Limits WK1 = {256, 8192};

Words operator+(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Tokens as intermediate words and as WK1 bytes.
Words cellW(uint16_t column, uint16_t row) { return {1, column, row}; }
Bytes cellB(uint16_t column, uint16_t row) {
  return {1, static_cast<uint8_t>(column), static_cast<uint8_t>(column >> 8), static_cast<uint8_t>(row),
          static_cast<uint8_t>(row >> 8)};
}
Words intW(int16_t v) { return {5, static_cast<uint16_t>(v)}; }
// Low byte first: -7 is 0xFFF9 and gives 5, 0xF9, 0xFF.
Bytes intB(int16_t v) { return {5, static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)}; }
Words numberW(double v) {
  // Opcode 0 and four words of value; the zero fill already supplies the opcode.
  Words w(5, 0);
  std::memcpy(&w[1], &v, sizeof v);
  return w;
}
Bytes numberB(double v) {
  Bytes b(9, 0);
  lotPutDouble(v, &b[1]);
  return b;
}
Words textW(const std::string& t) {
  // One word for the opcode, then the text with its NUL rounded up to whole words. "ab" needs 3
  // bytes and "abc" 4, so both take two words, and the zero fill pads the odd byte.
  Words w(1 + t.size() / 2 + 1, 0);
  w[0] = 6;
  std::memcpy(&w[1], t.c_str(), t.size() + 1);
  return w;
}

class Wk1Formula : public ::testing::Test {
 protected:
  void SetUp() override {
    block_.reset(ssNewCellBlock());
    // The masks are the WK1 limits less one, as for a source sheet of the same size.
    block_->colMask = 255;
    block_->rowMask = 8191;
  }
  // The byte code the writer makes of the words.
  Bytes out(const Words& words, Wk1Limits limits = WK1) {
    // The words must fit the block's formula array; they replace whatever an earlier in() left
    // there.
    block_->formulaLength = static_cast<int16_t>(words.size());
    std::copy(words.begin(), words.end(), block_->formula);
    uint8_t body[BODY] = {};
    uint16_t length = lotWk1FormulaOut(DIALECT, limits, block_.get(), body, BODY);
    uint16_t size = le16(body + SIZE_AT);
    // Holds for refused formulas too: the record ends where its code ends, with no bytes after it.
    EXPECT_EQ(length, CODE_AT + size);
    return Bytes(body + CODE_AT, body + CODE_AT + size);
  }
  // The words the reader makes of a record holding the code; the size word
  // says size bytes unless given.
  Words in(const Bytes& code, int size = -1) {
    Bytes body(CODE_AT, 0);
    // A size larger than the code makes a record whose formula claims to run past its end.
    putLe16(&body[SIZE_AT], static_cast<uint16_t>(size < 0 ? code.size() : size));
    body = body + code;
    translated_ = lotWk1FormulaIn(DIALECT, body.data(), static_cast<uint16_t>(body.size()), block_.get());
    return Words(block_->formula, block_->formula + block_->formulaLength);
  }
  bool translated_ = false;  // what the last in() answered
  std::unique_ptr<CellBlock, LotusBlockDeleter> block_;
  // Takes the messages for the life of the fixture, so they add up over several calls of in() and
  // out().
  LotusTestSink sink_;
};

// The two directions refuse differently: the writer leaves ERR (32), the reader NA (31), both
// closed by the end token 3.
const Bytes ERR_FORMULA = {32, 3};
const Words NA_FORMULA = {31, 3};

}  // namespace

TEST(Wk1Tables, TheOpcodeListAndTheMap) {
  EXPECT_EQ(WK1_OPCODE_LIST.size(), 664u);
  char text[32];
  // Unpacking each entry again shows that the packed list kept the order and the empty places of
  // the text array.
  for (int op = 0; op < WK1_OPCODES; ++op) {
    lotOpcodeText(WK1_OPCODE_LIST.data(), WK1_OPCODE_LIST.size(), op, text, sizeof text);
    EXPECT_EQ(std::string(text), WK1_OPCODE_TEXTS[op]) << op;
  }
  EXPECT_EQ(wk1Argument(80), 'v');
  EXPECT_EQ(wk1Argument(59), '3');
  EXPECT_EQ(wk1Argument(7), '-');
  EXPECT_EQ(wk1Argument(125), '-');
  struct Row {
    uint16_t word;
    char kind;
    uint8_t opcode;
  };
  // For the '$' words that are rewritten, the opcode is the WK1 function the rewrite closes with:
  // 125 (NPV) gives 86. It is 0 for 140 (DEGREES), which becomes plain arithmetic.
  const Row rows[] = {{0, 'n', 0},     {6, 's', 6},     {7, '-', 0},    {8, 'u', 8},   {21, 'b', 21},
                      {22, 'u', 22},   {24, 'b', 24},   {25, '-', 0},   {31, '0', 31}, {48, 'v', 48},
                      {106, '4', 106}, {121, '4', 121}, {122, '-', 0},  {123, 'e', 0}, {125, '$', 86},
                      {127, '$', 34},  {131, '$', 117}, {136, '$', 22}, {138, 'e', 0}, {140, '$', 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(WK1_OPCODE_MAP[r.word].kind, r.kind) << r.word;
    EXPECT_EQ(WK1_OPCODE_MAP[r.word].opcode, r.opcode) << r.word;
  }
  EXPECT_EQ(lotWk1OpcodeName(126), "ISBLANK");
  EXPECT_EQ(lotWk1OpcodeName(80), "SUM");
  EXPECT_EQ(lotWk1OpcodeName(123), "");
  EXPECT_EQ(lotWk1OpcodeName(255), "");
}

TEST_F(Wk1Formula, ReadingByteCode) {
  EXPECT_EQ((in({1, 0x00, 0x80, 0xFF, 0xBF, 5, 2, 0, 9, 3})), ((Words{1, 0x8000, 0xBFFF, 5, 2, 9, 3})));
  // The 3 is the argument count of SUM, not an end token; the code then ends at its size.
  EXPECT_EQ((in({80, 3})), ((Words{80, 3})));
  EXPECT_EQ((in({6, 'a', 'b', 0, 3})), (textW("ab") + Words{3}));
  EXPECT_EQ(in({6, 'a', 'b', 'c', 0, 3}).size(), 4u);  // three characters: two words
  EXPECT_EQ(in({6, 'a', 0, 3}).size(), 3u);            // one: one word
  EXPECT_EQ(in(numberB(2.5) + Bytes(1, 3)), numberW(2.5) + Words(1, 3));
  EXPECT_EQ(in({1, 0, 0, 0, 0}), (Words{1, 0, 0}));  // no end token: the formula ends at its size
  EXPECT_TRUE(translated_);
  EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(Wk1Formula, CodeThatDoesNotReadBecomesNa) {
  // Column 1 and row 4 are B5 in the messages below.
  block_->column = 1;
  block_->row = 4;
  struct Case {
    const char* what;
    Bytes code;
    int size;
  };
  // The fault often shows after some words have been stored: the cut number has put down its
  // opcode before its 8 bytes are found missing. The expected words are NA alone, so the reader
  // must drop what it had. In the last case the size says 7 where 6 bytes follow.
  const Case cases[] = {
      {"an add-in function", {0x9C, 3}, -1}, {"a number cut short", {0, 1, 2, 3}, -1},
      {"a cell cut short", {1, 0}, -1},      {"a text without its end", {6, 'a', 'b'}, -1},
      {"a count cut short", {80}, -1},       {"a size beyond the record", {1, 0, 0, 0, 0, 3}, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in(c.code, c.size), NA_FORMULA) << c.what;
    EXPECT_FALSE(translated_) << c.what;
    ASSERT_FALSE(sink_.messages().empty()) << c.what;
    EXPECT_EQ(sink_.messages().back(), "Error!  At B5 : Invalid formula") << c.what;
  }
  // A record too short for the size word.
  uint8_t body[SIZE_AT + 1] = {};
  // The body has 14 bytes, and the size word would need bytes 13 and 14, so the read fails before
  // any code is looked at.
  EXPECT_FALSE(lotWk1FormulaIn(DIALECT, body, sizeof body, block_.get()));
  EXPECT_EQ(Words(block_->formula, block_->formula + block_->formulaLength), NA_FORMULA);
}

TEST_F(Wk1Formula, WritingCopiesTheWk1Words) {
  EXPECT_EQ((out(cellW(0, 0) + intW(2) + Words{9, 3})), (cellB(0, 0) + intB(2) + Bytes{9, 3}));
  // The first 3 is the count of arguments and the second the end token.
  Words sum = cellW(0, 0) + cellW(1, 0) + cellW(2, 0) + Words{80, 3, 3};
  EXPECT_EQ((out(sum)), (cellB(0, 0) + cellB(1, 0) + cellB(2, 0) + Bytes{80, 3, 3}));
  EXPECT_EQ((out(textW("ab") + Words{3})), ((Bytes{6, 'a', 'b', 0, 3})));
  EXPECT_EQ((out(numberW(-0.25) + Words{3})), (numberB(-0.25) + Bytes{3}));
  // Relative words keep their bit 15; WK1 keeps the offset in 14 bits.
  EXPECT_EQ((out(cellW(0xBFFF, 0xFFFF) + Words{3})), (cellB(0xBFFF, 0xBFFF) + Bytes{3}));
  // Words that stop before their end token still end.
  EXPECT_EQ((out(cellW(3, 4))), (cellB(3, 4) + Bytes{3}));
  EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(Wk1Formula, ReadingAndWritingAgree) {
  // Between them the codes use every operand layout: cells, a range of four words, integers, a
  // number, texts of odd and of no length, and a count byte. Each closes with 3, since the writer
  // would add a missing end and the bytes would then differ.
  const Bytes codes[] = {
      cellB(0x80FE, 0x8000) + cellB(0x80FF, 0x8000) + Bytes{11, 3},
      numberB(1e300) + intB(-7) + Bytes{10, 4, 8, 3},
      Bytes{2, 0, 0, 0, 0, 3, 0, 9, 0, 80, 1, 3},
      Bytes{6, 'x', 'y', 'z', 0, 6, 0, 24, 3},
      cellB(1, 1) + intB(0) + Bytes{14} + intB(1) + intB(2) + Bytes{59, 3},
      Bytes{38, 51, 52, 53, 55, 3},
  };
  for (const Bytes& code : codes) {
    // A copy of the block's words, so out() can write over the block they came from.
    Words words = in(code);
    EXPECT_EQ(out(words), code);
  }
  EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(Wk1Formula, RefusedFormulasBecomeErrWithTheirMessage) {
  struct Case {
    const char* what;
    Words words;
    Wk1Limits limits;
    const char* message;
  };
  Words many;
  // Adding after every number but the first keeps two operands at most on the stack, so length
  // alone is at fault: 300 numbers of 9 bytes, 299 operators and the end make 3000 bytes, past the
  // limit of 2048.
  for (int i = 0; i < 300; ++i) many = many + numberW(i) + (i ? Words{9} : Words{});
  // The limits are counts, so with 255 columns the column 255 is one too far, though WK1 itself
  // would take it. The cut number has two of its four value words, and the text word 0x4141 holds
  // two letters and no NUL.
  const Case cases[] = {
      {"ISBLANK", cellW(0, 0) + Words{126, 3}, WK1, "Error!  At A1 : Function \"ISBLANK\" has no equivalent"},
      {"MIRR", cellW(0, 0) + Words{133, 3}, WK1, "Error!  At A1 : Function \"MIRR\" has no equivalent"},
      {"column IV of Works", cellW(255, 0) + Words{3}, {255, 16384}, "Error!  At A1 : Invalid column reference"},
      {"a row past the last", cellW(0, 9000) + Words{3}, WK1, "Error!  At A1 : Invalid row reference"},
      {"too long", many + Words{3}, WK1, "Error!  At A1 : Formula is too long"},
      {"no intermediate form", cellW(0, 0) + Words{255, 3}, WK1, "Error!  At A1 : Unknown operator or function"},
      {"an unassigned opcode", cellW(0, 0) + Words{7, 3}, WK1, "Error!  At A1 : Unknown operator or function"},
      {"an operator without operands", Words{9, 3}, WK1, "Error!  At A1 : Internal translator error"},
      {"a number cut short", Words{0, 1, 2}, WK1, "Error!  At A1 : Internal translator error"},
      {"a text without its end", Words{6, 0x4141}, WK1, "Error!  At A1 : Internal translator error"},
      {"no words", Words{}, WK1, "Error!  At A1 : Internal translator error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(out(c.words, c.limits), ERR_FORMULA) << c.what;
    ASSERT_FALSE(sink_.messages().empty()) << c.what;
    EXPECT_EQ(sink_.messages().back(), c.message) << c.what;
  }
}

TEST_F(Wk1Formula, ExtensionsRewrittenInWk1Terms) {
  Words b1 = cellW(1, 0), b2 = cellW(1, 1), b3 = cellW(1, 2), b4 = cellW(1, 3);
  Bytes B1 = cellB(1, 0), B2 = cellB(1, 1), B3 = cellB(1, 2), B4 = cellB(1, 3);
  struct Case {
    const char* what;
    Words words;
    Bytes code;
  };
  // PMT, PV and FV carry five operands, the last two zero here. WK1 takes three, with the third
  // moved to the front and its sign turned. A constant is negated in place, 1000 to -1000; a cell
  // gets 4 and 8 behind it; an operand that already ends in 8 loses it instead. NPER swaps its
  // first two operands and turns the sign of the fourth in the same way.
  const Case cases[] = {
      {"PMT of a cell", b1 + b2 + b3 + intW(0) + intW(0) + Words{128, 3}, B3 + Bytes{4, 8} + B1 + B2 + Bytes{56, 3}},
      {"PV of an integer", b1 + b2 + intW(1000) + intW(0) + intW(0) + Words{129, 3},
       intB(-1000) + B1 + B2 + Bytes{57, 3}},
      {"FV of a number", b1 + b2 + numberW(2.5) + numberW(0) + intW(0) + Words{130, 3},
       numberB(-2.5) + B1 + B2 + Bytes{58, 3}},
      {"PMT of a negated cell", b1 + b2 + b3 + Words{8} + intW(0) + intW(0) + Words{128, 3},
       B3 + B1 + B2 + Bytes{56, 3}},
      {"NPER", b1 + b2 + intW(0) + b4 + intW(0) + Words{131, 3}, B2 + B1 + B4 + Bytes{8, 117, 3}},
      {"NPER of a negated value", b1 + b2 + intW(0) + b4 + Words{8} + intW(0) + Words{131, 3},
       B2 + B1 + B4 + Bytes{117, 3}},
      {"AND of one", b1 + Words{134, 1, 3}, B1 + intB(0) + Bytes{15, 4, 3}},
      {"OR of three", b1 + b2 + b3 + Words{135, 3, 3}, B1 + B2 + B3 + Bytes{21, 21, 4, 3}},
      {"NOT", b1 + Words{136, 3}, B1 + Bytes{4, 22, 3}},
      {"RADIANS", b1 + Words{139, 3}, B1 + Bytes{4, 38, 11} + intB(180) + Bytes{12, 3}},
      {"DEGREES", b1 + Words{140, 3}, B1 + Bytes{4} + intB(180) + Bytes{11, 38, 12, 3}},
      {"NPV of two", b1 + b2 + Words{125, 2, 3}, B1 + B2 + Bytes{86, 3}},
      {"a rewrite inside an operator", b4 + b1 + b2 + b3 + intW(0) + intW(0) + Words{128, 9, 3},
       B4 + B3 + Bytes{4, 8} + B1 + B2 + Bytes{56, 9, 3}},
  };
  // A list of three needs two joining operators, hence 21, 21 for OR; a list of one has nothing to
  // join and is compared with 0. In the last case b4 lies below the five operands of PMT and must
  // stay in place while they are reordered.
  for (const Case& c : cases) EXPECT_EQ(out(c.words), c.code) << c.what;
  EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(Wk1Formula, RewritesThatCannotHoldAreRefused) {
  Words b1 = cellW(1, 0), b2 = cellW(1, 1), b3 = cellW(1, 2), b4 = cellW(1, 3);
  // The fourth operand is a cell where the rewrite needs a zero, and WK1's three operands have no
  // room for it.
  EXPECT_EQ((out(b1 + b2 + b3 + b4 + intW(0) + Words{128, 3})), (ERR_FORMULA));
  EXPECT_EQ(sink_.messages().back(), "Error!  At A1 : Function \"PMT\" is handled differently");
  EXPECT_EQ(out(b1 + b2 + b3 + Words{128, 3}), ERR_FORMULA);  // fewer than five operands
  // NPER drops its third operand, which is possible just when it is zero; here it is 1.
  EXPECT_EQ((out(b1 + b2 + intW(1) + b4 + intW(0) + Words{131, 3})), (ERR_FORMULA));
  EXPECT_EQ(sink_.messages().back(), "Error!  At A1 : Function \"NPER\" is handled differently");
  // A count of 0 leaves no operand to build the test from.
  EXPECT_EQ((out(b1 + Words{134, 0, 3})), (ERR_FORMULA));
  EXPECT_EQ(sink_.messages().back(), "Error!  At A1 : Function \"AND\" has too few arguments");
}

TEST_F(Wk1Formula, NoticesThatLeaveTheFormula) {
  EXPECT_EQ((out(cellW(0, 0) + Words{127, 3})), (cellB(0, 0) + Bytes{34, 3}));
  ASSERT_EQ(sink_.messages().size(), 1u);
  EXPECT_EQ(sink_.messages()[0], "Warning!  At A1 : Function \"INT\" is handled differently");
  // The warning about NPV goes out before the operands are counted, so a list of three sends two
  // messages: total 1 + 2.
  EXPECT_EQ((out(cellW(0, 0) + cellW(1, 0) + cellW(2, 0) + Words{125, 3, 3})), (ERR_FORMULA));
  ASSERT_EQ(sink_.messages().size(), 3u);
  EXPECT_EQ(sink_.messages()[1], "Warning!  At A1 : Function \"NPV\" is handled differently");
  EXPECT_EQ(sink_.messages()[2], "Error!  At A1 : Function \"NPV\" has no equivalent");
}
