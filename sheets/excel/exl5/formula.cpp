// A FORMULA record's parsed expression into the intermediate formula: the
// tokens only Excel 5 has (references of every sheet mapped into the
// stacked sheet, defined names expanded, shared formulas found) before
// those of sheets/excel/common.
#include <string_view>

#include "framework/sheet/formula.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/formula_in.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/common/warnings.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr int FORMULA_EXPRESSION = 22;
constexpr int TOKEN_REF3D_SKIP = 14;  // sheet index, 8 reserved bytes, first and last sheet
constexpr int TOKEN_NAME_SKIP = 12;
constexpr int TOKEN_REF3D_SIZE = 1 + TOKEN_REF3D_SKIP + 3;
// A tMemFunc over one or two 3-D references (with their tRange).
constexpr uint8_t MEMFUNC_ONE_REF3D = 36, MEMFUNC_TWO_REF3D = 37;

struct Biff5Translation : XlsFmlIn {
  Biff5ReaderContext* context;
};

Biff5Translation& own(XlsFmlIn& t) { return static_cast<Biff5Translation&>(t); }

// The frame of a 3-D reference: its sheet from the external-sheet map; a
// reference into another workbook, past the map, or to a sheet that is not
// read fails.
bool sheetFrame(Biff5Translation& t, XlsFrame* f) {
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
  XlsFrame f;
  if (!sheetFrame(t, &f)) {
    t.failed = true;
    return;
  }
  area ? xlsFmlAreaRef(t, f) : xlsFmlCellRef(t, f);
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
  if (row == t.block->row && column == t.block->column)
    t.state = BIFF5_FML_SHARED_BASE;
  else
    t.failed = true;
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
bool token(XlsFmlIn& in, uint8_t code) {
  Biff5Translation& t = own(in);
  XlsFrame named{t.rowOffset, t.rowOffset, 0};
  switch (code) {
    case BIFF_T_EXP: sharedFormula(t); return true;
    case BIFF_T_NAME: return nameToken(t);
    case BIFF_T_MEMFUNC: memFunction(t); return true;
    case BIFF_T_REFN: xlsFmlCellRef(t, named); return true;
    case BIFF_T_AREAN: xlsFmlAreaRef(t, named); return true;
    case BIFF_T_REF3D: ref3d(t, false); return true;
    case BIFF_T_AREA3D: ref3d(t, true); return true;
    default: return xlsFmlToken(t, code);
  }
}

// A defined name's expression holds references only.
bool nameExpressionToken(XlsFmlIn& in, uint8_t code) {
  Biff5Translation& t = own(in);
  switch (code) {
    case BIFF_T_RANGE: xlsFmlRange(t); return true;
    case BIFF_T_REF: xlsFmlCellRef(t, xlsCellFrame(t)); return true;
    case BIFF_T_AREA: xlsFmlAreaRef(t, xlsCellFrame(t)); return true;
    case BIFF_T_MEMFUNC: t.in.skip(2); return true;
    case BIFF_T_REF3D: ref3d(t, false); return true;
    case BIFF_T_AREA3D: ref3d(t, true); return true;
    default: return false;
  }
}

// tName: the name's expression, translated in place, as one operand.
bool nameToken(Biff5Translation& t) { return xlsFmlNameToken(t, TOKEN_NAME_SKIP, t.rowOffset, nameExpressionToken); }

}  // namespace

int16_t biff5FormulaIn(Biff5ReaderContext* c, CellBlock* b) {
  // The expression is the rest of the record, whatever its length word says.
  ByteCursor expression = xlsRecordPart(c->record, FORMULA_EXPRESSION, XLS_RECORD_SIZE);
  Biff5Translation t{{b, expression, &c->formula, &XLS_FUNCTIONS, c->rowOffset}, c};
  xlsFmlFormula(t, token);
  return t.failed ? int16_t{BIFF5_FML_FAILED} : t.state;
}
