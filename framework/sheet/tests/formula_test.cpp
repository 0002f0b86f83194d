#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"

namespace {

struct BlockDeleter {
  void operator()(CellBlock* b) const { ssFreeCellBlock(b); }
};
using Block = std::unique_ptr<CellBlock, BlockDeleter>;

}  // namespace

TEST(Formula, WordsBeyondTheFieldAreCountedNotStored) {
  Block b(ssNewCellBlock());
  for (int i = 0; i < 2050; ++i) fmlPutWord(b.get(), static_cast<uint16_t>(i + 1));
  EXPECT_EQ(b->formulaLength, 2050);
  EXPECT_EQ(b->formula[2047], 2048);
  EXPECT_EQ(b->value, 0.0);  // the words after the field are not touched
  EXPECT_EQ(b->integer, 0);
}

TEST(Formula, TheCountStopsAtTheLargestLengthInsteadOfWrappingNegative) {
  Block b(ssNewCellBlock());
  b->formulaLength = INT16_MAX - 1;
  CellBlock before = *b;
  for (int i = 0; i < 5; ++i) fmlPutWord(b.get(), 0xBEEF);
  EXPECT_EQ(b->formulaLength, INT16_MAX);
  before.formulaLength = INT16_MAX;
  EXPECT_EQ(std::memcmp(&before, b.get(), sizeof before), 0);  // nothing stored anywhere
  b->formulaLength = -5;                                       // a length a broken reader left: stores nothing
  fmlPutWord(b.get(), 0xBEEF);
  EXPECT_EQ(b->formulaLength, -4);
}

TEST(Formula, TokenLengths) {
  struct Case {
    std::vector<uint16_t> token;
    int words;
  };
  const Case cases[] = {
      {{FML_OP_NUMBER, 0, 0, 0, 0x3FF0}, 5},
      {{FML_OP_CELL, 0, 0}, 3},
      {{FML_OP_RANGE, 0, 0, 1, 1}, 5},
      {{FML_OP_END}, 1},
      {{FML_OP_PAREN}, 1},
      {{FML_OP_INTEGER, 7}, 2},
      {{FML_OP_ADD}, 1},
      {{FML_OP_NA}, 1},
      {{FML_OP_NONE}, 1},
      {{7}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fmlTokenWords(c.token.data(), static_cast<int>(c.token.size()) + 4), c.words) << "opcode " << c.token[0];
}

// One set of functions carries a count word, for every reader, writer and
// walk: the list functions of the WK1 set, their counted extensions and
// MEDIAN. The financial extensions, NOT and ADDRESS have none.
TEST(Formula, TheFunctionsWithACountWord) {
  const uint16_t counted[] = {48, 80, 81, 82, 83, 84, 87, 88, 114, 123, 124, 125, 134, 135, 142};
  for (uint16_t op = FML_OP_FIRST_FUNCTION; op < 256; ++op) {
    bool expected = std::find(std::begin(counted), std::end(counted), op) != std::end(counted);
    uint16_t token[] = {op, 2, FML_OP_END};
    EXPECT_EQ(fmlTakesCountWord(op), expected) << "opcode " << op;
    EXPECT_EQ(fmlTokenWords(token, 3), expected ? 2 : 1) << "opcode " << op;
  }
  for (uint16_t op : {128, 129, 130, 131, 132, 136, 141}) EXPECT_FALSE(fmlTakesCountWord(op)) << op;
}

// A walk over a formula that holds counted and uncounted functions lands on
// every token: =CHOOSE(2,A1,B1) + PMT with its five arguments + SUM(A1).
TEST(Formula, AWalkLandsOnEveryToken) {
  const std::vector<uint16_t> formula = {5, 2, 1, 0, 0,  1, 1, 0,         48, 3,       // CHOOSE(2, A1, B1)
                                         5, 1, 5, 2, 5,  3, 5, 0,         5,  0, 128,  // PMT(1, 2, 3, 0, 0)
                                         9, 1, 0, 0, 80, 1, 9, FML_OP_END};            // + SUM(A1) +
  const std::vector<size_t> starts = {0, 2, 5, 8, 10, 12, 14, 16, 18, 20, 21, 22, 25, 27, 28};
  std::vector<size_t> seen;
  for (size_t at = 0; at < formula.size();) {
    seen.push_back(at);
    at += fmlTokenWords(formula.data() + at, static_cast<int>(formula.size() - at));
  }
  EXPECT_EQ(seen, starts);
}

TEST(Formula, StringTokensTakeHalfTheirLengthPlusTwoWords) {
  for (size_t length : {0u, 1u, 2u, 3u, 10u, 11u}) {
    std::vector<uint16_t> token(20, 0x4141);
    token[0] = FML_OP_STRING;
    auto* bytes = reinterpret_cast<uint8_t*>(token.data() + 1);
    std::memset(bytes, 'x', length);
    bytes[length] = 0;
    EXPECT_EQ(fmlTokenWords(token.data(), 20), static_cast<int>(length / 2 + 2)) << length;
  }
  // Two characters: the opcode, the characters, then the NUL and a pad byte.
  uint16_t ab[3] = {FML_OP_STRING, 0, 0};
  std::memcpy(ab + 1, "ab", 3);
  EXPECT_EQ(fmlTokenWords(ab, 3), 3);
}

TEST(Formula, AStringWithoutItsNulEndsAtTheFormula) {
  std::vector<uint16_t> token(6, 0x4141);
  token[0] = FML_OP_STRING;
  EXPECT_EQ(fmlTokenWords(token.data(), 6), 6);
  EXPECT_EQ(fmlTokenWords(token.data(), 1), 1);
  uint16_t number[2] = {FML_OP_NUMBER, 0};  // cut short
  EXPECT_EQ(fmlTokenWords(number, 2), 2);
}

TEST(Formula, RelativeReferencesResolveWithTheMasks) {
  Block b(ssNewCellBlock());
  b->colMask = 255;
  b->rowMask = 8191;
  b->column = 0;
  b->row = 0;
  EXPECT_EQ(ssAbsColumn(b.get(), 0xFFFF), 255);  // one column left of column 0
  EXPECT_EQ(ssAbsRow(b.get(), 0xFFFF), 8191);
  b->column = 10;
  b->row = 100;
  EXPECT_EQ(ssAbsColumn(b.get(), static_cast<uint16_t>(FML_RELATIVE | 0x7FFE)), 8);  // -2
  EXPECT_EQ(ssAbsColumn(b.get(), 12), 12);                                           // absolute words stay
  EXPECT_EQ(ssAbsRow(b.get(), 0xFFFF), 99);
}

TEST(Formula, DateFormats) {
  Block b(ssNewCellBlock());
  for (int16_t f = 0; f < 40; ++f) {
    b->format = f;
    bool date = (f >= 18 && f <= 20) || (f >= 23 && f <= 28);
    EXPECT_EQ(ssIsDateFormat(b.get()), date ? 1 : 0) << f;
  }
}

TEST(Formula, LotusFormatBytes) {
  struct Case {
    uint8_t byte;
    int16_t format, decimals;
  };
  const Case cases[] = {{0x02, SS_FORMAT_FIXED, 2},   {0x12, SS_FORMAT_SCIENTIFIC, 2}, {0x22, SS_FORMAT_CURRENCY, 2},
                        {0x30, SS_FORMAT_PERCENT, 0}, {0x4F, SS_FORMAT_COMMA, 15},     {0x71, SS_FORMAT_GENERAL, 0},
                        {0xF1, SS_FORMAT_GENERAL, 0}, {0x72, SS_FORMAT_DATE_D1, 0},    {0x7B, SS_FORMAT_TIME_D8, 0},
                        {0x7F, SS_FORMAT_DEFAULT, 0}, {0x70, SS_FORMAT_PLUS_MINUS, 0}};
  for (const Case& c : cases) {
    FormatAndDecimals f = ssFormatFromLotus(c.byte);
    EXPECT_EQ(f.format, c.format) << int(c.byte);
    EXPECT_EQ(f.decimals, c.decimals) << int(c.byte);
  }
}

TEST(Formula, PopNCallsTheLibrarysPop) {
  struct Stack {
    int pops = 0;
  } stack;
  SheetHooks hooks{};
  hooks.formulaPop = [](void* c) { ++static_cast<Stack*>(c)->pops; };
  fmlPopN(hooks, &stack, 3);
  EXPECT_EQ(stack.pops, 3);
  fmlPopN(hooks, &stack, 0);
  fmlPopN(hooks, &stack, -2);
  EXPECT_EQ(stack.pops, 3);
}

TEST(Formula, AFormulaNotTranslatedKeepsTheResultTheFileHolds) {
  struct Case {
    const char* what;
    int16_t kind;
    uint64_t value;
    int16_t delivered;
    uint64_t kept;
  };
  const uint64_t fortyTwo = ssBitsOfDouble(42.0), one = ssBitsOfDouble(1.0);
  const Case cases[] = {
      {"a number", CELL_FORMULA, fortyTwo, CELL_NUMBER, fortyTwo},
      {"a boolean the reader made 1", CELL_FORMULA, one, CELL_NUMBER, one},
      {"NA", CELL_FORMULA, SS_NEG_INFINITY, CELL_NUMBER, SS_NEG_INFINITY},
      {"another error", CELL_FORMULA, SS_POS_INFINITY, CELL_NUMBER, SS_POS_INFINITY},
      {"a text result that never came", CELL_FORMULA, SS_ERROR_VALUE, CELL_NUMBER, SS_POS_INFINITY},
      {"a text result", CELL_FORMULA_TEXT, SS_ERROR_VALUE, CELL_LABEL, SS_ERROR_VALUE},
      {"no formula at all", CELL_BLANK, fortyTwo, CELL_BLANK, fortyTwo},
  };
  for (const Case& c : cases) {
    Block b(ssNewCellBlock());
    fmlPutWord(b.get(), FML_OP_NA);
    fmlPutWord(b.get(), FML_OP_END);
    ssSetCellText(b.get(), "total", 5);
    b->value = ssDoubleFromBits(c.value);
    EXPECT_EQ(ssKeepCachedResult(b.get(), c.kind), c.delivered) << c.what;
    EXPECT_EQ(ssBitsOfDouble(b->value), c.kept) << c.what;
    EXPECT_EQ(b->formulaLength, 0) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->text + 1), b->text[0]), "total") << c.what;
  }
}
