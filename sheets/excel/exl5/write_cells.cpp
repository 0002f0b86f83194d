// SS_CMD_WRITE_NEXT: one cell of the CellBlock as one BIFF5 cell record in
// the temporary cell stream, and what the first worksheet needs of it
// later: the sheet's used size, the cell's note and its row's height.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/exl5/writer.h"

namespace {

constexpr uint16_t BIFF5_FLAGS_RECALCULATE = 0x0001;
constexpr int FORMULA_FLAGS = 14, FORMULA_TOKEN_COUNT = 20;

void setRecord(Biff5WriterContext* c, XlsBuilt built) {
  c->recordNumber = built.number;
  c->recordLength = built.length;
}

void note(Biff5WriterContext* c, const CellBlock* b) {
  uint8_t n = b->note[0];
  uint8_t entry[5 + SS_PSTR_MAX];
  putLe16(entry, static_cast<uint16_t>(b->row));
  putLe16(entry + 2, static_cast<uint16_t>(b->column));
  entry[4] = n;
  std::memcpy(entry + 5, b->note + 1, n);
  if (!xlsTableAppend(&c->notes, entry, 5 + n)) ssThrow(ERR_NO_MEMORY);
  ++c->noteCount;
}

}  // namespace

int16_t biff5WriteNext(Biff5WriterContext* c, CellBlock* b) {
  // A worksheet holds rows 0 to 16,383 and columns 0 to 255.
  if (!ssWriterTakesCell(b, {"An Excel 5.0 sheet", XLS_LAST_COLUMN + 1, BIFF5_LAST_ROW + 1})) return 0;
  putLe16(c->body, static_cast<uint16_t>(b->row));
  putLe16(c->body + 2, static_cast<uint16_t>(b->column));
  putLe16(c->body + 4, static_cast<uint16_t>(biff5CellXf(c, b)));
  b->columns = std::max<int16_t>(b->columns, static_cast<int16_t>(b->column + 1));
  b->rows = std::max<int16_t>(b->rows, static_cast<int16_t>(b->row + 1));
  c->lastRow = std::max(c->lastRow, b->row);
  c->lastColumn = std::max(c->lastColumn, b->column);

  bool record = true;
  switch (b->kind) {
    case CELL_BLANK: setRecord(c, xlsBlankCell()); break;
    case CELL_NUMBER: setRecord(c, xlsNumberCell(c->body, b, c->date1904)); break;
    case CELL_LABEL: setRecord(c, xlsLabelCell(c->body, b)); break;
    case CELL_FORMULA:
      biff5FormulaOut(c, b);
      xlsFormulaResult(c->body, b);
      break;
    case CELL_FORMULA_TEXT:
      biff5FormulaOut(c, b);
      xlsTextResult(c->body);
      biff5PutCellRecord(c);
      setRecord(c, xlsStringRecord(c->body, b));
      break;
    case CELL_INTEGER: setRecord(c, xlsIntegerCell(c->body, b, c->date1904)); break;
    case CELL_OBJECT:
      biff5WriteObject(c, b);
      record = false;
      break;
    default: record = false; break;
  }
  if (b->note[0]) note(c, b);
  if (b->rowHeight > 0) xlsWidenRow(c->rowTables, b);
  if (record) biff5PutCellRecord(c);
  return 0;
}

void biff5PutCellRecord(Biff5WriterContext* c) { biff5PutRecord(c, c->recordNumber, c->body, c->recordLength); }

void biff5FormulaOut(Biff5WriterContext* c, CellBlock* b) {
  int size = xlsFormulaOut(b, c->body + BIFF5_FORMULA_HEAD, XlsFormulaDialect::BIFF5);
  std::memset(c->body + 6, 0, FORMULA_TOKEN_COUNT - 6);
  putLe16(c->body + FORMULA_FLAGS, BIFF5_FLAGS_RECALCULATE);
  putLe16(c->body + FORMULA_TOKEN_COUNT, static_cast<uint16_t>(size));
  c->recordNumber = BIFF_FORMULA;
  c->recordLength = static_cast<uint16_t>(BIFF5_FORMULA_HEAD + size);
}
