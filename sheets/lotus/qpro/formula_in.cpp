// WQ1 byte code into intermediate formula words. The code is WK1's with
// the references moved out of it into two lists behind it, and Quattro
// functions of its own from opcode 122 on: most opcodes are copied, the
// references taken from their lists, the financial functions mapped, and
// what has no intermediate form refused as NA.
#include <cstring>
#include <string>

#include "framework/sheet/formula.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/common/wk1_stack.h"
#include "sheets/lotus/qpro/formula_tables.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr uint16_t COLUMN_DOCUMENT = 0x0F00;        // another document's cell
constexpr uint16_t ROW_RELATIVE_NEGATIVE = 0x9000;  // relative, sign bit of the 13-bit offset
constexpr uint16_t ROW_SIGN_EXTENSION = 0x6000;
constexpr uint32_t OTHER_DOCUMENT_COLOR = 0xFF0000;
constexpr const char* OTHER_DOCUMENT = ": Function refers to cell in other document ";

// Quattro functions the intermediate formula cannot hold.
bool unsupported(uint8_t op) {
  return op == 120 || (op >= 122 && op <= 125) || (op >= 131 && op <= 137) || (op >= 140 && op <= QP_LAST_FUNCTION);
}

struct Reader {
  Reader(CellBlock* b, ByteCursor c, ByteCursor cellList, ByteCursor rangeList)
      : block(b), code(c), cells(cellList), ranges(rangeList) {}

  CellBlock* block;
  ByteCursor code, cells, ranges;
  bool financial = false;
  Wk1OperandStack stack;

  void put(uint16_t word) { fmlPutWord(block, word); }
  void replaceLast(uint16_t word) {
    int last = block->formulaLength - 1;
    if (last >= 0 && last < SS_FORMULA_WORDS) block->formula[last] = word;
  }
  uint16_t position() const { return static_cast<uint16_t>(block->formulaLength - 1); }
  void push() { lotFmlPush(&stack, position()); }
  // Bytes into words in memory order, so a double's words and a text's
  // words hold its bytes as the file did.
  void putBytes(const uint8_t* bytes, size_t n) { lotPutFormulaBytes(block, bytes, n); }
};

enum class Outcome { Going, Ended, Refused, Invalid };

void refuse(CellBlock* block) {
  block->formulaLength = 0;
  fmlPutWord(block, FML_OP_NA);
  fmlPutWord(block, FML_OP_END);
}

uint16_t rowWord(uint16_t row) {
  return (row & ROW_RELATIVE_NEGATIVE) == ROW_RELATIVE_NEGATIVE ? row | ROW_SIGN_EXTENSION : row;
}

void sendOtherDocument(const CellBlock* block) {
  MessageSink sink = ssMessageSink();
  if (!sink) return;
  char address[SS_ADDRESS_SIZE];
  ssCellAddress(block, address);
  ssSendText(sink, (std::string("Error!  At ") + address + OTHER_DOCUMENT).c_str());
}

// A cell (two words) or a range (four) from its list.
Outcome reference(Reader& r, ByteCursor& list, int cells) {
  if (!list.has(size_t{2} * 2 * static_cast<size_t>(cells))) return Outcome::Invalid;
  uint16_t words[4];
  for (int i = 0; i < 2 * cells; ++i) words[i] = list.u16le();
  for (int i = 0; i < 2 * cells; i += 2) {
    if (words[i] & COLUMN_DOCUMENT) {
      sendOtherDocument(r.block);
      r.block->color = OTHER_DOCUMENT_COLOR;
      return Outcome::Refused;
    }
  }
  r.push();
  for (int i = 0; i < 2 * cells; i += 2) {
    r.put(words[i]);
    r.put(rowWord(words[i + 1]));
  }
  return Outcome::Going;
}

Outcome byClass(Reader& r, uint8_t op) {
  switch (qproOpcodeClass(op)) {
    case WK1_ARG_NUMBER:
      if (!r.code.has(8)) return Outcome::Invalid;
      r.push();
      r.putBytes(r.code.here(), 8);
      r.code.skip(8);
      return Outcome::Going;
    case WK1_ARG_CELL: return reference(r, r.cells, 1);
    case WK1_ARG_RANGE: return reference(r, r.ranges, 2);
    case WK1_ARG_INTEGER:
      r.push();
      if (op == QP_INTEGER_ZERO) {
        r.replaceLast(FML_OP_INTEGER);
        r.put(0);
        return Outcome::Going;
      }
      if (!r.code.has(2)) return Outcome::Invalid;
      r.put(r.code.u16le());
      return Outcome::Going;
    case WK1_ARG_STRING: {
      if (!r.code.has(1)) return Outcome::Invalid;
      uint8_t n = r.code.u8();
      if (!r.code.has(n)) return Outcome::Invalid;
      r.push();
      uint8_t text[SS_PSTR_MAX + 1];
      std::memcpy(text, r.code.here(), n);
      text[n] = 0;
      r.putBytes(text, n + 1u);
      r.code.skip(n);
      return Outcome::Going;
    }
    case WK1_ARG_COUNTED: {
      if (!r.code.has(1)) return Outcome::Invalid;
      uint8_t count = r.code.u8();
      r.put(count);
      r.block->formulaExtra = count;
      lotFmlPopN(&r.stack, count);
      r.push();
      return Outcome::Going;
    }
    case WK1_ARG_BINARY:
      lotFmlPopN(&r.stack, 2);
      r.push();
      return Outcome::Going;
    case WK1_ARG_UNARY:
    case WK1_ARG_PAREN:
      lotFmlPop(&r.stack);
      r.push();
      return Outcome::Going;
    case WK1_KIND_REWRITE:  // IRATE: the intermediate rate, with a guess of 0
      r.replaceLast(FML_OP_INTEGER);
      r.put(0);
      r.put(FML_OP_RATE_FULL);
      return Outcome::Going;
    default: return Outcome::Going;
  }
}

// The Quattro functions with an intermediate opcode of another number.
bool mapped(Reader& r, uint8_t op) {
  uint16_t to;
  switch (op) {
    case QP_DEGREES: r.replaceLast(FML_OP_DEGREES); return true;
    case QP_RADIANS: r.replaceLast(FML_OP_RADIANS); return true;
    case QP_PAYMT: to = FML_OP_PMT_FULL; break;
    case QP_PVAL: to = FML_OP_PV_FULL; break;
    case QP_FVAL: to = FML_OP_FV_FULL; break;
    case QP_NPER: to = FML_OP_NPER_FULL; break;
    default: return false;
  }
  r.push();
  r.financial = true;
  r.replaceLast(to);
  return true;
}

Outcome token(Reader& r) {
  uint8_t op = r.code.u8();
  r.put(op);
  if (unsupported(op)) {
    std::string name(qproFunctionName(op));
    lotSendWarning(r.block, LotusSeverity::Error, LOT_WARN_NOT_SUPPORTED, name.c_str());
    return Outcome::Refused;
  }
  if (mapped(r, op)) return Outcome::Going;
  if (op == WK1_END) return Outcome::Ended;
  if (op > QP_LAST_FUNCTION) {
    lotSendWarning(r.block, LotusSeverity::Error, LOT_WARN_UNKNOWN, nullptr);
    return Outcome::Refused;
  }
  return byClass(r, op);
}

}  // namespace

bool qproFormulaIn(QproContext* c, CellBlock* block) {
  block->formulaLength = 0;
  const uint8_t* body = c->body;
  uint16_t sizes = le16(body + QPRO_FORMULA_SIZES);
  uint16_t cellsAt = le16(body + QPRO_FORMULA_CELLS), rangesAt = le16(body + QPRO_FORMULA_RANGES);
  // The code and both lists lie within the formula, and the formula within
  // the record.
  if (cellsAt < QPRO_FORMULA_CODE - QPRO_FORMULA_BASE || cellsAt > rangesAt || rangesAt > sizes ||
      QPRO_FORMULA_BASE + sizes > c->length) {
    refuse(block);
    lotSendInvalidFormula(block);
    return false;
  }
  Reader r(block, ByteCursor(body + QPRO_FORMULA_CODE, cellsAt - (QPRO_FORMULA_CODE - QPRO_FORMULA_BASE)),
           ByteCursor(body + QPRO_FORMULA_BASE + cellsAt, rangesAt - cellsAt),
           ByteCursor(body + QPRO_FORMULA_BASE + rangesAt, sizes - rangesAt));
  Outcome outcome = Outcome::Going;
  while (outcome == Outcome::Going && !r.code.atEnd()) outcome = token(r);
  if (outcome == Outcome::Going) r.put(FML_OP_END);  // a code without its end token ends here
  if (outcome == Outcome::Invalid || block->formulaLength > SS_FORMULA_WORDS) {
    refuse(block);
    lotSendInvalidFormula(block);
    return false;
  }
  if (outcome == Outcome::Refused) {
    refuse(block);
    return false;
  }
  if (r.financial) block->formulaExtra = static_cast<int16_t>(r.stack.count - 1);
  return true;
}
