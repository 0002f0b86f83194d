// SS_CMD_READ_NEXT: the sheets' cells, one per call, all worksheets stacked
// into one sheet.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/values.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr int CELL_XF = 4;
// A FORMULA's expression (its length word, then the tokens) at 20.
constexpr int FORMULA_EXPRESSION = 20;
constexpr int SHRFMLA_EXPRESSION = 8;
// A MULRK holds {XF, RK} pairs, a MULBLANK XF indexes, from offset 4; its
// last word is the last column.
constexpr int MUL_ITEMS = 4;
constexpr int MULRK_ITEM = 6, MULBLANK_ITEM = 2;
constexpr int ROW_FIRST = 2, ROW_LAST = 4, ROW_HEIGHT = 6;
constexpr int OBJ_TYPE = 4;
constexpr uint16_t OBJ_CHART = 5;
constexpr int OBJ_LEFT = 10, OBJ_TOP = 14, OBJ_RIGHT = 18, OBJ_BOTTOM = 22;
// A picture OBJ of an embedded object: its option word, and the kind of
// picture it holds.
constexpr int OBJ_PICTURE_SIZE = 62;
constexpr int OBJ_PICTURE_FLAGS = 54, OBJ_PICTURE_KIND = 60;
constexpr uint16_t OBJ_LINKED = 0x02;
constexpr uint16_t OBJ_EMBEDDED = 5;

// The cell's place and format; false for a blank outside the stacked sheet
// (past row 32,767 or column 255), which is passed over. Any other cell
// there is more than the block holds: the source is refused.
bool place(Biff5ReaderContext* c, CellBlock* b, uint16_t row, uint16_t column, uint16_t xf, bool blank) {
  int32_t stacked = c->rowOffset + row;
  if (!ssReaderTakesCell(stacked, column, !blank,
                         {"An Excel 5.0 workbook, its sheets one below another,", XLS_LAST_COLUMN + 1, INT16_MAX + 1}))
    return false;
  b->row = static_cast<int16_t>(stacked);
  b->column = static_cast<int16_t>(column);
  biff5CellFormat(c, b, xf, blank);
  if (stacked > c->lastRow) c->lastRow = stacked;
  return true;
}

bool placeRecord(Biff5ReaderContext* c, CellBlock* b, bool blank) {
  const XlsRecord& r = c->record;
  return place(c, b, xlsWord(r, 0), xlsWord(r, 2), xlsWord(r, CELL_XF), blank);
}

// A MULRK or MULBLANK: its first item now, the others on the calls after.
void startMul(Biff5ReaderContext* c, int itemSize) {
  const XlsRecord& r = c->record;
  int items = (r.length - MUL_ITEMS - 2) / itemSize;
  int first = xlsWord(r, 2);
  int last = std::min<int>(xlsWord(r, r.length - 2), first + items - 1);
  c->mulColumn = static_cast<int16_t>(first);
  c->mulLast = static_cast<int16_t>(last);
  c->mulNext = MUL_ITEMS;
}

// The next item of the MULRK or MULBLANK; false when it has none left.
bool nextMulItem(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  bool rk = r.number == BIFF_MULRK;
  while (c->mulNext > 0 && c->mulColumn <= c->mulLast) {
    int at = c->mulNext;
    uint16_t column = static_cast<uint16_t>(c->mulColumn);
    c->mulNext = static_cast<int16_t>(at + (rk ? MULRK_ITEM : MULBLANK_ITEM));
    ++c->mulColumn;
    if (!place(c, b, xlsWord(r, 0), column, xlsWord(r, at), !rk)) continue;
    if (rk)
      xlsRkCell(b, xlsLong(r, at + 2), c->date1904);
    else
      xlsPlainValue(b, CELL_BLANK);
    return true;
  }
  c->mulNext = 0;
  return false;
}

// The shared formula the current FORMULA is the base of: its SHRFMLA follows.
void storeShared(Biff5ReaderContext* c, CellBlock* b) {
  Biff5Shared& s = c->shared;
  uint8_t head[FORMULA_EXPRESSION];
  std::memcpy(head, c->record.data, sizeof head);
  biff5ReadRecord(c);
  const XlsRecord& r = c->record;
  int length = r.length + FORMULA_EXPRESSION - SHRFMLA_EXPRESSION;
  if (r.number != BIFF_SHRFMLA || r.length < SHRFMLA_EXPRESSION + 2 || length > XLS_RECORD_SIZE ||
      s.count >= BIFF5_SHARED_MAX) {
    if (r.number != BIFF_SHRFMLA && r.number != BIFF_ARRAY) biff5UnreadRecord(c);
    return;
  }
  if (!xlsTableAppend(&s.store, head, sizeof head)) return;
  if (!xlsTableAppend(&s.store, r.data + SHRFMLA_EXPRESSION, r.length - SHRFMLA_EXPRESSION)) return;
  s.length[s.count] = static_cast<int16_t>(length);
  s.row[s.count] = b->row;
  s.column[s.count] = b->column;
  s.last = s.count++;
  // The base cell's FORMULA is the current record again.
  XlsRecord& current = c->record;
  current.number = BIFF_FORMULA;
  std::memcpy(current.data, head, sizeof head);
}

// The current FORMULA takes the stored shared formula's expression.
bool useShared(Biff5ReaderContext* c) {
  Biff5Shared& s = c->shared;
  size_t at = 0;
  for (int i = 0; i < s.last; ++i) at += static_cast<size_t>(s.length[i]);
  size_t length = static_cast<size_t>(s.length[s.last]);
  XlsTableView store(s.store);
  if (at + length > store.size()) return false;
  XlsRecord& r = c->record;
  std::memcpy(r.data + FORMULA_EXPRESSION, store.data() + at + FORMULA_EXPRESSION, length - FORMULA_EXPRESSION);
  r.length = static_cast<uint16_t>(length);
  return true;
}

void formula(Biff5ReaderContext* c, CellBlock* b) {
  if (!placeRecord(c, b, false)) return;
  b->formulaLength = 0;
  b->text[0] = 0;
  XlsCached cached = xlsCachedResult(c->record, b);
  int16_t result = biff5FormulaIn(c, b);
  if (result == BIFF5_FML_SHARED_BASE) {
    int16_t before = c->shared.count;
    storeShared(c, b);
    result = c->shared.count > before && useShared(c) ? biff5FormulaIn(c, b) : int16_t{BIFF5_FML_FAILED};
  } else if (result == BIFF5_FML_SHARED_USE) {
    result = useShared(c) ? biff5FormulaIn(c, b) : int16_t{BIFF5_FML_FAILED};
  }
  // Anything but a translation fails, a stored formula that leads to
  // another shared formula among them.
  c->stringResult = xlsFormulaCellDone(b, cached, result != BIFF5_FML_DONE, c->date1904);
}

void stringRecord(Biff5ReaderContext* c, CellBlock* b) {
  xlsCellText(c->record, c->charset, b, 0, 2);
  if (c->stringResult) b->kind = c->stringResult;
  c->stringResult = 0;
}

// An OBJ that holds an embedded object: its place and the name of its
// storage in the source file; the picture records after it go with it.
void object(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  if (r.length < OBJ_PICTURE_SIZE || (xlsWord(r, OBJ_PICTURE_FLAGS) & OBJ_LINKED) ||
      xlsWord(r, OBJ_PICTURE_KIND) != OBJ_EMBEDDED)
    return;
  int32_t top = c->rowOffset + xlsWord(r, OBJ_TOP), bottom = c->rowOffset + xlsWord(r, OBJ_BOTTOM);
  b->objectName[0] = 0;
  b->objectFlags = 1;
  b->reserved6318 = 0;
  b->objectTopRow = static_cast<int16_t>(std::min<int32_t>(top, INT16_MAX));
  b->objectLeftColumn = static_cast<int16_t>(xlsWord(r, OBJ_LEFT));
  b->objectBottomRow = static_cast<int16_t>(std::min<int32_t>(bottom, INT16_MAX));
  b->objectRightColumn = static_cast<int16_t>(xlsWord(r, OBJ_RIGHT));
  b->objectId = xlsLong(r, r.length - 4);
  std::snprintf(b->objectStorage, sizeof b->objectStorage, "MBD%08X", static_cast<unsigned>(b->objectId));
  if (!b->objectFile) b->objectFile = c->file;
  do biff5ReadRecord(c);
  while (!c->input.atEnd && (c->record.number == BIFF_IMDATA || c->record.number == BIFF_CONTINUE));
  biff5UnreadRecord(c);
  b->kind = CELL_OBJECT;
}

void readRow(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  int32_t row = c->rowOffset + xlsWord(r, 0);
  xlsReaderRowSet(c->tables, row, static_cast<int16_t>(xlsWord(r, ROW_FIRST)),
                  static_cast<int16_t>(xlsWord(r, ROW_LAST) - 1), static_cast<int16_t>(xlsWord(r, ROW_HEIGHT)));
}

// Moves on to the next sheet to read and reads its BOF; false when every
// sheet has been read.
bool startSheet(Biff5ReaderContext* c) {
  int sheets = biff5SheetsToRead(c);
  for (; c->sheetIndex < sheets; ++c->sheetIndex) {
    const Biff5Sheet& s = c->sheets[c->sheetIndex];
    if (s.options != 0) continue;
    biff5SeekBook(c, s.start);
    biff5ReadRecord(c);
    c->rowOffset = s.rowOffset;
    c->lastRow = -1;
    c->inSheet = 1;
    return true;
  }
  return false;
}

// A sheet's EOF: its shared formulas and external-sheet map are forgotten;
// a sheet that held cells below its stated size pushes the later ones down.
void endSheet(Biff5ReaderContext* c) {
  xlsTableFree(&c->shared.store);
  c->shared.count = c->shared.last = 0;
  xlsTableFree(&c->externMap);
  c->inSheet = 0;
  int sheets = biff5SheetsToRead(c);
  int next = c->sheetIndex + 1;
  if (next < sheets && c->lastRow >= 0) {
    int32_t shift = c->lastRow + 2 - c->sheets[next].rowOffset;
    if (shift > 0)
      for (int i = next; i < sheets; ++i) c->sheets[i].rowOffset += shift;
  }
  ++c->sheetIndex;
}

void cellRecord(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_BLANK:
      if (placeRecord(c, b, true)) xlsPlainValue(b, CELL_BLANK);
      break;
    case BIFF_NUMBER:
    case BIFF_RK:
    case BIFF_LABEL:
    case BIFF_RSTRING:
    case BIFF_BOOLERR:
      if (placeRecord(c, b, false)) xlsReadValueCell(r, c->charset, c->date1904, b);
      break;
    case BIFF_MULRK:
      startMul(c, MULRK_ITEM);
      nextMulItem(c, b);
      break;
    case BIFF_MULBLANK:
      startMul(c, MULBLANK_ITEM);
      nextMulItem(c, b);
      break;
    case BIFF_FORMULA: formula(c, b); break;
    case BIFF_STRING: stringRecord(c, b); break;
    default: break;
  }
}

// One record of the sheet being read.
void sheetRecord(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF5_BOF: biff5SkipToEof(c); break;  // a chart inside the sheet
    case BIFF_EXTERNCOUNT: biff5ReadExternSheets(c, &c->externMap); break;
    case BIFF_VERTICALPAGEBREAKS:
    case BIFF_HORIZONTALPAGEBREAKS:
      // The first sheet's breaks came with the globals.
      if (c->sheetIndex > 0) xlsAddBreaks(r, b, r.number == BIFF_HORIZONTALPAGEBREAKS, c->rowOffset);
      break;
    case BIFF_COLINFO: xlsReadColumnWidths(r, b, true, BIFF5_DEFAULT_WIDTH); break;
    case BIFF_ROW: readRow(c); break;
    case BIFF_OBJ:
      if (xlsWord(r, OBJ_TYPE) != OBJ_CHART) object(c, b);
      break;
    default: cellRecord(c, b); break;
  }
}

}  // namespace

int16_t biff5ReadNext(Biff5ReaderContext* c, CellBlock* b) {
  b->kind = CELL_NONE;
  b->note[0] = 0;
  b->style = 0;
  b->fontSize = 0;
  b->rowHeight = 0;
  while (b->kind == CELL_NONE && !c->readingEnded) {
    if (c->mulNext > 0 && nextMulItem(c, b)) break;
    if (!c->inSheet) {
      if (!startSheet(c)) c->readingEnded = 1;
      continue;
    }
    biff5ReadRecord(c);
    // A text result whose STRING is missing is delivered without its text.
    if (c->stringResult && c->record.number != BIFF_STRING) {
      b->text[0] = 0;
      b->kind = c->stringResult;
      c->stringResult = 0;
      biff5UnreadRecord(c);
      break;
    }
    if (c->input.atEnd || c->record.number == BIFF_EOF) {
      endSheet(c);
      continue;
    }
    sheetRecord(c, b);
  }
  return c->readingEnded ? int16_t{CELL_NONE} : b->kind;
}
