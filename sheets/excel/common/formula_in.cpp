// The tokens of a parsed expression that Excel 4 and Excel 5 share:
// operators, constants, references, attributes and function calls.
#include "sheets/excel/common/formula_in.h"

#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/warnings.h"

namespace {

constexpr int16_t PERCENT = 100;
constexpr uint16_t INTEGER_MAX = 32767;

// One corner of a reference as two words: the column, then the row.
void refWords(XlsFmlIn& t, uint16_t rowField, uint8_t column, const XlsFrame& f) {
  // The mask comes after the addition, so it removes the flag bits of rowField and also keeps the
  // shifted row within range. The flags themselves are tested on the unmasked field below.
  uint16_t row = static_cast<uint16_t>((f.sheetOffset + rowField) & BIFF_ROW_MASK);
  uint16_t columnWord = column;
  // A relative coordinate is kept as a distance from the base cell: column 3 seen from base column
  // 5 is -2, the word 0xFFFE, with FML_RELATIVE set.
  if (rowField & BIFF_COLUMN_RELATIVE) columnWord = static_cast<uint16_t>((column - f.baseColumn) | FML_RELATIVE);
  if (rowField & BIFF_ROW_RELATIVE) row = static_cast<uint16_t>((row - f.baseRow) | FML_RELATIVE);
  xlsFmlPut(t, columnWord);
  xlsFmlPut(t, row);
}

// The output is postfix, and the operand stack holds the position of each operand's root word.
// Pushing t.y before writing makes the operator the root of the joined operand, while the words of
// both arguments stay where they are.
void binary(XlsFmlIn& t, uint16_t op) {
  xlsFmlPopN(t, 2);
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, op);
}

void unary(XlsFmlIn& t, uint16_t op) {
  xlsFmlPop(t);
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, op);
}

void string(XlsFmlIn& t) {
  uint8_t n = t.in.u8();
  uint8_t bytes[SS_PSTR_MAX + 3] = {};  // room for the NUL and a pad byte
  t.in.bytes(bytes, n);
  // A NUL ends the text: the intermediate form has nothing after it.
  size_t length = strnlen(reinterpret_cast<const char*>(bytes), n);
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, FML_OP_STRING);
  // The bound includes the NUL, two characters to a word, low byte first: 3 characters take 2
  // words, and 4 take 3, the last holding the NUL and a pad byte.
  for (size_t i = 0; i <= length; i += 2) xlsFmlPut(t, static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
}

void attribute(XlsFmlIn& t) {
  uint8_t option = t.in.u8();
  uint16_t count = t.in.u16le();
  if (option & (BIFF_ATTR_VOLATILE | BIFF_ATTR_IF)) return;
  if (option & BIFF_ATTR_CHOOSE) {
    // A CHOOSE attribute carries count + 1 words of jump offsets, which must be passed over to
    // reach the next token: a count of 3 skips 8 bytes.
    t.in.skip(2 * (static_cast<size_t>(count) + 1));
  } else if (option & BIFF_ATTR_GOTO) {
  } else if (option & BIFF_ATTR_SUM) {
    // This attribute is a SUM of one argument, written like a variable function: the opcode, then
    // its count of 1.
    xlsFmlPop(t);
    xlsFmlPush(t, t.y);
    xlsFmlPut(t, FML_OP_SUM);
    xlsFmlPut(t, 1);
  } else if (!(option & (BIFF_ATTR_SPACE | BIFF_ATTR_SPACE_VOLATILE))) {
    t.failed = true;
  }
}

void integer(XlsFmlIn& t) {
  uint16_t v = t.in.u16le();
  xlsFmlPush(t, t.y);
  // The token's value is unsigned, but an integer word is signed: 40000 would turn into -25536, so
  // it is written as a double.
  if (v <= INTEGER_MAX)
    xlsFmlPutInteger(t, static_cast<int16_t>(v));
  else
    xlsFmlPutNumber(t, v);
}

void number(XlsFmlIn& t) {
  uint64_t bits = t.in.u64le();
  xlsFmlPush(t, t.y);
  xlsFmlPutNumber(t, ssDoubleFromBits(bits));
}

void constant(XlsFmlIn& t, uint16_t op) {
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, op);
}

}  // namespace

XlsFrame xlsCellFrame(const XlsFmlIn& t) { return {t.rowOffset, t.block->row, t.block->column}; }

void xlsFmlCellRef(XlsFmlIn& t, const XlsFrame& f) {
  uint16_t row = t.in.u16le();
  uint8_t column = t.in.u8();
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, FML_OP_CELL);
  refWords(t, row, column, f);
}

void xlsFmlAreaRef(XlsFmlIn& t, const XlsFrame& f) {
  // The token stores both rows ahead of both columns, whereas the output goes corner by corner.
  uint16_t firstRow = t.in.u16le(), lastRow = t.in.u16le();
  uint8_t firstColumn = t.in.u8(), lastColumn = t.in.u8();
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, FML_OP_RANGE);
  refWords(t, firstRow, firstColumn, f);
  refWords(t, lastRow, lastColumn, f);
}

// Two single cells joined into one range.
void xlsFmlRange(XlsFmlIn& t) {
  int second = xlsFmlPop(t), first = xlsFmlPop(t);
  uint16_t* out = t.out();
  // The merge works in place, so the two three-word cells must be adjacent and the second must end
  // the output.
  if (out[first] != FML_OP_CELL || out[second] != FML_OP_CELL || second != first + 3 || t.y != second + 3) {
    t.failed = true;
    return;
  }
  // With first at 10 and second at 13, the first corner stays in words 11 and 12, the second moves
  // from 14 and 15 to 13 and 14, and the output ends at 15.
  out[first] = FML_OP_RANGE;
  out[first + 3] = out[second + 1];
  out[first + 4] = out[second + 2];
  t.y = first + 5;
  xlsFmlPush(t, first);
}

bool xlsFmlToken(XlsFmlIn& t, uint8_t code) {
  static constexpr uint16_t BINARY[] = {FML_OP_ADD,   FML_OP_SUBTRACT,      FML_OP_MULTIPLY, FML_OP_DIVIDE,
                                        FML_OP_POWER, FML_OP_CONCAT,        FML_OP_LESS,     FML_OP_LESS_EQUAL,
                                        FML_OP_EQUAL, FML_OP_GREATER_EQUAL, FML_OP_GREATER,  FML_OP_NOT_EQUAL};
  if (code >= BIFF_T_ADD && code <= BIFF_T_NE) {
    binary(t, BINARY[code - BIFF_T_ADD]);
    return true;
  }
  switch (code) {
    case BIFF_T_RANGE: xlsFmlRange(t); return true;
    case BIFF_T_UPLUS: unary(t, FML_OP_PLUS); return true;
    case BIFF_T_UMINUS: unary(t, FML_OP_NEGATE); return true;
    case BIFF_T_PERCENT:
      // x% becomes x / 100. The 100 is written without a push of its own, since it would be popped
      // again at once; only the division's root goes on the stack.
      xlsFmlPop(t);
      xlsFmlPutInteger(t, PERCENT);
      xlsFmlPush(t, t.y);
      xlsFmlPut(t, FML_OP_DIVIDE);
      return true;
    case BIFF_T_PAREN: unary(t, FML_OP_PAREN); return true;
    case BIFF_T_MISSARG:
      // An omitted argument still has to be an operand, or the function's pops would take a wrong
      // one; it counts as 0.
      xlsFmlPush(t, t.y);
      xlsFmlPutInteger(t, 0);
      return true;
    case BIFF_T_STR: string(t); return true;
    case BIFF_T_ATTR: attribute(t); return true;
    case BIFF_T_ERR: constant(t, t.in.u8() == BIFF_ERROR_NA ? FML_OP_NA : FML_OP_ERR); return true;
    case BIFF_T_BOOL: constant(t, t.in.u8() ? FML_OP_TRUE : FML_OP_FALSE); return true;
    case BIFF_T_INT: integer(t); return true;
    case BIFF_T_NUM: number(t); return true;
    case BIFF_T_ARRAY: xlsSendWarning(t.block, true, XLS_WARN_ARRAY, ""); return false;
    case BIFF_T_FUNC: xlsFmlFunction(t); return true;
    case BIFF_T_FUNCVAR: xlsFmlFunctionVar(t); return true;
    case BIFF_T_REF: xlsFmlCellRef(t, xlsCellFrame(t)); return true;
    case BIFF_T_AREA: xlsFmlAreaRef(t, xlsCellFrame(t)); return true;
    default: return false;
  }
}

// Runs until the input ends, a token fails or state leaves 0. Read and stack errors are checked
// after each token, so that nothing more is translated from a broken position.
void xlsFmlTranslate(XlsFmlIn& t, bool (*one)(XlsFmlIn&, uint8_t)) {
  while (!t.in.atEnd() && !t.failed && t.state == 0) {
    if (!one(t, biffTokenBase(t.in.u8()))) t.failed = true;
    if (!t.in.ok() || t.stack().error) t.failed = true;
  }
}

bool xlsFmlName(XlsFmlIn& t, XlsFmlIn& name, std::string_view text, bool (*one)(XlsFmlIn&, uint8_t)) {
  int16_t before = t.stack().count;
  xlsFmlTranslate(name, one);
  // The name's expression must leave exactly one more operand on the stack and have written some
  // words. Only then does t take over its output position; otherwise t.y stays put.
  if (name.failed || t.stack().count != before + 1 || name.y == t.y) {
    xlsSendWarning(t.block, true, XLS_WARN_NAME, text);
    return false;
  }
  t.y = name.y;
  return true;
}

void xlsFmlFormula(XlsFmlIn& t, bool (*one)(XlsFmlIn&, uint8_t)) {
  t.block->kind = CELL_FORMULA;
  t.block->logic = SS_LOGIC_EXCEL;
  t.stack().count = 0;
  t.stack().error = 0;
  if (t.in.size() == 0) t.failed = true;
  xlsFmlTranslate(t, one);
  // A complete expression leaves a single operand. The check is skipped when state is not 0, as
  // translation then stopped early without failing.
  if (!t.failed && t.state == 0 && t.stack().count != 1) t.failed = true;
  xlsFmlFinish(t);
}

void xlsFmlFinish(XlsFmlIn& t) {
  if (t.failed) {
    // A length of 0 discards whatever was written before the failure.
    t.block->formulaLength = 0;
    return;
  }
  t.out()[t.y++] = FML_OP_END;
  t.block->formulaLength = static_cast<int16_t>(t.y);
}
