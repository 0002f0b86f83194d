// The writer's context, WRITE_BEGIN and WRITE_NEXT: each cell's record into
// the temporary cell stream at once, its fonts, formats, XF, note and row
// height collected for WRITE_END.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/common/cell_stream.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/exl4/writer.h"

namespace {

constexpr int FORMULA_RESULT = 6, FORMULA_OPTIONS = 14, FORMULA_TOKEN_COUNT = 16;
constexpr uint16_t FORMULA_RECALCULATE = 0x0001;
// A worksheet's last row.
constexpr int16_t LAST_ROW = 0x3FFF;

void put16(Biff4WriterContext* c, int at, uint16_t v) { putLe16(c->body + at, v); }

void setRecord(Biff4WriterContext* c, XlsBuilt built) {
  c->recordNumber = built.number;
  c->recordLength = built.length;
}

void formula(Biff4WriterContext* c, CellBlock* b) {
  int size = xlsFormulaOut(b, c->body + BIFF4_FORMULA_HEAD, XlsFormulaDialect::BIFF4);
  std::memset(c->body + FORMULA_RESULT, 0, FORMULA_OPTIONS - FORMULA_RESULT);
  put16(c, FORMULA_OPTIONS, FORMULA_RECALCULATE);
  put16(c, FORMULA_TOKEN_COUNT, static_cast<uint16_t>(size));
  setRecord(c, {BIFF4_FORMULA, static_cast<uint16_t>(BIFF4_FORMULA_HEAD + size)});
}

void addNote(Biff4WriterContext* c, const CellBlock* b) {
  if (b->note[0] == 0) return;
  XlsNote note{};
  note.row = b->row;
  note.column = b->column;
  std::memcpy(note.text, b->note, 1 + b->note[0]);
  if (!xlsTableAppend(&c->notes, &note, sizeof note)) ssThrow(ERR_NO_MEMORY);
  ++c->noteCount;
}

}  // namespace

void* biff4NewWriteContext() {
  auto* c = memNewRecord<Biff4WriterContext>();
  if (c) c->isWriter = 1;
  return c;
}

void biff4FreeWriteContext(Biff4WriterContext* c) {
  xlsDropCellStream(&c->cellStream);
  for (XlsTable* t : {&c->fonts, &c->formats, &c->xfs, &c->notes}) xlsTableFree(t);
  xlsRowTablesFree(c->rowTables);
  memFreeRecord(c);
}

int16_t biff4WriteBegin(Biff4WriterContext* c, CellBlock* block) {
  if (ResultCode opened = xlsOpenCellStream(&c->cellStream)) return opened;
  fileSetMacType(c->file, BIFF4_FILE_TYPE, BIFF4_FILE_CREATOR);
  c->fill = 0;
  c->target = c->file;
  xlsDeclareFonts(block);
  biff4StartFormats(c);
  biff4SetOutput(c, c->cellStream);
  return 0;
}

int16_t biff4WriteNext(Biff4WriterContext* c, CellBlock* b) {
  if (b->kind == CELL_OBJECT) return 0;
  // A worksheet holds rows 0 to 16,383 and columns 0 to 255.
  if (!ssWriterTakesCell(b, {"An Excel 4.0 sheet", XLS_LAST_COLUMN + 1, LAST_ROW + 1})) return 0;
  put16(c, 0, static_cast<uint16_t>(b->row));
  put16(c, 2, static_cast<uint16_t>(b->column));
  put16(c, 4, biff4CellXf(c, b));
  // The sheet's extent: one past its last row and column.
  b->rows = std::max<int16_t>(b->rows, static_cast<int16_t>(b->row + 1));
  b->columns = std::max<int16_t>(b->columns, static_cast<int16_t>(b->column + 1));
  bool record = true;
  switch (b->kind) {
    case CELL_BLANK: setRecord(c, xlsBlankCell()); break;
    case CELL_NUMBER: setRecord(c, xlsNumberCell(c->body, b, c->date1904)); break;
    case CELL_LABEL: setRecord(c, xlsLabelCell(c->body, b)); break;
    case CELL_FORMULA:
      formula(c, b);
      xlsFormulaResult(c->body, b);
      break;
    case CELL_FORMULA_TEXT:
      formula(c, b);
      xlsTextResult(c->body);
      biff4PutRecord(c, c->recordNumber, c->body, c->recordLength);
      setRecord(c, xlsStringRecord(c->body, b));
      break;
    case CELL_INTEGER: setRecord(c, xlsIntegerCell(c->body, b, c->date1904)); break;
    default: record = false; break;  // no record; its note and row height still count
  }
  addNote(c, b);
  if (b->rowHeight > 0) xlsWidenRow(c->rowTables, b);
  if (record) biff4PutRecord(c, c->recordNumber, c->body, c->recordLength);
  return 0;
}
