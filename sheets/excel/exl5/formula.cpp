// A FORMULA record's parsed expression into the intermediate formula:
// operators, constants, references of every sheet mapped into the stacked
// sheet, defined names expanded, shared formulas found.
#include <cstring>
#include <string_view>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/warnings.h"
#include "sheets/excel/exl5/formula_in.h"

namespace {

constexpr int FORMULA_EXPRESSION = 22;
constexpr int TOKEN_REF3D_SKIP = 14;  // sheet index, 8 reserved bytes, first and last sheet
constexpr int TOKEN_NAME_SKIP = 12;
constexpr int TOKEN_REF3D_SIZE = 1 + TOKEN_REF3D_SKIP + 3;
// A tMemFunc over one or two 3-D references (with their tRange).
constexpr uint8_t MEMFUNC_ONE_REF3D = 36, MEMFUNC_TWO_REF3D = 37;
constexpr int16_t PERCENT = 100;
constexpr uint16_t INTEGER_MAX = 32767;

// Where references point: the row offset of their sheet, and the cell
// relative references count from.
struct Frame {
  int32_t sheetOffset;
  int32_t baseRow, baseColumn;
};

// One corner of a reference as two words: the column, then the row.
void refWords(Biff5Translation& t, uint16_t rowField, uint8_t column, const Frame& f) {
  uint16_t row = static_cast<uint16_t>((f.sheetOffset + rowField) & BIFF_ROW_MASK);
  uint16_t columnWord = column;
  if (rowField & BIFF_COLUMN_RELATIVE)
    columnWord = static_cast<uint16_t>((column - f.baseColumn) | FML_RELATIVE);
  if (rowField & BIFF_ROW_RELATIVE) row = static_cast<uint16_t>((row - f.baseRow) | FML_RELATIVE);
  biff5Put(t, columnWord);
  biff5Put(t, row);
}

void cellRef(Biff5Translation& t, const Frame& f) {
  uint16_t row = t.in.u16le();
  uint8_t column = t.in.u8();
  biff5Push(t, t.y);
  biff5Put(t, FML_OP_CELL);
  refWords(t, row, column, f);
}

void areaRef(Biff5Translation& t, const Frame& f) {
  uint16_t firstRow = t.in.u16le(), lastRow = t.in.u16le();
  uint8_t firstColumn = t.in.u8(), lastColumn = t.in.u8();
  biff5Push(t, t.y);
  biff5Put(t, FML_OP_RANGE);
  refWords(t, firstRow, firstColumn, f);
  refWords(t, lastRow, lastColumn, f);
}

Frame cellFrame(const Biff5Translation& t) {
  return {t.context->rowOffset, t.block->row, t.block->column};
}

// The frame of a 3-D reference: its sheet from the external-sheet map; a
// reference into another workbook, past the map, or to a sheet that is not
// read fails.
bool sheetFrame(Biff5Translation& t, Frame* f) {
  int16_t index = t.in.s16le();
  t.in.skip(TOKEN_REF3D_SKIP - 2);
  if (index >= 0) return false;
  const Biff5ReaderContext* c = t.context;
  const XlsTable& map = c->externMap.handle ? c->externMap : c->globalsMap;
  int entry = -index - 1;
  XlsTableView view(map);
  if (entry >= view.size()) return false;
  int sheet = view.data()[entry];
  if (sheet == BIFF5_NO_SHEET || sheet >= c->sheetCount || sheet >= c->streamSheets) return false;
  if (c->sheets[sheet].options != 0) return false;
  *f = {c->sheets[sheet].rowOffset, t.block->row, t.block->column};
  return true;
}

void ref3d(Biff5Translation& t, bool area) {
  Frame f;
  if (!sheetFrame(t, &f)) {
    t.failed = true;
    return;
  }
  area ? areaRef(t, f) : cellRef(t, f);
}

// Two single cells joined into one range.
void range(Biff5Translation& t) {
  int second = biff5Pop(t), first = biff5Pop(t);
  uint16_t* out = t.out();
  if (out[first] != FML_OP_CELL || out[second] != FML_OP_CELL || second != first + 3 || t.y != second + 3) {
    t.failed = true;
    return;
  }
  out[first] = FML_OP_RANGE;
  out[first + 3] = out[second + 1];
  out[first + 4] = out[second + 2];
  t.y = first + 5;
  biff5Push(t, first);
}

void binary(Biff5Translation& t, uint16_t op) {
  biff5PopN(t, 2);
  biff5Push(t, t.y);
  biff5Put(t, op);
}

void unary(Biff5Translation& t, uint16_t op) {
  biff5Pop(t);
  biff5Push(t, t.y);
  biff5Put(t, op);
}

void string(Biff5Translation& t) {
  uint8_t n = t.in.u8();
  uint8_t bytes[SS_PSTR_MAX + 3] = {};  // room for the NUL and a pad byte
  t.in.bytes(bytes, n);
  // A NUL ends the text: the intermediate form has nothing after it.
  size_t length = strnlen(reinterpret_cast<const char*>(bytes), n);
  biff5Push(t, t.y);
  biff5Put(t, FML_OP_STRING);
  for (size_t i = 0; i <= length; i += 2) biff5Put(t, static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
}

void attribute(Biff5Translation& t) {
  uint8_t option = t.in.u8();
  uint16_t count = t.in.u16le();
  if (option & (BIFF_ATTR_VOLATILE | BIFF_ATTR_IF)) return;
  if (option & BIFF_ATTR_CHOOSE) {
    t.in.skip(2 * (static_cast<size_t>(count) + 1));
  } else if (option & BIFF_ATTR_GOTO) {
  } else if (option & BIFF_ATTR_SUM) {
    biff5Pop(t);
    biff5Push(t, t.y);
    biff5Put(t, FML_OP_SUM);
    biff5Put(t, 1);
  } else if (!(option & (BIFF_ATTR_SPACE | BIFF_ATTR_SPACE_VOLATILE))) {
    t.failed = true;
  }
}

void integer(Biff5Translation& t) {
  uint16_t v = t.in.u16le();
  biff5Push(t, t.y);
  if (v <= INTEGER_MAX) biff5PutInteger(t, static_cast<int16_t>(v));
  else biff5PutNumber(t, v);
}

void number(Biff5Translation& t) {
  uint64_t bits = t.in.u64le();
  biff5Push(t, t.y);
  biff5PutNumber(t, ssDoubleFromBits(bits));
}

void constant(Biff5Translation& t, uint16_t op) {
  biff5Push(t, t.y);
  biff5Put(t, op);
}

// tExp: the cell uses a shared formula, or is the base of a new one.
void sharedFormula(Biff5Translation& t) {
  const Biff5ReaderContext* c = t.context;
  int32_t row = c->rowOffset + t.in.u16le();
  int32_t column = t.in.u16le();
  if (!t.in.ok()) {
    t.failed = true;
    return;
  }
  Biff5Shared& s = t.context->shared;
  for (int i = 0; i < s.count; ++i) {
    if (s.row[i] == row && s.column[i] == column) {
      s.last = static_cast<int16_t>(i);
      t.state = BIFF5_FML_SHARED_USE;
      return;
    }
  }
  if (row == t.block->row && column == t.block->column) t.state = BIFF5_FML_SHARED_BASE;
  else t.failed = true;
}

// tMemFunc: only its 3-D references translate, as they stand.
void memFunction(Biff5Translation& t) {
  uint8_t size = static_cast<uint8_t>(t.in.u16le());
  auto ref3dAt = [&](size_t at) { return biffTokenBase(t.in.peekU8(t.in.pos() + at)) == BIFF_T_REF3D; };
  bool known = (size == MEMFUNC_ONE_REF3D && ref3dAt(0)) ||
               (size == MEMFUNC_TWO_REF3D && ref3dAt(0) && ref3dAt(TOKEN_REF3D_SIZE));
  if (!known) t.failed = true;
}

bool nameToken(Biff5Translation& t);

// One token of a formula; false for a token the formula cannot have.
bool token(Biff5Translation& t, uint8_t code) {
  static constexpr uint16_t BINARY[] = {FML_OP_ADD,        FML_OP_SUBTRACT,   FML_OP_MULTIPLY,      FML_OP_DIVIDE,
                                        FML_OP_POWER,      FML_OP_CONCAT,     FML_OP_LESS,          FML_OP_LESS_EQUAL,
                                        FML_OP_EQUAL,      FML_OP_GREATER_EQUAL, FML_OP_GREATER,    FML_OP_NOT_EQUAL};
  if (code >= BIFF_T_ADD && code <= BIFF_T_NE) {
    binary(t, BINARY[code - BIFF_T_ADD]);
    return true;
  }
  switch (code) {
    case BIFF_T_EXP: sharedFormula(t); return true;
    case BIFF_T_RANGE: range(t); return true;
    case BIFF_T_UPLUS: unary(t, FML_OP_PLUS); return true;
    case BIFF_T_UMINUS: unary(t, FML_OP_NEGATE); return true;
    case BIFF_T_PERCENT:
      biff5Pop(t);
      biff5PutInteger(t, PERCENT);
      biff5Push(t, t.y);
      biff5Put(t, FML_OP_DIVIDE);
      return true;
    case BIFF_T_PAREN: unary(t, FML_OP_PAREN); return true;
    case BIFF_T_MISSARG:
      biff5Push(t, t.y);
      biff5PutInteger(t, 0);
      return true;
    case BIFF_T_STR: string(t); return true;
    case BIFF_T_ATTR: attribute(t); return true;
    case BIFF_T_ERR: constant(t, t.in.u8() == BIFF_ERROR_NA ? FML_OP_NA : FML_OP_ERR); return true;
    case BIFF_T_BOOL: constant(t, t.in.u8() ? FML_OP_TRUE : FML_OP_FALSE); return true;
    case BIFF_T_INT: integer(t); return true;
    case BIFF_T_NUM: number(t); return true;
    case BIFF_T_ARRAY:
      xlsSendWarning(t.block, true, XLS_WARN_ARRAY, "");
      return false;
    case BIFF_T_FUNC: biff5Function(t); return true;
    case BIFF_T_FUNCVAR: biff5FunctionVar(t); return true;
    case BIFF_T_NAME: return nameToken(t);
    case BIFF_T_REF: cellRef(t, cellFrame(t)); return true;
    case BIFF_T_AREA: areaRef(t, cellFrame(t)); return true;
    case BIFF_T_MEMFUNC: memFunction(t); return true;
    case BIFF_T_REFN: cellRef(t, {t.context->rowOffset, t.context->rowOffset, 0}); return true;
    case BIFF_T_AREAN: areaRef(t, {t.context->rowOffset, t.context->rowOffset, 0}); return true;
    case BIFF_T_REF3D: ref3d(t, false); return true;
    case BIFF_T_AREA3D: ref3d(t, true); return true;
    default: return false;
  }
}

// Runs tokens until the expression ends, a token fails or one ends the
// translation.
void translate(Biff5Translation& t, bool (*one)(Biff5Translation&, uint8_t)) {
  while (!t.in.atEnd() && !t.failed && t.state == BIFF5_FML_DONE) {
    if (!one(t, biffTokenBase(t.in.u8()))) t.failed = true;
    if (!t.in.ok() || t.stack().error) t.failed = true;
  }
}

// A defined name's expression holds references only.
bool nameExpressionToken(Biff5Translation& t, uint8_t code) {
  switch (code) {
    case BIFF_T_RANGE: range(t); return true;
    case BIFF_T_REF: cellRef(t, cellFrame(t)); return true;
    case BIFF_T_AREA: areaRef(t, cellFrame(t)); return true;
    case BIFF_T_MEMFUNC: t.in.skip(2); return true;
    case BIFF_T_REF3D: ref3d(t, false); return true;
    case BIFF_T_AREA3D: ref3d(t, true); return true;
    default: return false;
  }
}

// tName: the name's expression, translated in place, as one operand.
bool nameToken(Biff5Translation& t) {
  uint16_t number = t.in.u16le();
  t.in.skip(TOKEN_NAME_SKIP);
  const Biff5ReaderContext* c = t.context;
  if (number == 0 || number > c->nameCount) return false;
  XlsTableView texts(c->nameTexts), expressions(c->nameExpressions);
  const uint8_t* text = xlsNthText(texts, number - 1);
  ByteCursor all(expressions.data(), expressions.size());
  for (int i = 1; i < number; ++i) all.skip(all.u16le());
  ByteCursor expression = all.sub(all.u16le());
  if (!text || !all.ok()) return false;
  Biff5Translation name{t.context, t.block, expression, t.y};
  int16_t before = t.stack().count;
  translate(name, nameExpressionToken);
  if (name.failed || t.stack().count != before + 1 || name.y == t.y) {
    std::string_view shown(reinterpret_cast<const char*>(text + 1), text[0]);
    xlsSendWarning(t.block, true, XLS_WARN_NAME, shown);
    return false;
  }
  t.y = name.y;
  return true;
}

}  // namespace

int16_t biff5FormulaIn(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  b->kind = CELL_FORMULA;
  c->formula.count = 0;
  c->formula.error = 0;
  int size = r.length - FORMULA_EXPRESSION;
  Biff5Translation t{c, b, ByteCursor(r.data + FORMULA_EXPRESSION, size > 0 ? size : 0)};
  if (size <= 0) t.failed = true;
  translate(t, token);
  // A whole formula leaves one operand.
  if (!t.failed && t.state == BIFF5_FML_DONE && c->formula.count != 1) t.failed = true;
  if (t.failed) {
    b->value = ssDoubleFromBits(SS_POS_INFINITY);
    t.y = 0;
    t.out()[t.y++] = FML_OP_ERR;
  }
  t.out()[t.y++] = FML_OP_END;
  b->formulaLength = static_cast<int16_t>(t.y);
  return t.failed ? int16_t{BIFF5_FML_FAILED} : t.state;
}
