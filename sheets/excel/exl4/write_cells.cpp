// The writer's context, WRITE_BEGIN and WRITE_NEXT: each cell's record into
// the temporary cell stream at once, its fonts, formats, XF, note and row
// height collected for WRITE_END.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/exl4/writer.h"

namespace {

constexpr int CELL_HEAD = 6;  // row, column, XF
constexpr int BOOLERR_LENGTH = 8, NUMBER_LENGTH = 14, RK_LENGTH = 10;
constexpr int LABEL_TEXT = 8, STRING_TEXT = 2;
constexpr int FORMULA_RESULT = 6, FORMULA_OPTIONS = 14, FORMULA_TOKEN_COUNT = 16;
constexpr uint16_t FORMULA_RECALCULATE = 0x0001;
// A FORMULA whose result is text: result bytes 6 and 7 are 0xFF.
constexpr int FORMULA_TEXT_MARK = 6;

void put16(Biff4WriterContext* c, int at, uint16_t v) { putLe16(c->body + at, v); }

void numberRecord(Biff4WriterContext* c, double v) {
  c->recordNumber = BIFF_NUMBER;
  c->recordLength = NUMBER_LENGTH;
  putLe64(c->body + CELL_HEAD, ssBitsOfDouble(v));
}

void errorRecord(Biff4WriterContext* c, uint8_t code) {
  c->recordNumber = BIFF_BOOLERR;
  c->recordLength = BOOLERR_LENGTH;
  c->body[CELL_HEAD] = code;
  c->body[CELL_HEAD + 1] = 1;
}

// Dates count from 1904 in a file of that system.
double dateValue(const Biff4WriterContext* c, const CellBlock* b, double v) {
  return c->date1904 && ssIsDateFormat(b) ? v - BIFF4_1904_DAYS : v;
}

void number(Biff4WriterContext* c, const CellBlock* b) {
  if (ssIsNegInfinity(&b->value)) return errorRecord(c, BIFF_ERROR_NA);
  if (ssIsPosInfinity(&b->value)) return errorRecord(c, BIFF_ERROR_VALUE);
  numberRecord(c, dateValue(c, b, b->value));
}

void integer(Biff4WriterContext* c, const CellBlock* b) {
  if ((c->date1904 && ssIsDateFormat(b)) || b->integer < 0) return numberRecord(c, dateValue(c, b, b->integer));
  c->recordNumber = BIFF_RK;
  c->recordLength = RK_LENGTH;
  putLe32(c->body + CELL_HEAD, ssRkFromInt(b->integer));
}

void label(Biff4WriterContext* c, const CellBlock* b) {
  uint8_t n = b->text[0];
  c->recordNumber = BIFF_LABEL;
  c->recordLength = static_cast<uint16_t>(LABEL_TEXT + n);
  put16(c, CELL_HEAD, n);
  std::memcpy(c->body + LABEL_TEXT, b->text + 1, n);
}

void formula(Biff4WriterContext* c, CellBlock* b) {
  int size = xlsFormulaOut(b, c->body + BIFF4_FORMULA_HEAD, XlsFormulaDialect::BIFF4);
  std::memset(c->body + FORMULA_RESULT, 0, FORMULA_OPTIONS - FORMULA_RESULT);
  put16(c, FORMULA_OPTIONS, FORMULA_RECALCULATE);
  put16(c, FORMULA_TOKEN_COUNT, static_cast<uint16_t>(size));
  c->recordNumber = BIFF4_FORMULA;
  c->recordLength = static_cast<uint16_t>(BIFF4_FORMULA_HEAD + size);
}

// The FORMULA marked as one of a text result, written at once; the STRING
// with the text becomes the record built.
void textFormula(Biff4WriterContext* c, CellBlock* b) {
  formula(c, b);
  c->body[FORMULA_RESULT + FORMULA_TEXT_MARK] = 0xFF;
  c->body[FORMULA_RESULT + FORMULA_TEXT_MARK + 1] = 0xFF;
  biff4PutRecord(c, c->recordNumber, c->body, c->recordLength);
  uint8_t n = b->text[0];
  c->recordNumber = BIFF_STRING;
  c->recordLength = static_cast<uint16_t>(STRING_TEXT + n);
  putLe16(c->body, n);
  std::memcpy(c->body + STRING_TEXT, b->text + 1, n);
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

// The first height a row is given stays; its last column grows.
void addRowHeight(Biff4WriterContext* c, const CellBlock* b) {
  if (b->rowHeight == 0) return;
  XlsRowEntry e;
  if (xlsRowTableFind(c->rowTables, b->row, &e)) {
    if (b->column > e.lastColumn) xlsRowTableSet(c->rowTables, b->row, e.firstColumn, b->column, e.height);
  } else {
    xlsRowTableSet(c->rowTables, b->row, b->column, b->column, b->rowHeight);
  }
}

}  // namespace

void* biff4NewWriteContext() {
  auto* c = memNewRecord<Biff4WriterContext>();
  if (c) c->isWriter = 1;
  return c;
}

void biff4FreeWriteContext(Biff4WriterContext* c) {
  if (c->cellStream) {
    fileClose(c->cellStream);
    fileDelete(c->cellStream);
    memFree(c->cellStream);
    c->cellStream = 0;
  }
  for (XlsTable* t : {&c->fonts, &c->formats, &c->xfs, &c->notes}) xlsTableFree(t);
  xlsRowTablesFree(c->rowTables);
  memFreeRecord(c);
}

int16_t biff4WriteBegin(Biff4WriterContext* c, CellBlock* block) {
  c->cellStream = fileCreateTemp();
  if (!c->cellStream) return ERR_NO_MEMORY;
  if (ResultCode opened = fileLastError(c->cellStream)) return opened;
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
  put16(c, 0, static_cast<uint16_t>(b->row));
  put16(c, 2, static_cast<uint16_t>(b->column));
  put16(c, 4, biff4CellXf(c, b));
  // The sheet's extent: one past its last row and column.
  if (b->row >= b->rows) b->rows = static_cast<int16_t>(std::min<int>(b->row + 1, INT16_MAX));
  if (b->column >= b->columns) b->columns = static_cast<int16_t>(b->column + 1);
  c->recordNumber = 0;
  switch (b->kind) {
    case CELL_BLANK:
      c->recordNumber = BIFF_BLANK;
      c->recordLength = CELL_HEAD;
      break;
    case CELL_NUMBER: number(c, b); break;
    case CELL_LABEL: label(c, b); break;
    case CELL_FORMULA: formula(c, b); break;
    case CELL_FORMULA_TEXT: textFormula(c, b); break;
    case CELL_INTEGER: integer(c, b); break;
    default: break;  // no record; its note and row height still count
  }
  addNote(c, b);
  addRowHeight(c, b);
  if (c->recordNumber) biff4PutRecord(c, c->recordNumber, c->body, c->recordLength);
  return 0;
}
