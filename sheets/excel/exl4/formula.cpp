// A FORMULA record's parsed expression into the intermediate formula: the
// tokens of sheets/excel/common, and defined names replaced by the
// reference they stand for.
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
  ByteCursor expression = xlsRecordPart(r, FORMULA_EXPRESSION, xlsWord(r, FORMULA_EXPRESSION_LENGTH));
  Biff4Translation t{{b, expression, &c->formula, &XLS_FUNCTIONS_SECOND, 0}, c};
  xlsFmlFormula(t, token);
  return t.failed;
}
