// Tables: a row's definition found at its end, the table, row and cell
// groups, merged cells and the cell and row marks.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

constexpr uint16_t BORDER_SHADOW_BIT = 0x4000;
enum : int { SIDE_TOP = 0, SIDE_LEFT = 1, SIDE_BOTTOM = 2, SIDE_RIGHT = 3 };
enum : int { TABLE_TOP = 0, TABLE_LEFT = 1, TABLE_BOTTOM = 2, TABLE_RIGHT = 3, TABLE_INSIDE_H = 4, TABLE_INSIDE_V = 5 };

// From pos, paragraph by paragraph, to the row's end: its TAP and the
// position after its mark. False when the story ends first, or when a
// paragraph's run would not move the search on.
bool findRowEnd(const Wfw6Cursor& c, int32_t pos, Wfw6Tap* tap, int32_t* after) {
  while (pos <= c.last) {
    Wfw6ParaEnd end = wfw6FindParaEnd(c, pos);
    if (!end.found) return false;
    Wfw6Style record;
    // The TAP starts empty for each paragraph, so a cell count above 0 can only come from this
    // paragraph's own properties. Either that or the row-end flag marks the end of the row.
    Wfw6Tap scratch = {};
    wfw6ParagraphProps(end, &record, &scratch);
    if (record.pap.rowEnd || scratch.cellCount > 0) {
      *tap = scratch;
      *after = wordAdd(end.markPos, 1);
      return true;
    }
    if (end.markPos < pos) return false;
    pos = wordAdd(end.markPos, 1);
  }
  return false;
}

// Whether the paragraph at pos is in a table or ends a row.
bool inTableAt(const Wfw6Cursor& c, int32_t pos) {
  if (pos > c.last) return false;
  Wfw6ParaEnd end = wfw6FindParaEnd(c, pos);
  Wfw6Style record;
  Wfw6Tap scratch = {};
  wfw6ParagraphProps(end, &record, &scratch);
  return record.pap.inTable || record.pap.rowEnd;
}

// The rows of the table that starts at pos.
int16_t countRows(const Wfw6Cursor& c, int32_t pos) {
  int16_t rows = 0;
  Wfw6Tap tap;
  int32_t after = 0;
  // Each pass finds one row's end and goes on only if the paragraph after it is still in a table.
  // The count stops at the largest int16_t, and is at least 1 even when no row end is found.
  while (rows < INT16_MAX && findRowEnd(c, pos, &tap, &after)) {
    ++rows;
    if (after <= pos || !inTableAt(c, after)) break;
    pos = after;
  }
  return std::max<int16_t>(rows, 1);
}

void beginCell(Wfw6Cursor* c) {
  Wfw6TableState& t = c->table;
  const Wfw6Tap& tap = t.tap;
  int count = wordCellCount(tap);
  int index = std::clamp<int>(t.cellIndex, 0, WFW6_MAX_CELLS - 1);
  const WordCell& cell = tap.cells[index];
  int span = 1;
  int lastOfSpan = index;
  // A merged cell takes in the cells flagged as merged that follow it. For flags first, merged,
  // merged, none, the span is 3 and the right border comes from the third cell.
  if (cell.flags & TC_FIRST_MERGED)
    while (lastOfSpan + 1 < count && (tap.cells[lastOfSpan + 1].flags & TC_MERGED)) ++lastOfSpan, ++span;
  int16_t words[4] = {cell.borders[SIDE_TOP], cell.borders[SIDE_LEFT], cell.borders[SIDE_BOTTOM],
                      tap.cells[lastOfSpan].borders[SIDE_RIGHT]};
  CellDef def = {};
  def.span = static_cast<int16_t>(span);
  // The table's borders go in first as a fallback. Outer borders are used at the table's edges and
  // the inside ones elsewhere; rows are counted from 1, so row 1 takes the top border.
  if (wfw6.tableBorders) {
    const int16_t* b = tap.tableBorders;
    def.borderKinds[SIDE_TOP] = static_cast<uint8_t>(wordBorderKind(t.row <= 1 ? b[TABLE_TOP] : b[TABLE_INSIDE_H]));
    def.borderKinds[SIDE_BOTTOM] =
        static_cast<uint8_t>(wordBorderKind(t.row >= t.rows ? b[TABLE_BOTTOM] : b[TABLE_INSIDE_H]));
    def.borderKinds[SIDE_LEFT] = static_cast<uint8_t>(wordBorderKind(index == 0 ? b[TABLE_LEFT] : b[TABLE_INSIDE_V]));
    def.borderKinds[SIDE_RIGHT] =
        static_cast<uint8_t>(wordBorderKind(lastOfSpan + 1 >= count ? b[TABLE_RIGHT] : b[TABLE_INSIDE_V]));
  }
  for (int side = 0; side < 4; ++side) {
    // The cell's own border word decides over the table's: positive replaces it, negative removes
    // it, and 0 leaves it as set above.
    if (words[side] > 0)
      def.borderKinds[side] = static_cast<uint8_t>(wordBorderKind(words[side]));
    else if (words[side] < 0)
      def.borderKinds[side] = 0;
    if (static_cast<uint16_t>(words[side]) & BORDER_SHADOW_BIT)
      def.borderSides = static_cast<int16_t>(def.borderSides | 1 << side);
  }
  def.shading = static_cast<int16_t>(static_cast<int8_t>(tap.shading[index]) / 100);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  // The number of cell marks this cell will use up; wfw6CellMark counts it down.
  t.mergeLeft = static_cast<int16_t>(span);
  ++t.cellIndex;
  t.cellOpen = true;
}

void beginRow(Wfw6Cursor* c) {
  Wfw6TableState& t = c->table;
  int32_t after = 0;
  // The row's definition sits at its end, so it has to be found before the first cell can be
  // emitted. Without one the row can't be laid out and reading stops with an error.
  if (!findRowEnd(*c, c->pos, &t.tap, &after)) rdrThrow(ERR_TABLE_ROW_END);
  if (!t.inTable) recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  t.inTable = true;
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  wordEmitRowDef(wordCellCount(t.tap), t.tap.justification, t.tap.boundaries, t.tap.halfGap);
  t.rowOpen = true;
  t.cellIndex = 0;
  t.rowEndPending = false;
  ++t.cell;
  beginCell(c);
}

}  // namespace

void wfw6TableStructure(Wfw6Cursor* c) {
  Wfw6TableState& t = c->table;
  if (!t.inTable) {
    // Rows are counted ahead because beginCell must know which one is last to choose the bottom
    // border.
    t.rows = countRows(*c, c->pos);
    t.row = 1;
    t.cell = 0;
    beginRow(c);
  } else if (!t.rowOpen) {
    ++t.row;
    t.cell = 0;
    // A row is open but its last cell was closed by a mark, so the next one begins if any are
    // left.
    beginRow(c);
  } else if (t.cellIndex < t.tap.cellCount && !t.cellOpen) {
    ++t.cell;
    beginCell(c);
  }
}

bool wfw6CellMark(Wfw6Cursor* c, bool* rowEnd) {
  Wfw6TableState& t = c->table;
  *rowEnd = false;
  // With no cell open, the mark is the one that ends the row.
  if (t.rowEndPending || (t.rowOpen && !t.cellOpen)) {
    t.rowEndPending = false;
    *rowEnd = t.rowOpen;
    return true;
  }
  // Cells merged into the open one still have marks in the text. These are swallowed while
  // cellIndex moves on, so a span of 3 takes two marks here and closes the cell on the third.
  if (t.mergeLeft > 1) {
    --t.mergeLeft;
    ++t.cellIndex;
    return false;
  }
  if (!t.cellOpen) return true;
  t.cellOpen = false;
  if (t.cellIndex >= t.tap.cellCount) {
    // The row's last cell: the row-end mark that follows ends the row.
    recEmit(EMIT_PARA_END);
    recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
    t.cellIndex = 0;
    // Makes the next mark take the first branch and be reported as the row's end.
    t.rowEndPending = true;
    return false;
  }
  return true;
}
