// A FORMULA record's parsed expression into the intermediate formula: the
// tokens of sheets/excel/common, and defined names replaced by the
// reference they stand for.
#include <algorithm>
#include <string_view>

#include "framework/sheet/formula.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/common/warnings.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

constexpr int FORMULA_EXPRESSION_LENGTH = 16, FORMULA_EXPRESSION = 18;
constexpr int TOKEN_NAME_SKIP = 8;

struct Biff4Translation : XlsFmlIn {
  Biff4ReaderContext* context;
};

Biff4Translation& own(XlsFmlIn& t) { return static_cast<Biff4Translation&>(t); }

// A name's expression holds references relative to the name's place only.
bool nameExpressionToken(XlsFmlIn& t, uint8_t code) {
  constexpr XlsFrame NAME_FRAME = {0, 0, 0};
  switch (code) {
    case BIFF_T_REFN: xlsFmlCellRef(t, NAME_FRAME); return true;
    case BIFF_T_AREAN: xlsFmlAreaRef(t, NAME_FRAME); return true;
    default: return false;
  }
}

// tName: the name's expression, translated in place, as one operand.
bool nameToken(Biff4Translation& t) { return xlsFmlNameToken(t, TOKEN_NAME_SKIP, 0, nameExpressionToken); }

bool token(XlsFmlIn& t, uint8_t code) {
  if (code == BIFF_T_NAME) return nameToken(own(t));
  return xlsFmlToken(t, code);
}

}  // namespace

bool biff4FormulaIn(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  b->kind = CELL_FORMULA;
  c->formula.count = 0;
  c->formula.error = 0;
  int size = std::min<int>(xlsWord(r, FORMULA_EXPRESSION_LENGTH), r.length - FORMULA_EXPRESSION);
  Biff4Translation t{
      {b, ByteCursor(r.data + FORMULA_EXPRESSION, size > 0 ? size : 0), &c->formula, &XLS_FUNCTIONS_SECOND, 0}, c};
  if (size <= 0) t.failed = true;
  xlsFmlTranslate(t, token);
  // A whole formula leaves one operand.
  if (!t.failed && c->formula.count != 1) t.failed = true;
  xlsFmlFinish(t);
  return t.failed;
}
