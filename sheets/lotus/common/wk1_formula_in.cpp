// WK1 byte code into intermediate formula words: each opcode byte becomes
// a word, its operands follow it as words. The reference words pass as
// they are: bit 15 marks a relative reference in both.
#include <cstring>
#include <string>

#include "framework/sheet/formula.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/wk1_formula.h"

namespace {

// The operands of one token; false when they run past the code.
bool takeOperands(char argument, ByteCursor& code, CellBlock* block) {
  switch (argument) {
    case WK1_ARG_CELL:
    case WK1_ARG_RANGE: {
      size_t words = argument == WK1_ARG_CELL ? 2 : 4;
      if (!code.has(2 * words)) return false;
      for (size_t i = 0; i < words; ++i) fmlPutWord(block, code.u16le());
      return true;
    }
    case WK1_ARG_INTEGER:
      if (!code.has(2)) return false;
      fmlPutWord(block, code.u16le());
      return true;
    case WK1_ARG_NUMBER:
      if (!code.has(8)) return false;
      lotPutFormulaBytes(block, code.here(), 8);
      return code.skip(8);
    case WK1_ARG_STRING: {
      const void* nul = std::memchr(code.here(), 0, code.remaining());
      if (!nul) return false;
      size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - code.here());
      lotPutFormulaBytes(block, code.here(), length + 1);
      return code.skip(length + 1);
    }
    case WK1_ARG_COUNTED:
      if (!code.has(1)) return false;
      fmlPutWord(block, code.u8());
      return true;
    default: return true;
  }
}

const Wk1ExtraOpcode* extraOpcode(const Wk1Dialect& dialect, uint8_t op) {
  for (const Wk1ExtraOpcode& e : dialect.extraOpcodes)
    if (e.byte == op) return &e;
  return nullptr;
}

bool translate(const Wk1Dialect& dialect, ByteCursor code, CellBlock* block) {
  while (!code.atEnd()) {
    uint8_t op = code.u8();
    // A dialect's own opcodes lie beyond WK1's: they are taken before the
    // test that refuses those.
    if (const Wk1ExtraOpcode* extra = extraOpcode(dialect, op)) {
      fmlPutWord(block, extra->word);
      if (extra->counted && !takeOperands(WK1_ARG_COUNTED, code, block)) return false;
      continue;
    }
    fmlPutWord(block, op);
    if (op == WK1_END) return true;
    if (op > WK1_LAST_OPCODE || !takeOperands(wk1Argument(op), code, block)) return false;
  }
  return true;
}

void refuse(CellBlock* block) {
  block->formulaLength = 0;
  fmlPutWord(block, FML_OP_NA);
  fmlPutWord(block, FML_OP_END);
  lotSendInvalidFormula(block);
}

}  // namespace

bool lotWk1FormulaIn(const Wk1Dialect& dialect, const uint8_t* body, uint16_t length, CellBlock* block) {
  block->formulaLength = 0;
  ByteCursor record(body, length);
  record.seek(dialect.sizeOffset);
  uint16_t size = record.u16le();
  // The code lies within the record; a size beyond it is a damaged record.
  if (record.ok() && record.has(size) && translate(dialect, record.sub(size), block) &&
      block->formulaLength <= SS_FORMULA_WORDS)
    return true;
  refuse(block);
  return false;
}
