#include "framework/sheet/formula.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"

namespace {

// The functions followed by an argument-count word: those that take a
// variable number of arguments in every reader and writer of the
// intermediate formula. The optional-argument financial functions (128 to
// 132), NOT (136) and ADDRESS (141) have a fixed form and no count word.
constexpr uint16_t FML_COUNTED_FUNCTIONS[] = {
    FML_OP_CHOOSE,   FML_OP_SUM,      FML_OP_AVG,      FML_OP_COUNT,   FML_OP_MIN,
    FML_OP_MAX,      FML_OP_VAR,      FML_OP_STD,      FML_OP_CALL,    FML_OP_STDEV,
    FML_OP_VARIANCE, FML_OP_NPV_LIST, FML_OP_AND_LIST, FML_OP_OR_LIST, FML_OP_MEDIAN,
};

uint16_t absolute(uint16_t word, int16_t current, int16_t mask) {
  if (!(word & FML_RELATIVE)) return word;
  return static_cast<uint16_t>((word + static_cast<uint16_t>(current)) & static_cast<uint16_t>(mask));
}

}  // namespace

bool fmlTakesCountWord(uint16_t op) {
  for (uint16_t counted : FML_COUNTED_FUNCTIONS)
    if (op == counted) return true;
  return false;
}

FormatAndDecimals ssFormatFromLotus(uint8_t formatByte) {
  // The format in bits 4 to 6, the places (or which special format) in the
  // low four bits; the special formats are the FormatCodes from +/- on.
  constexpr int TYPE_SHIFT = 4, TYPE_MASK = 7, LOW_MASK = 0x0F, SPECIAL = 7;
  int type = (formatByte >> TYPE_SHIFT) & TYPE_MASK;
  int low = formatByte & LOW_MASK;
  if (type == SPECIAL) return {static_cast<int16_t>(SS_FORMAT_PLUS_MINUS + low), 0};
  return {static_cast<int16_t>(type + 1), static_cast<int16_t>(low)};
}

void fmlPutWord(CellBlock* block, uint16_t word) {
  int16_t at = block->formulaLength;
  if (at >= 0 && at < SS_FORMULA_WORDS) block->formula[at] = word;
  if (at < INT16_MAX) block->formulaLength = static_cast<int16_t>(at + 1);
}

int fmlTokenWords(const uint16_t* token, int wordsLeft) {
  if (wordsLeft < 1) return 1;
  int words = 1;
  uint16_t op = token[0];
  switch (op) {
    case FML_OP_NUMBER:
    case FML_OP_RANGE: words = 5; break;
    case FML_OP_CELL: words = 3; break;
    case FML_OP_STRING: {
      // The characters are the bytes of the following words, in memory order.
      const auto* bytes = reinterpret_cast<const uint8_t*>(token + 1);
      size_t room = static_cast<size_t>(wordsLeft - 1) * 2;
      const void* nul = std::memchr(bytes, 0, room);
      if (!nul) return wordsLeft;
      size_t length = static_cast<const uint8_t*>(nul) - bytes;
      words = static_cast<int>(length / 2 + 2);
      break;
    }
    case FML_OP_INTEGER: words = 2; break;
    default: words = fmlTakesCountWord(op) ? 2 : 1; break;
  }
  return words < wordsLeft ? words : wordsLeft;
}

uint16_t ssAbsColumn(const CellBlock* block, uint16_t word) { return absolute(word, block->column, block->colMask); }

uint16_t ssAbsRow(const CellBlock* block, uint16_t word) { return absolute(word, block->row, block->rowMask); }

int ssIsDateFormat(const CellBlock* block) {
  switch (block->format) {
    case SS_FORMAT_DATE_D1:
    case SS_FORMAT_DATE_D2:
    case SS_FORMAT_DATE_D3:
    case SS_FORMAT_TIME_D6:
    case SS_FORMAT_TIME_D7:
    case SS_FORMAT_DATE_D4:
    case SS_FORMAT_DATE_D5:
    case SS_FORMAT_TIME_D8:
    case SS_FORMAT_TIME_D9: return 1;
    default: return 0;
  }
}

void fmlPopN(const SheetHooks& hooks, void* context, int n) {
  if (!hooks.formulaPop) return;
  for (int i = 0; i < n; ++i) hooks.formulaPop(context);
}

int16_t ssKeepCachedResult(CellBlock* block, int16_t kind) {
  block->formulaLength = 0;
  if (kind == CELL_FORMULA_TEXT) return CELL_LABEL;
  if (kind != CELL_FORMULA) return kind;
  if (std::isnan(block->value)) block->value = ssDoubleFromBits(SS_POS_INFINITY);
  return CELL_NUMBER;
}
