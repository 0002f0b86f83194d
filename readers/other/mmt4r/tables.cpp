// The groups this reader opens and closes: tables with their rows and
// cells, paragraphs, headers and footers on one stack, innermost last; and
// newspaper columns, a column layout with column and section breaks.

#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "readers/other/mmt4r/mmt4r.h"

namespace {

constexpr int16_t CELL_GAP = 120;  // twips on either side of a cell
constexpr int16_t ROW_LEFT_ALIGNED = 1;

int16_t twips(int32_t columns) { return clamp16(columns * mmt4.charWidth); }

int16_t columnCount() { return mmt4.line.columnCount; }

}  // namespace

void mmt4Push(int16_t kind) {
  Mmt4State& s = mmt4;
  // The deepest nesting: a header in a cell, with its own table.
  if (s.depth >= MMT4_GROUP_STACK_MAX) rdrThrow(ERR_NESTING);
  s.groups[s.depth++] = kind;
}

void mmt4Pop() {
  if (mmt4.depth > 0) --mmt4.depth;
}

int16_t mmt4Innermost() { return mmt4.depth > 0 ? mmt4.groups[mmt4.depth - 1] : int16_t(-1); }

void mmt4OpenTable() {
  mmt4EmitBoundary(EMIT_GROUP_BEGIN, GROUP_TABLE);
  mmt4Push(GROUP_TABLE);
  mmt4.tableOpen = true;
}

void mmt4OpenRow() {
  Mmt4State& s = mmt4;
  struct {
    RowDefHeader head;
    int16_t widths[MMT4_MAX_COLUMNS];
  } def = {};
  int16_t n = columnCount();
  def.head.cells = n;
  def.head.alignment = ROW_LEFT_ALIGNED;
  def.head.textLeft = twips(s.line.starts[0]);
  def.head.halfGap = CELL_GAP;
  def.head.halfGap2 = CELL_GAP;
  for (int16_t k = 0; k < n; ++k) def.widths[k] = static_cast<int16_t>(twips(s.line.widths[k]) + 2 * CELL_GAP);
  if (!s.tableOpen) mmt4OpenTable();
  mmt4EmitBoundary(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&def);
  s.rowOpen = true;
  mmt4Push(GROUP_TABLE_ROW);
}

void mmt4OpenCell() {
  mmt4EmitBoundary(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  CellDef cell = {};
  cell.span = 1;
  recEmitCellDef(&cell);
  mmt4Push(GROUP_TABLE_CELL);
  mmt4.cellOpen = true;
}

void mmt4CloseCell() {
  mmt4EmitBoundary(EMIT_GROUP_END, GROUP_TABLE_CELL);
  mmt4Pop();
  ++mmt4.currentColumn;
  mmt4.cellOpen = false;
}

void mmt4CloseRow() {
  while (mmt4.currentColumn < columnCount()) mmt4EmptyCell();
  mmt4EmitBoundary(EMIT_GROUP_END, GROUP_TABLE_ROW);
  mmt4Pop();
  mmt4.currentColumn = 0;
  mmt4.rowOpen = false;
}

void mmt4CloseTable() {
  mmt4EmitBoundary(EMIT_GROUP_END, GROUP_TABLE);
  mmt4Pop();
  mmt4.tableOpen = false;
}

void mmt4ClosePara() {
  mmt4EmitBoundary(EMIT_PARA_END);
  mmt4Pop();
}

void mmt4EmptyCell() {
  mmt4OpenCell();
  mmt4EmitBoundary(EMIT_PARA_BEGIN);
  mmt4EmitBoundary(EMIT_PARA_END);
  mmt4CloseCell();
}

bool mmt4CloseIfInnermost(int16_t kind) {
  if (mmt4Innermost() != kind) return false;
  switch (kind) {
    case GROUP_PARAGRAPH: mmt4ClosePara(); break;
    case GROUP_TABLE_CELL: mmt4CloseCell(); break;
    case GROUP_TABLE_ROW: mmt4CloseRow(); break;
    case GROUP_TABLE: mmt4CloseTable(); break;
    default:
      mmt4EmitBoundary(EMIT_GROUP_END, kind);
      mmt4Pop();
      break;
  }
  return true;
}

void mmt4CloseDownTo(int16_t depth) {
  while (mmt4.depth > depth) mmt4CloseIfInnermost(mmt4Innermost());
}

void mmt4StartColumns() {
  Mmt4State& s = mmt4;
  TableColumn columns[MMT4_MAX_COLUMNS] = {};
  int16_t n = columnCount();
  for (int16_t k = 0; k < n; ++k) {
    int32_t width = k == 0 ? s.line.widths[0] : s.line.widths[k] - s.line.widths[k - 1];
    columns[k].width = twips(width);
    columns[k].spaceBefore = k == 0 ? int16_t(0) : CELL_GAP;
    columns[k].spaceAfter = CELL_GAP;
  }
  recEmitTableRow(1, n, columns);
  s.columnsOn = true;
}

void mmt4EndDocument() {
  // A text that ends inside a table, or a paragraph, closes them first.
  mmt4CloseDownTo(0);
  if (mmt4.columnsOn) {
    recEmit(EMIT_SECTION_BREAK);
    mmt4.columnsOn = false;
  }
  mmt4EmitBoundary(EMIT_GROUP_END, GROUP_DOCUMENT);
}
