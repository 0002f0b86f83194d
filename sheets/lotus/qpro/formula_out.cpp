// Intermediate formula words into WQ1 byte code with its two reference
// lists, in the FORMULA record being written. The opcode map gives each
// word's class and WQ1 opcode; the financial functions, the list forms of
// NPV, AND and OR, NOT, INT rounding down and the rate are rewritten; a
// formula that does not translate is written as ERR and reported.
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/common/wk1_stack.h"
#include "sheets/lotus/qpro/formula_tables.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

// What the code, its lists and the head of the record may take together.
constexpr int ROOM = QPRO_BODY - QPRO_FORMULA_CODE;
constexpr int CODE_LIMIT = 2048;
constexpr int NO_ERROR = -1000;  // no message number is negative but these
constexpr int NO_MAP = -1;       // shown as the internal error
constexpr int FINANCIAL_ARGUMENTS = 5;
constexpr int RATE_ARGUMENTS = 6;
// A reference's column keeps its relative mark and 8 bits, its row the
// mark and 13 bits.
constexpr uint16_t COLUMN_KEPT = 0x80FF;
constexpr uint16_t ROW_OFFSET = 0x1FFF;

enum : uint8_t {
  QP_NUMBER = 0,
  QP_CELL = 1,
  QP_RANGE = 2,
  QP_END = 3,
  QP_PAREN = 4,
  QP_INTEGER = 5,
  QP_STRING = 6,
  QP_NOT_EQUAL = 15,
  QP_NOT = 22,
  QP_ERR = 32,
  QP_INT = 34,
  QP_NPV = 86,
  QP_STDS = 122,
  QP_VARS = 123,
  QP_PVAL = 126,
  QP_PAYMT = 127,
  QP_FVAL = 128,
  QP_NPER = 129,
};

struct Writer {
  Writer(QproContext* context, CellBlock* b, const QproOpcodeMap* m)
      : block(b), map(m), words(b->formula), count(b->formulaLength), code(context->body + QPRO_FORMULA_CODE) {}

  CellBlock* block;
  const QproOpcodeMap* map;
  const uint16_t* words;
  int count;
  int at = 0;
  uint8_t* code;
  int size = 0;
  uint8_t cells[ROOM] = {};
  int cellBytes = 0;
  uint8_t ranges[ROOM] = {};
  int rangeBytes = 0;
  int error = NO_ERROR;
  uint16_t word = 0;  // the word being translated, for the message
  bool financial = false;
  uint16_t financialWord = 0;  // the financial function, for the message
  bool ended = false;
  Wk1OperandStack stack;

  bool failed() const { return error != NO_ERROR; }
  void fail(int number) {
    if (!failed()) error = number;
  }
  bool fits(int more) {
    if (size + cellBytes + rangeBytes + more <= ROOM && size + more < CODE_LIMIT) return true;
    fail(LOT_WARN_TOO_LONG);
    return false;
  }
  void put(uint8_t byte) {
    if (fits(1)) code[size++] = byte;
  }
  void putInteger(uint16_t value) {
    put(QP_INTEGER);
    put(static_cast<uint8_t>(value & 0xFF));
    put(static_cast<uint8_t>(value >> 8));
  }
  bool take(uint16_t* out) {
    if (at >= count) {
      fail(LOT_WARN_INTERNAL);
      return false;
    }
    *out = words[at++];
    return true;
  }
  void push() { lotFmlPush(&stack, static_cast<uint16_t>(size)); }
  // Pops n operands, pushes the result, writes its opcode.
  void apply(int n, uint8_t opcode) {
    lotFmlPopN(&stack, n);
    push();
    put(opcode);
  }
};

// Bytes of the WQ1 token at code[at]: its references lie in the lists.
int tokenLength(const uint8_t* code, int size, int at) {
  if (at >= size) return 1;
  uint8_t op = code[at];
  switch (op) {
    case QP_NUMBER: return 9;
    case QP_INTEGER: return 3;
    case QP_STRING: return at + 1 < size ? code[at + 1] + 2 : 1;
    case QP_STDS:
    case QP_VARS: return 2;
    default: return qproOpcodeClass(op) == WK1_ARG_COUNTED ? 2 : 1;
  }
}

void reference(Writer& w, int n) {
  uint8_t entry[QPRO_RANGE_REFERENCE];
  for (int i = 0; i < n; ++i) {
    uint16_t column, row;
    if (!w.take(&column) || !w.take(&row)) return;
    if (ssAbsColumn(w.block, column) > QPRO_COLUMN_MASK) return w.fail(LOT_WARN_BAD_CELL);
    if (ssAbsRow(w.block, row) > QPRO_ROW_MASK) return w.fail(LOT_WARN_BAD_ROW);
    putLe16(entry + 4 * static_cast<size_t>(i), column & COLUMN_KEPT);
    putLe16(entry + 4 * static_cast<size_t>(i) + 2, (row & FML_RELATIVE) ? (FML_RELATIVE | (row & ROW_OFFSET)) : row);
  }
  int bytes = n * QPRO_CELL_REFERENCE;
  if (!w.fits(bytes)) return;
  if (n == 1) {
    std::memcpy(w.cells + w.cellBytes, entry, bytes);
    w.cellBytes += bytes;
  } else {
    std::memcpy(w.ranges + w.rangeBytes, entry, bytes);
    w.rangeBytes += bytes;
  }
}

// A text held in the following words, NUL-ended, in their memory order:
// its length byte and at most 255 of its characters.
void text(Writer& w) {
  LotusFormulaText t;
  if (!lotFormulaText(w.words, w.count, w.at, &t)) return w.fail(LOT_WARN_INTERNAL);
  w.at += t.words;
  size_t kept = std::min<size_t>(t.length, SS_PSTR_MAX);
  w.put(static_cast<uint8_t>(kept));
  for (size_t i = 0; i < kept; ++i) w.put(t.bytes[i]);
}

void operand(Writer& w, char kind) {
  w.push();
  switch (kind) {
    case WK1_ARG_NUMBER: {
      w.put(QP_NUMBER);
      uint8_t value[8];
      if (!lotFormulaDouble(w.words, w.count, w.at, value)) return w.fail(LOT_WARN_INTERNAL);
      w.at += 4;
      for (uint8_t b : value) w.put(b);
      return;
    }
    case WK1_ARG_CELL: w.put(QP_CELL); return reference(w, 1);
    case WK1_ARG_RANGE: w.put(QP_RANGE); return reference(w, 2);
    case WK1_ARG_INTEGER: {
      uint16_t value;
      if (w.take(&value)) w.putInteger(value);
      return;
    }
    default: w.put(QP_STRING); return text(w);
  }
}

// PAYMT, PVAL, FVAL, NPER take five arguments; fewer on the stack are made
// up with zeros.
void financial(Writer& w, uint8_t opcode) {
  w.financial = true;
  w.financialWord = w.word;
  int k = w.stack.count;
  if (k >= FINANCIAL_ARGUMENTS) {
    w.push();
    w.put(opcode);
  } else if (k == 4 || k == 3) {
    for (int i = k; i < FINANCIAL_ARGUMENTS; ++i) w.putInteger(0);
    w.apply(k, opcode);
  } else {
    w.fail(LOT_WARN_NO_EQUIVALENT);
  }
}

// IRATE has no guess: with six operands the sixth is dropped, its code and
// its references.
void rate(Writer& w, uint8_t opcode) {
  int k = w.stack.count;
  if (k > RATE_ARGUMENTS) return w.fail(LOT_WARN_NO_EQUIVALENT);
  if (k == RATE_ARGUMENTS) {
    int fifth = w.stack.positions[FINANCIAL_ARGUMENTS - 1];
    int cut = fifth + tokenLength(w.code, w.size, fifth);
    if (cut > w.size) return w.fail(LOT_WARN_INTERNAL);
    for (int at = cut; at < w.size; at += tokenLength(w.code, w.size, at)) {
      if (w.code[at] == QP_CELL) w.cellBytes = std::max(0, w.cellBytes - QPRO_CELL_REFERENCE);
      if (w.code[at] == QP_RANGE) w.rangeBytes = std::max(0, w.rangeBytes - QPRO_RANGE_REFERENCE);
    }
    w.size = cut;
    w.stack.count = FINANCIAL_ARGUMENTS;
    k = FINANCIAL_ARGUMENTS;
  }
  w.apply(k, opcode);
}

// AND and OR of a list: the operator between each pair, one operand
// compared with 0; in parentheses.
void logical(Writer& w, uint8_t opcode) {
  uint16_t n;
  if (!w.take(&n)) return;
  if (n < 1) return w.fail(LOT_WARN_NO_EQUIVALENT);
  if (n == 1) {
    w.putInteger(0);
    w.put(QP_NOT_EQUAL);
  } else {
    for (int i = 1; i < n; ++i) {
      lotFmlPop(&w.stack);
      w.put(opcode);
    }
  }
  w.apply(1, QP_PAREN);
}

void special(Writer& w, uint8_t opcode) {
  switch (w.word) {
    case FML_OP_NPV_LIST: {
      uint16_t n;
      if (!w.take(&n)) return;
      lotFmlPopN(&w.stack, n);
      w.push();
      if (n == 2) return w.put(QP_NPV);
      lotSendWarning(w.block, LotusSeverity::Warning, LOT_WARN_DIFFERENT, "NPV");
      return w.fail(LOT_WARN_DIFFERENT);
    }
    case FML_OP_INT_DOWN:
      lotSendWarning(w.block, LotusSeverity::Warning, LOT_WARN_DIFFERENT, "INT");
      return w.apply(1, QP_INT);
    case FML_OP_PMT_FULL: return financial(w, QP_PAYMT);
    case FML_OP_PV_FULL: return financial(w, QP_PVAL);
    case FML_OP_FV_FULL: return financial(w, QP_FVAL);
    case FML_OP_NPER_FULL: return financial(w, QP_NPER);
    case FML_OP_RATE_FULL: return rate(w, opcode);
    case FML_OP_AND_LIST:
    case FML_OP_OR_LIST: return logical(w, opcode);
    case FML_OP_NOT_FUNCTION: w.put(QP_PAREN); return w.apply(1, QP_NOT);
    default: return w.fail(LOT_WARN_NO_EQUIVALENT);
  }
}

// N of a single cell takes it as a range of that cell alone.
void cellAsRange(Writer& w) {
  if (w.size == 0 || w.code[w.size - 1] != QP_CELL || w.stack.count == 0 ||
      w.stack.positions[w.stack.count - 1] != w.size - 1 || w.cellBytes < QPRO_CELL_REFERENCE ||
      !w.fits(QPRO_CELL_REFERENCE))
    return;
  w.code[w.size - 1] = QP_RANGE;
  w.cellBytes -= QPRO_CELL_REFERENCE;
  std::memcpy(w.ranges + w.rangeBytes, w.cells + w.cellBytes, QPRO_CELL_REFERENCE);
  std::memcpy(w.ranges + w.rangeBytes + QPRO_CELL_REFERENCE, w.cells + w.cellBytes, QPRO_CELL_REFERENCE);
  w.rangeBytes += QPRO_RANGE_REFERENCE;
}

void translateWord(Writer& w) {
  uint16_t word;
  if (!w.take(&word)) return;
  w.word = word;
  if (word == FML_OP_N) cellAsRange(w);
  Wk1MapEntry e = word < QPRO_MAP_ENTRIES ? (*w.map)[word] : Wk1MapEntry{WK1_ARG_NONE, 0};
  switch (e.kind) {
    case WK1_ARG_NUMBER:
    case WK1_ARG_CELL:
    case WK1_ARG_RANGE:
    case WK1_ARG_INTEGER:
    case WK1_ARG_STRING: return operand(w, e.kind);
    case WK1_ARG_END:
      w.put(QP_END);
      w.ended = true;
      return;
    case WK1_ARG_PAREN:
    case WK1_ARG_UNARY: return w.apply(1, e.opcode);
    case WK1_ARG_BINARY: return w.apply(2, e.opcode);
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6': return w.apply(e.kind - '0', e.opcode);
    case WK1_ARG_COUNTED: {
      uint16_t n;
      if (!w.take(&n)) return;
      if (n > UINT8_MAX) return w.fail(LOT_WARN_TOO_COMPLEX);
      w.apply(n, e.opcode);
      return w.put(static_cast<uint8_t>(n));
    }
    case QPRO_CLASS_NO_EQUIVALENT: return w.fail(LOT_WARN_NO_EQUIVALENT);
    case QPRO_CLASS_SPECIAL: return special(w, e.opcode);
    default: return w.fail(LOT_WARN_UNKNOWN);
  }
}

}  // namespace

uint16_t qproFormulaOut(QproContext* c, CellBlock* block) {
  MemLock map(c->opcodeMap);
  Writer w(c, block, map.as<QproOpcodeMap>());
  if (!map || memSize(c->opcodeMap) < QPRO_OPCODE_MAP_SIZE) w.fail(NO_MAP);
  // A formula longer than the block holds did not fit whole.
  if (w.count > SS_FORMULA_WORDS) w.fail(LOT_WARN_TOO_LONG);
  if (w.count <= 0) w.fail(LOT_WARN_INTERNAL);
  while (!w.failed() && !w.ended && w.at < w.count) translateWord(w);
  // A formula whose words stop before their end token still ends in the code.
  if (!w.failed() && !w.ended) w.put(QP_END);
  // A financial function with fewer than its five arguments of its own.
  if (!w.failed() && w.financial && w.stack.count <= FINANCIAL_ARGUMENTS) {
    w.fail(LOT_WARN_NO_EQUIVALENT);
    w.word = w.financialWord;
  }
  uint8_t* body = c->body;
  if (w.failed()) {
    std::string name(lotWk1OpcodeName(w.word));
    lotSendWarning(block, LotusSeverity::Error, w.error, name.c_str());
    w.size = 0;
    w.code[w.size++] = QP_ERR;
    w.code[w.size++] = QP_END;
    w.cellBytes = w.rangeBytes = 0;
  }
  int lists = w.cellBytes + w.rangeBytes;
  putLe16(body + QPRO_FORMULA_SIZES, static_cast<uint16_t>(w.size + 4 + lists));
  putLe16(body + QPRO_FORMULA_CELLS, static_cast<uint16_t>(w.size + 4));
  putLe16(body + QPRO_FORMULA_RANGES, static_cast<uint16_t>(w.size + 4 + w.cellBytes));
  std::memcpy(w.code + w.size, w.cells, w.cellBytes);
  std::memcpy(w.code + w.size + w.cellBytes, w.ranges, w.rangeBytes);
  c->opcode = LOT_FORMULA;
  c->length = static_cast<uint16_t>(QPRO_FORMULA_CODE + w.size + lists);
  return c->length;
}
