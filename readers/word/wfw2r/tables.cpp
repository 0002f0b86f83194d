// Tables: a row's definition found at its end, the table, row and cell
// groups, merged cells and the cell and row marks.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

constexpr uint16_t BORDER_PRESENT = 0x4000;
constexpr int SHADING_UNIT = 100;

// From pos, paragraph by paragraph, to the row's end: its TAP. False when
// the story ends first, or when the runs would not move the search on.
bool findRowEnd(const Wfw2Cursor& c, int32_t pos, Wfw2Tap* tap) {
  while (pos <= c.last) {
    Wfw2ParaEnd end = wfw2FindParaEnd(pos);
    if (end.next <= pos) return false;
    Wfw2Style record;
    Wfw2Tap scratch;
    wfw2ParagraphProps(end, &record, &scratch);
    if (record.pap.rowEnd || scratch.cellCount > 0) {
      *tap = scratch;
      return true;
    }
    pos = end.next;
  }
  return false;
}

void beginCell(Wfw2Cursor* c) {
  Wfw2TableState& t = c->table;
  const Wfw2Tap& tap = t.tap;
  int count = wordCellCount(tap);
  int index = std::clamp<int>(t.cellIndex, 0, WFW2_MAX_CELLS - 1);
  const WordCell& cell = tap.cells[index];
  int last = index;
  if (cell.flags & TC_FIRST_MERGED)
    while (last + 1 < count && (tap.cells[last + 1].flags & TC_MERGED)) ++last;
  int16_t words[4] = {cell.borders[SIDE_TOP], cell.borders[SIDE_LEFT], cell.borders[SIDE_BOTTOM],
                      tap.cells[last].borders[SIDE_RIGHT]};
  CellDef def = {};
  def.span = static_cast<int16_t>(last - index + 1);
  for (int side = SIDE_TOP; side <= SIDE_RIGHT; ++side) {
    def.borderKinds[side] = static_cast<uint8_t>(wordBorderKind(words[side]));
    if (static_cast<uint16_t>(words[side]) & BORDER_PRESENT)
      def.borderSides = static_cast<int16_t>(def.borderSides | 1 << side);
  }
  def.shading = static_cast<int16_t>(tap.shading[index] / SHADING_UNIT);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  t.mergeLeft = def.span;
  ++t.cellIndex;
  t.cellOpen = true;
}

void beginRow(Wfw2Cursor* c) {
  Wfw2TableState& t = c->table;
  if (!findRowEnd(*c, c->pos, &t.tap)) rdrThrow(ERR_TABLE_ROW_END);
  if (!t.inTable) recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  t.inTable = true;
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  wordEmitRowDef(wordCellCount(t.tap), t.tap.justification, t.tap.boundaries, t.tap.halfGap);
  t.rowOpen = true;
  t.cellIndex = 0;
  beginCell(c);
}

}  // namespace

void wfw2TableStructure(Wfw2Cursor* c) {
  Wfw2TableState& t = c->table;
  if (!t.inTable || !t.rowOpen)
    beginRow(c);
  else if (t.cellIndex < wordCellCount(t.tap) && !t.cellOpen)
    beginCell(c);
}

bool wfw2CellMark(Wfw2Cursor* c, bool* rowEnd) {
  Wfw2TableState& t = c->table;
  *rowEnd = false;
  if (t.mergeLeft > 1) {
    --t.mergeLeft;
    ++t.cellIndex;
    return false;
  }
  if (t.cellOpen) {
    if (t.cellIndex < wordCellCount(t.tap)) return true;
    // The row's last cell: the row-end mark that follows ends the row.
    recEmit(EMIT_PARA_END);
    recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
    t.cellOpen = false;
    t.mergeLeft = 0;
    t.cellIndex = 0;
    return false;
  }
  *rowEnd = t.rowOpen;
  return t.rowOpen;
}
