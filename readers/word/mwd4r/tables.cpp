// Tables: a row's definition found at its end, the table, row and cell
// groups, merged cells and the cell and row marks.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr int16_t SHADING_DIVISOR = 100;

// From pos, paragraph by paragraph, to the paragraph that ends the row:
// its TAP and its mark. False when the story ends first, or when a
// paragraph's run would not move the search on.
bool searchRowEnd(const Mwd4Cursor& c, int32_t pos, Mwd4Tap* tap, int32_t* mark) {
  while (pos <= c.last) {
    if (mwd4.complex && mwd4.pieces.find(pos) < 0) rdrThrow(ERR_PIECE_TABLE);
    Mwd4ParaRun run = mwd4FindPapx(c, pos);
    Mwd4Pap pap;
    Mwd4Tap scratch;
    mwd4ParagraphProps(run, &pap, &scratch);
    if (pap.rowEnd) {
      *tap = scratch;
      *mark = std::max(pos, run.markPos);
      return true;
    }
    if (run.markPos < pos) return false;
    pos = wordAdd(run.markPos, 1);
  }
  return false;
}

// The row's TAP, through the last search where it covers pos: the first
// row end at or after a position is the same for every position up to it,
// and none lies past a search that found none.
bool rowTap(Mwd4Cursor* c, Mwd4Tap* tap) {
  int32_t pos = c->pos;
  bool known = c->rowLast == c->last && c->rowFrom >= 0 && pos >= c->rowFrom && (!c->rowFound || pos <= c->rowMark);
  if (!known) {
    c->rowFrom = pos;
    c->rowLast = c->last;
    c->rowFound = searchRowEnd(*c, pos, &c->rowTap, &c->rowMark);
  }
  *tap = c->rowTap;
  return c->rowFound;
}

void openCell(Mwd4Cursor* c) {
  Mwd4TableState& t = c->table;
  const Mwd4Tap& tap = t.tap;
  int count = wordCellCount(tap);
  int i = std::clamp<int>(t.nextCell, 0, MWD4_MAX_CELLS - 1);
  const WordCell& cell = tap.cells[i];
  int last = i;
  if (cell.flags & CELL_FIRST_MERGED)
    while (last + 1 < count && (tap.cells[last + 1].flags & CELL_MERGED)) ++last;
  int16_t codes[4] = {cell.borders[BORDER_TOP], cell.borders[BORDER_LEFT], cell.borders[BORDER_BOTTOM],
                      tap.cells[last].borders[BORDER_RIGHT]};
  CellDef def = {};
  def.span = static_cast<int16_t>(last - i + 1);
  for (int side = 0; side < 4; ++side) def.borderKinds[side] = mwd4BorderStyle(codes[side], false);
  def.borderSides = mwd4BorderBits(codes);
  def.shading = static_cast<int16_t>(tap.shading[i] / SHADING_DIVISOR);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  t.span = def.span;
  t.nextCell = static_cast<int16_t>(i + 1);
  t.cellOpen = true;
}

void openRow(Mwd4Cursor* c) {
  Mwd4TableState& t = c->table;
  const Mwd4Tap& tap = t.tap;
  int n = wordCellCount(tap);
  struct {
    RowDefHeader head;
    int16_t widths[MWD4_MAX_CELLS];
  } def = {};
  def.head.cells = static_cast<int16_t>(n);
  def.head.zero1 = static_cast<int16_t>(tap.rowHeight < 0 ? std::min(-int32_t{tap.rowHeight}, int32_t{INT16_MAX}) : 0);
  def.head.alignment = static_cast<int16_t>(tap.justification + 1);
  def.head.textLeft = static_cast<int16_t>(tap.boundaries[0] + tap.halfGap);
  def.head.halfGap = tap.halfGap;
  def.head.halfGap2 = tap.halfGap;
  for (int i = 0; i < n; ++i) def.widths[i] = static_cast<int16_t>(tap.boundaries[i + 1] - tap.boundaries[i]);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&def);
  t.rowOpen = true;
  t.nextCell = 0;
  openCell(c);
}

}  // namespace

// Ends what a story left open: its cell, row and table.
void mwd4CloseTable(Mwd4Cursor* c) {
  Mwd4TableState& t = c->table;
  if (t.cellOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  if (t.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  if (t.open) recEmit(EMIT_GROUP_END, GROUP_TABLE);
  t = Mwd4TableState{};
}

void mwd4TableStructure(Mwd4Cursor* c, const Mwd4Pap& pap) {
  Mwd4TableState& t = c->table;
  if (!pap.inTable) {
    if (t.open) mwd4CloseTable(c);
    return;
  }
  if (t.open && t.rowOpen) {
    if (!t.cellOpen && t.nextCell < wordCellCount(t.tap)) openCell(c);
    return;
  }
  Mwd4Tap tap;
  if (!rowTap(c, &tap)) {
    // No row ends before the story does: the paragraph goes on without one.
    if (t.open) mwd4CloseTable(c);
    return;
  }
  if (!t.open) recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  t.open = true;
  t.tap = tap;
  openRow(c);
}

Mwd4CellMark mwd4CellMark(Mwd4Cursor* c) {
  Mwd4TableState& t = c->table;
  if (t.span > 1) {
    --t.span;
    ++t.nextCell;
    return Mwd4CellMark::Dropped;
  }
  t.span = 0;
  if (t.cellOpen) {
    if (t.nextCell < wordCellCount(t.tap)) return Mwd4CellMark::ParagraphEnds;
    // The row's last cell: the mark after it ends the row.
    t.nextCell = 0;
    recEmit(EMIT_PARA_END);
    recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
    t.cellOpen = false;
    return Mwd4CellMark::ReadOn;
  }
  if (!t.rowOpen) return Mwd4CellMark::Character;
  t.rowOpen = false;
  t.nextCell = 0;
  return Mwd4CellMark::RowEnds;
}
