// SS_CMD_READ_NEXT: the sheet's cells, one per call, in file order; the
// window and page-break records met on the way go into the CellBlock.
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/values.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

constexpr int CELL_XF = 4;
constexpr int STRING_LENGTH = 0, STRING_TEXT = 2;

// The cell's place and format; false for a blank beyond the rows and
// columns a sheet has, which is passed over. Any other cell there is more
// than the sheet holds: the source is refused.
bool place(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  uint16_t row = xlsWord(r, 0), column = xlsWord(r, 2);
  if (!ssReaderTakesCell(row, column, r.number != BIFF_BLANK,
                         {BIFF4_SHEET_NAME, XLS_LAST_COLUMN + 1, XLS_LAST_ROW + 1}))
    return false;
  b->row = static_cast<int16_t>(row);
  b->column = static_cast<int16_t>(column);
  biff4CellFormat(c, b, xlsWord(r, CELL_XF));
  return true;
}

void formula(Biff4ReaderContext* c, CellBlock* b) {
  b->text[0] = 0;
  XlsCached cached = xlsCachedResult(c->record, b);
  bool failed = biff4FormulaIn(c, b);
  c->stringResult = xlsFormulaCellDone(b, cached, failed, c->date1904);
}

// The current record: a cell, or a record of the window.
void handle(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_VERTICALPAGEBREAKS:
    case BIFF_HORIZONTALPAGEBREAKS: xlsReplaceBreaks(r, b); break;
    case BIFF_PANE: xlsReadPane(r, c->tables.rowTables, b, BIFF4_SPLIT); break;
    case BIFF_WINDOW2: xlsReadWindow2(r, b); break;
    case BIFF_BLANK:
      if (!place(c, b)) break;
      b->kind = CELL_BLANK;
      b->formulaLength = 0;
      break;
    case BIFF_NUMBER:
    case BIFF_LABEL:
    case BIFF_BOOLERR:
    case BIFF_RK:
      if (place(c, b)) xlsReadValueCell(r, c->charset, c->date1904, b);
      break;
    case BIFF4_FORMULA:
      c->stringResult = 0;
      if (place(c, b)) formula(c, b);
      break;
    case BIFF_STRING:
      // The text of the FORMULA before it; any other is passed over.
      if (!c->stringResult) break;
      xlsCellText(r, c->charset, b, STRING_LENGTH, STRING_TEXT);
      b->kind = c->stringResult;
      c->stringResult = 0;
      break;
    default: break;
  }
}

}  // namespace

int16_t biff4ReadNext(Biff4ReaderContext* c, CellBlock* b) {
  b->kind = CELL_NONE;
  b->note[0] = 0;
  while (b->kind == CELL_NONE) {
    // A text result whose STRING is missing, where the next cell or the end
    // comes instead, is delivered without its text; that record stays for
    // the next call. Other records (an ARRAY) may lie between the two.
    if (c->haveRecord && c->stringResult && c->record.number != BIFF_STRING && biff4EndsHeader(c->record.number)) {
      b->text[0] = 0;
      b->kind = c->stringResult;
      c->stringResult = 0;
      break;
    }
    if (c->haveRecord && c->record.number == BIFF_EOF) return 0;
    if (c->haveRecord) handle(c, b);
    biff4ReadRecord(c);
  }
  return b->kind;
}
