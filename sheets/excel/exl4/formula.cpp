// A FORMULA record's parsed expression into the intermediate formula: the
// tokens of sheets/excel/common, and defined names replaced by the
// reference they stand for.
#include <algorithm>
#include <string_view>

#include "framework/sheet/formula.h"
#include "sheets/excel/common/biff_tokens.h"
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
bool nameToken(Biff4Translation& t) {
  uint16_t number = t.in.u16le();
  t.in.skip(TOKEN_NAME_SKIP);
  const Biff4ReaderContext* c = t.context;
  if (number == 0 || number > c->nameCount) return false;
  XlsTableView texts(c->nameTexts), expressions(c->nameExpressions);
  const uint8_t* text = xlsNthText(texts, number - 1);
  ByteCursor all(expressions.data(), expressions.size());
  for (int i = 1; i < number; ++i) all.skip(all.u16le());
  ByteCursor expression = all.sub(all.u16le());
  if (!text || !all.ok()) return false;
  Biff4Translation name{{t.block, expression, t.operands, t.functions, 0, t.y}, t.context};
  int16_t before = t.stack().count;
  xlsFmlTranslate(name, nameExpressionToken);
  if (name.failed || t.stack().count != before + 1 || name.y == t.y) {
    std::string_view shown(reinterpret_cast<const char*>(text + 1), text[0]);
    xlsSendWarning(t.block, true, XLS_WARN_NAME, shown);
    return false;
  }
  t.y = name.y;
  return true;
}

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
  Biff4Translation t{{b, ByteCursor(r.data + FORMULA_EXPRESSION, size > 0 ? size : 0), &c->formula,
                      &XLS_FUNCTIONS_SECOND, 0},
                     c};
  if (size <= 0) t.failed = true;
  xlsFmlTranslate(t, token);
  // A whole formula leaves one operand.
  if (!t.failed && c->formula.count != 1) t.failed = true;
  xlsFmlFinish(t);
  return t.failed;
}
