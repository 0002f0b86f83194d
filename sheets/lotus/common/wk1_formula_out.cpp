// Intermediate formula words into WK1 byte code: most words are the WK1
// opcode widened, so they are copied; the map says which are rewritten and
// which make the formula untranslatable (then written as ERR and reported).
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/wk1_writer.h"

namespace {

// WK1 keeps a reference's offset in 14 bits: bit 14 is not part of it.
constexpr uint16_t WK1_REFERENCE_SPARE_BIT = 0x4000;

// A reference word as the dialect writes it: absolute is the cell's column
// or row, here the current cell's.
uint16_t referenceWord(const Wk1Writer& w, uint16_t word, uint16_t absolute, int16_t here) {
  uint16_t mask = w.dialect.relativeOffsetMask;
  if (!(word & FML_RELATIVE) || !mask) return word & ~WK1_REFERENCE_SPARE_BIT;
  return FML_RELATIVE | (static_cast<uint16_t>(absolute - here) & mask);
}

void reference(Wk1Writer& w, int cells) {
  for (int i = 0; i < cells && !w.failed(); ++i) {
    uint16_t column, row;
    if (!w.take(&column) || !w.take(&row)) return;
    uint16_t absColumn = ssAbsColumn(w.block, column), absRow = ssAbsRow(w.block, row);
    if (absColumn >= w.limits.columns) return w.fail(LOT_WARN_BAD_CELL);
    w.putWord(referenceWord(w, column, absColumn, w.block->column));
    if (absRow >= w.limits.rows) return w.fail(LOT_WARN_BAD_ROW);
    w.putWord(referenceWord(w, row, absRow, w.block->row));
  }
}

// A text held in the following words, NUL-ended, in their memory order:
// written with its NUL, or as its length byte and at most 255 of its
// characters.
void text(Wk1Writer& w) {
  LotusFormulaText t;
  if (!lotFormulaText(w.words, w.count, w.at, &t)) return w.fail(LOT_WARN_INTERNAL);
  if (w.dialect.textLengthByte) {
    size_t kept = std::min<size_t>(t.length, SS_PSTR_MAX);
    w.put(static_cast<uint8_t>(kept));
    for (size_t i = 0; i < kept; ++i) w.put(t.bytes[i]);
  } else {
    for (size_t i = 0; i <= t.length; ++i) w.put(t.bytes[i]);
  }
  w.at += t.words;
}

void operand(Wk1Writer& w, char kind, uint8_t opcode) {
  w.push();
  w.put(opcode);
  switch (kind) {
    case WK1_ARG_NUMBER: {
      uint8_t value[8];
      if (!lotFormulaDouble(w.words, w.count, w.at, value)) return w.fail(LOT_WARN_INTERNAL);
      w.at += 4;
      for (uint8_t b : value) w.put(b);
      return;
    }
    case WK1_ARG_CELL:
    case WK1_ARG_RANGE: {
      int cells = kind == WK1_ARG_CELL ? 1 : 2;
      return w.dialect.reference ? w.dialect.reference(w, cells) : reference(w, cells);
    }
    case WK1_ARG_INTEGER: {
      uint16_t value;
      if (w.take(&value)) w.putWord(value);
      return;
    }
    default: return text(w);
  }
}

// One word of the formula; false once the formula has ended.
bool translateWord(Wk1Writer& w) {
  uint16_t word;
  if (!w.take(&word)) return false;
  w.word = word;
  if (w.dialect.beforeWord) w.dialect.beforeWord(w, word);
  Wk1MapEntry e = word < w.map.size() ? w.map[word] : Wk1MapEntry{WK1_ARG_NONE, 0};
  if (std::find(w.dialect.unsupported.begin(), w.dialect.unsupported.end(), e.opcode) != w.dialect.unsupported.end()) {
    w.unsupported = true;
    return false;
  }
  switch (e.kind) {
    case WK1_ARG_NUMBER:
    case WK1_ARG_CELL:
    case WK1_ARG_RANGE:
    case WK1_ARG_INTEGER:
    case WK1_ARG_STRING: operand(w, e.kind, e.opcode); return true;
    case WK1_ARG_END: w.put(e.opcode); return false;
    case WK1_ARG_PAREN:
    case WK1_ARG_UNARY: w.apply(1, e.opcode); return true;
    case WK1_ARG_BINARY: w.apply(2, e.opcode); return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6': w.apply(e.kind - '0', e.opcode); return true;
    case WK1_ARG_COUNTED: {
      uint16_t n;
      if (!w.take(&n)) return false;
      if (n > UINT8_MAX) w.fail(LOT_WARN_TOO_COMPLEX);
      w.apply(n, e.opcode);
      w.put(static_cast<uint8_t>(n));
      return true;
    }
    case WK1_KIND_NO_EQUIVALENT: w.fail(LOT_WARN_NO_EQUIVALENT); return false;
    case WK1_KIND_REWRITE: (w.dialect.rewrite ? w.dialect.rewrite : lotWk1Rewrite)(w, e.opcode); return true;
    default: w.fail(LOT_WARN_UNKNOWN); return false;
  }
}

// The code replaced by a function alone and the end token.
void replaceCode(Wk1Writer& w, uint8_t function) {
  w.size = 0;
  if (w.capacity >= 2) w.code[w.size++] = function, w.code[w.size++] = WK1_END;
}

}  // namespace

bool Wk1Writer::fits(int more) {
  if (size + more < capacity && size + beside + more <= room) return true;
  fail(LOT_WARN_TOO_LONG);
  return false;
}

void Wk1Writer::put(uint8_t byte) {
  if (fits(1)) code[size++] = byte;
}

void Wk1Writer::putWord(uint16_t value) {
  put(static_cast<uint8_t>(value & 0xFF));
  put(static_cast<uint8_t>(value >> 8));
}

bool Wk1Writer::take(uint16_t* out) {
  if (at >= count) {
    fail(LOT_WARN_INTERNAL);
    return false;
  }
  *out = words[at++];
  return true;
}

void Wk1Writer::apply(int operands, uint8_t opcode) {
  lotFmlPopN(&stack, operands);
  push();
  put(opcode);
}

void lotWk1Translate(Wk1Writer& w) {
  // A formula longer than the block holds did not fit whole.
  if (w.count > SS_FORMULA_WORDS) w.fail(LOT_WARN_TOO_LONG);
  if (w.count <= 0) w.fail(LOT_WARN_INTERNAL);
  bool ended = false;
  while (!w.failed() && w.at < w.count) {
    if (!translateWord(w)) {
      ended = !w.failed();
      break;
    }
  }
  if (!ended && !w.failed()) w.put(WK1_END);
}

bool lotWk1Settle(Wk1Writer& w) {
  if (w.unsupported) {
    // Written as NA, not as a failed translation.
    std::string name(lotWk1OpcodeName(w.word));
    lotSendWarning(w.block, LotusSeverity::Error, LOT_WARN_NOT_SUPPORTED, name.c_str(), w.dialect.texts);
    replaceCode(w, WK1_NA);
  } else if (w.dialect.stackFaultRefuses && (w.stack.errors & WK1_STACK_FAULT)) {
    w.fail(LOT_WARN_INTERNAL);
  }
  if (w.failed()) {
    std::string name(lotWk1OpcodeName(w.word));
    lotSendWarning(w.block, LotusSeverity::Error, w.error, name.c_str(), w.dialect.texts);
    replaceCode(w, WK1_ERR);
  }
  return w.unsupported || w.failed();
}

uint16_t lotWk1FormulaOut(const Wk1Dialect& dialect, const Wk1Limits& limits, CellBlock* block, uint8_t* body,
                          uint16_t capacity) {
  const int codeOffset = dialect.sizeOffset + 2;
  int room = capacity > codeOffset ? capacity - codeOffset : 0;
  Wk1Writer w(dialect, limits, block, body + codeOffset, room < WK1_FORMULA_MAX ? room : WK1_FORMULA_MAX);
  lotWk1Translate(w);
  lotWk1Settle(w);
  putLe16(body + dialect.sizeOffset, static_cast<uint16_t>(w.size));
  return static_cast<uint16_t>(codeOffset + w.size);
}
