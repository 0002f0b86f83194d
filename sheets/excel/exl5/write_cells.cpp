// SS_CMD_WRITE_NEXT: one cell of the CellBlock as one BIFF5 cell record in
// the temporary cell stream, and what the first worksheet needs of it
// later: the sheet's used size, the cell's note and its row's height.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/exl5/writer.h"

namespace {

// Fields of a cell record after row, column and XF.
constexpr int CELL_VALUE = 6;
constexpr int LABEL_TEXT = 8;
constexpr int BOOLERR_IS_ERROR = 7;
constexpr uint16_t BLANK_LENGTH = 6, NUMBER_LENGTH = 14, BOOLERR_LENGTH = 8, RK_LENGTH = 10;
constexpr int STRING_TEXT = 2;
// A FORMULA's cached result: a text result is marked in its first byte and
// its top word, an error or a logical value likewise with the value in
// its third byte.
constexpr int RESULT_KIND = 6, RESULT_VALUE = 8, RESULT_TOP = 12;

// The first FormatCode of the Excel converters' own formats, all dates,
// and the last.
constexpr int16_t XLS_FIRST_OWN_FORMAT = 30, XLS_LAST_OWN_FORMAT = 99;

bool isTime(int16_t format) {
  return format == SS_FORMAT_TIME_D6 || format == SS_FORMAT_TIME_D7 || format == SS_FORMAT_TIME_D8 ||
         format == SS_FORMAT_TIME_D9;
}

// A 1904 workbook counts its days from 1904: a date moves back; so does a
// time that holds a date (a time alone stays, it would turn negative).
bool movesWith1904(const Biff5WriterContext* c, const CellBlock* b, double value) {
  if (!c->date1904) return false;
  if (isTime(b->format)) return value >= BIFF5_1904_DAYS;
  return ssIsDateFormat(b) || (b->format >= XLS_FIRST_OWN_FORMAT && b->format <= XLS_LAST_OWN_FORMAT);
}

void setRecord(Biff5WriterContext* c, uint16_t number, uint16_t length) {
  c->recordNumber = number;
  c->recordLength = length;
}

void number(Biff5WriterContext* c, double value) {
  putLe64(c->body + CELL_VALUE, ssBitsOfDouble(value));
  setRecord(c, BIFF_NUMBER, NUMBER_LENGTH);
}

void error(Biff5WriterContext* c, uint8_t code) {
  c->body[CELL_VALUE] = code;
  c->body[BOOLERR_IS_ERROR] = 1;
  setRecord(c, BIFF_BOOLERR, BOOLERR_LENGTH);
}

void numberCell(Biff5WriterContext* c, const CellBlock* b) {
  double v = b->value;
  if (ssIsNegInfinity(&v)) return error(c, BIFF_ERROR_NA);
  if (ssIsPosInfinity(&v)) return error(c, BIFF_ERROR_VALUE);
  number(c, movesWith1904(c, b, v) ? v - BIFF5_1904_DAYS : v);
}

void integerCell(Biff5WriterContext* c, const CellBlock* b) {
  int16_t v = b->integer;
  if (movesWith1904(c, b, v)) return number(c, v - BIFF5_1904_DAYS);
  if (v < 0) return number(c, v);
  putLe32(c->body + CELL_VALUE, ssRkFromInt(v));
  setRecord(c, BIFF_RK, RK_LENGTH);
}

void label(Biff5WriterContext* c, const CellBlock* b) {
  uint8_t n = b->text[0];
  putLe16(c->body + CELL_VALUE, n);
  std::memcpy(c->body + LABEL_TEXT, b->text + 1, n);
  setRecord(c, BIFF_LABEL, static_cast<uint16_t>(LABEL_TEXT + n));
}

// A formula's cached result: what the reader had (Excel shows it until it
// calculates again, and other programs keep showing it).
void formulaResult(Biff5WriterContext* c, const CellBlock* b) {
  uint8_t* result = c->body + RESULT_KIND;
  double v = b->value;
  uint8_t special = 0, value = 0;
  bool isSpecial = true;
  if (b->formulaLength == 2 && (b->formula[0] == FML_OP_TRUE || b->formula[0] == FML_OP_FALSE))
    special = BIFF_RESULT_BOOLEAN, value = b->formula[0] == FML_OP_TRUE;
  else if (ssIsNegInfinity(&v)) special = BIFF_RESULT_ERROR, value = BIFF_ERROR_NA;
  else if (std::isinf(v) || std::isnan(v)) special = BIFF_RESULT_ERROR, value = BIFF_ERROR_VALUE;
  else isSpecial = false;
  if (!isSpecial) return putLe64(result, ssBitsOfDouble(v));
  std::memset(result, 0, 8);
  result[0] = special;
  result[RESULT_VALUE - RESULT_KIND] = value;
  putLe16(c->body + RESULT_TOP, BIFF_RESULT_SPECIAL);
}

void textResult(Biff5WriterContext* c) {
  uint8_t* result = c->body + RESULT_KIND;
  std::memset(result, 0, 8);
  result[0] = BIFF_RESULT_TEXT;
  putLe16(c->body + RESULT_TOP, BIFF_RESULT_SPECIAL);
}

// The STRING record that follows a formula with a text result.
void stringRecord(Biff5WriterContext* c, const CellBlock* b) {
  uint8_t n = b->text[0];
  putLe16(c->body, n);
  std::memcpy(c->body + STRING_TEXT, b->text + 1, n);
  setRecord(c, BIFF_STRING, static_cast<uint16_t>(STRING_TEXT + n));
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

// Only a row's first cell with a height gives the row its height; its
// later cells widen it.
void rowHeight(Biff5WriterContext* c, const CellBlock* b) {
  XlsRowEntry e;
  if (xlsRowTableFind(c->rowTables, b->row, &e))
    xlsRowTableSet(c->rowTables, b->row, e.firstColumn, std::max(e.lastColumn, b->column), e.height);
  else
    xlsRowTableSet(c->rowTables, b->row, b->column, b->column, b->rowHeight);
}

constexpr uint16_t BIFF5_FLAGS_RECALCULATE = 0x0001;
constexpr int FORMULA_FLAGS = 14, FORMULA_TOKEN_COUNT = 20;

}  // namespace

int16_t biff5WriteNext(Biff5WriterContext* c, CellBlock* b) {
  // A worksheet holds rows 0 to 16,383 and columns 0 to 255: other cells
  // are left out.
  if (b->column < 0 || b->column > BIFF5_LAST_COLUMN || b->row < 0 || b->row > BIFF5_LAST_ROW) return 0;
  putLe16(c->body, static_cast<uint16_t>(b->row));
  putLe16(c->body + 2, static_cast<uint16_t>(b->column));
  putLe16(c->body + 4, static_cast<uint16_t>(biff5CellXf(c, b)));
  b->columns = std::max<int16_t>(b->columns, static_cast<int16_t>(b->column + 1));
  b->rows = std::max<int16_t>(b->rows, static_cast<int16_t>(b->row + 1));
  c->lastRow = std::max(c->lastRow, b->row);
  c->lastColumn = std::max(c->lastColumn, b->column);

  bool record = true;
  switch (b->kind) {
    case CELL_BLANK: setRecord(c, BIFF_BLANK, BLANK_LENGTH); break;
    case CELL_NUMBER: numberCell(c, b); break;
    case CELL_LABEL: label(c, b); break;
    case CELL_FORMULA:
      biff5FormulaOut(c, b);
      formulaResult(c, b);
      break;
    case CELL_FORMULA_TEXT:
      biff5FormulaOut(c, b);
      textResult(c);
      biff5PutCellRecord(c);
      stringRecord(c, b);
      break;
    case CELL_INTEGER: integerCell(c, b); break;
    case CELL_OBJECT:
      biff5WriteObject(c, b);
      record = false;
      break;
    default: record = false; break;
  }
  if (b->note[0]) note(c, b);
  if (b->rowHeight > 0) rowHeight(c, b);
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
