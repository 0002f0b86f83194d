// Intermediate formula words into WQ1 byte code with its two reference
// lists, in the FORMULA record being written: the family's WK1 writer with
// Quattro's hooks. WQ1 code keeps WK1's tokens, but its references go into
// the lists behind it, its texts carry a length byte, and it has financial
// functions of five arguments and a rate of its own where WK1 has none.
#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/wk1_writer.h"
#include "sheets/lotus/qpro/formula_tables.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

// What the code, its lists and the head of the record may take together.
constexpr int ROOM = QPRO_BODY - QPRO_FORMULA_CODE;
constexpr int FINANCIAL_ARGUMENTS = 5;
constexpr int RATE_ARGUMENTS = 6;
// A reference's column keeps its relative mark and 8 bits, its row the
// mark and 13 bits.
constexpr uint16_t COLUMN_KEPT = 0x80FF;
constexpr uint16_t ROW_OFFSET = 0x1FFF;
// The three size words count from the first of them, which the code
// follows.
constexpr int SIZES_HEAD = QPRO_FORMULA_CODE - QPRO_FORMULA_BASE;

// The references behind the code, as they are collected.
struct List {
  uint8_t bytes[ROOM] = {};
  int size = 0;
};

struct QproWriter : Wk1Writer {
  using Wk1Writer::Wk1Writer;
  List cells;
  List ranges;
  bool financial = false;
  uint16_t financialWord = 0;  // the financial function, for the message

  void addTo(List& list, const uint8_t* entry, int n) {
    std::memcpy(list.bytes + list.size, entry, static_cast<size_t>(n));
    list.size += n;
    beside += n;
  }
  void dropFrom(List& list, int n) {
    int dropped = std::min(list.size, n);
    list.size -= dropped;
    beside -= dropped;
  }
};

QproWriter& quattro(Wk1Writer& w) { return static_cast<QproWriter&>(w); }

// Bytes of the WQ1 token at code[at]: its references lie in the lists.
int tokenLength(const uint8_t* code, int size, int at) {
  if (at >= size) return 1;
  uint8_t op = code[at];
  switch (op) {
    case WK1_NUMBER: return 9;
    case WK1_INTEGER: return 3;
    case WK1_STRING: return at + 1 < size ? code[at + 1] + 2 : 1;
    case QP_STDS:
    case QP_VARS: return 2;
    default: return qproOpcodeClass(op) == WK1_ARG_COUNTED ? 2 : 1;
  }
}

// A cell's or a range's words into their list.
void reference(Wk1Writer& base, int n) {
  QproWriter& w = quattro(base);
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
  if (w.fits(bytes)) w.addTo(n == 1 ? w.cells : w.ranges, entry, bytes);
}

// PAYMT, PVAL, FVAL, NPER take five arguments; fewer on the stack are made
// up with zeros.
void financial(QproWriter& w, uint8_t opcode) {
  w.financial = true;
  w.financialWord = w.word;
  int k = w.stack.count;
  if (k >= FINANCIAL_ARGUMENTS) {
    w.push();
    w.put(opcode);
  } else if (k == 4 || k == 3) {
    for (int i = k; i < FINANCIAL_ARGUMENTS; ++i) w.put(WK1_INTEGER), w.putWord(0);
    w.apply(k, opcode);
  } else {
    w.fail(LOT_WARN_NO_EQUIVALENT);
  }
}

// IRATE has no guess: with six operands the sixth is dropped, its code and
// its references.
void rate(QproWriter& w, uint8_t opcode) {
  int k = w.stack.count;
  if (k > RATE_ARGUMENTS) return w.fail(LOT_WARN_NO_EQUIVALENT);
  if (k == RATE_ARGUMENTS) {
    int fifth = w.stack.positions[FINANCIAL_ARGUMENTS - 1];
    int cut = fifth + tokenLength(w.code, w.size, fifth);
    if (cut > w.size) return w.fail(LOT_WARN_INTERNAL);
    for (int at = cut; at < w.size; at += tokenLength(w.code, w.size, at)) {
      if (w.code[at] == WK1_CELL) w.dropFrom(w.cells, QPRO_CELL_REFERENCE);
      if (w.code[at] == WK1_RANGE) w.dropFrom(w.ranges, QPRO_RANGE_REFERENCE);
    }
    w.size = cut;
    w.stack.count = FINANCIAL_ARGUMENTS;
    k = FINANCIAL_ARGUMENTS;
  }
  w.apply(k, opcode);
}

// The financial functions keep their arguments in WQ1; the rest is WK1's.
void rewrite(Wk1Writer& base, uint8_t opcode) {
  QproWriter& w = quattro(base);
  switch (w.word) {
    case FML_OP_PMT_FULL: return financial(w, QP_PAYMT);
    case FML_OP_PV_FULL: return financial(w, QP_PVAL);
    case FML_OP_FV_FULL: return financial(w, QP_FVAL);
    case FML_OP_NPER_FULL: return financial(w, QP_NPER);
    case FML_OP_RATE_FULL: return rate(w, opcode);
    default: return lotWk1Rewrite(w, opcode);
  }
}

// N of a single cell takes it as a range of that cell alone.
void cellAsRange(Wk1Writer& base, uint16_t word) {
  QproWriter& w = quattro(base);
  if (word != FML_OP_N) return;
  if (w.size == 0 || w.code[w.size - 1] != WK1_CELL || w.stack.count == 0 ||
      w.stack.positions[w.stack.count - 1] != w.size - 1 || w.cells.size < QPRO_CELL_REFERENCE ||
      !w.fits(QPRO_CELL_REFERENCE))
    return;
  w.code[w.size - 1] = WK1_RANGE;
  uint8_t range[QPRO_RANGE_REFERENCE];
  std::memcpy(range, w.cells.bytes + w.cells.size - QPRO_CELL_REFERENCE, QPRO_CELL_REFERENCE);
  std::memcpy(range + QPRO_CELL_REFERENCE, range, QPRO_CELL_REFERENCE);
  w.dropFrom(w.cells, QPRO_CELL_REFERENCE);
  w.addTo(w.ranges, range, QPRO_RANGE_REFERENCE);
}

const Wk1Dialect QPRO_DIALECT = {
    .sizeOffset = QPRO_FORMULA_SIZES,
    .map = nullptr,  // the map loaded at WRITE_BEGIN
    .texts = {},
    .npvListError = LOT_WARN_DIFFERENT,
    // The sheets' own message: a logical list without arguments has no
    // WQ1 form.
    .emptyListError = LOT_WARN_NO_EQUIVALENT,
    .textLengthByte = true,
    .stackFaultRefuses = false,
    .reference = reference,
    .rewrite = rewrite,
    .beforeWord = cellAsRange,
};

}  // namespace

uint16_t qproFormulaOut(QproContext* c, CellBlock* block) {
  MemLock map(c->opcodeMap);
  constexpr Wk1Limits LIMITS = {QPRO_COLUMNS, QPRO_ROWS};
  QproWriter w(QPRO_DIALECT, LIMITS, block, c->body + QPRO_FORMULA_CODE, WK1_FORMULA_MAX, ROOM);
  if (map && memSize(c->opcodeMap) >= QPRO_OPCODE_MAP_SIZE)
    w.map = std::span(map.as<const Wk1MapEntry>(), QPRO_MAP_ENTRIES);
  else
    w.fail(LOT_WARN_INTERNAL);
  lotWk1Translate(w);
  // A financial function with fewer than its five arguments of its own.
  if (!w.failed() && w.financial && w.stack.count <= FINANCIAL_ARGUMENTS) {
    w.fail(LOT_WARN_NO_EQUIVALENT);
    w.word = w.financialWord;
  }
  if (lotWk1Settle(w)) w.dropFrom(w.cells, w.cells.size), w.dropFrom(w.ranges, w.ranges.size);
  int cells = w.cells.size, lists = cells + w.ranges.size;
  uint8_t* body = c->body;
  putLe16(body + QPRO_FORMULA_SIZES, static_cast<uint16_t>(w.size + SIZES_HEAD + lists));
  putLe16(body + QPRO_FORMULA_CELLS, static_cast<uint16_t>(w.size + SIZES_HEAD));
  putLe16(body + QPRO_FORMULA_RANGES, static_cast<uint16_t>(w.size + SIZES_HEAD + cells));
  std::memcpy(w.code + w.size, w.cells.bytes, static_cast<size_t>(cells));
  std::memcpy(w.code + w.size + cells, w.ranges.bytes, static_cast<size_t>(w.ranges.size));
  c->opcode = LOT_FORMULA;
  c->length = static_cast<uint16_t>(QPRO_FORMULA_CODE + w.size + lists);
  return c->length;
}
