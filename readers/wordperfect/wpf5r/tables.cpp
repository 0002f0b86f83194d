// Table codes (0xDC, 0xDD): cell, row and table end. The definition
// (group 0xD2) gives the columns; rows and cells become table, row and cell
// groups around the running text. Inside a footnote or endnote they give
// nothing.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

enum : int { TABLE_CELL = 0, TABLE_ROW = 1, TABLE_END = 2 };

// Cell code: flags at 0 (0x01: an alignment of its own at 10, 0x02:
// attributes of their own at 8), the span in the low 5 bits of 2.
constexpr int32_t CELL_FLAGS = 0;
constexpr int32_t CELL_SPAN = 2;
constexpr int32_t CELL_ATTRIBUTES = 8;
constexpr int32_t CELL_ALIGNMENT = 10;

// Row code: a first list of per-column words when byte 3 is nonzero, from
// 4; the border words four bytes past it.
constexpr int32_t ROW_HAS_FIRST_LIST = 3;
constexpr int32_t ROW_LISTS = 4;
constexpr uint16_t ROW_REPEAT = 0x8000;

bool emitting() { return wpf5.nesting == 0 || wpf5.inHeader; }

int16_t rowAlignment(uint8_t flags) {
  switch (flags & 7) {
    case 1: return ALIGN_RIGHT;
    case 2: return ALIGN_CENTER;
    default: return ALIGN_LEFT;
  }
}

void beginRow() {
  Wpf5Table& t = wpf5.table;
  if (!emitting()) return;
  struct {
    RowDefHeader head;
    int16_t widths[WPF5_MAX_TABLE_COLUMNS];
  } row = {};
  row.head.cells = t.columnCount;
  row.head.zero1 = 0;
  row.head.alignment = rowAlignment(t.flags);
  row.head.textLeft = t.leftOffset;
  row.head.marginTop = t.marginTop;
  row.head.halfGap = t.marginLeft;
  row.head.marginBottom = t.marginBottom;
  row.head.halfGap2 = t.marginRight;
  std::copy(t.widths, t.widths + WPF5_MAX_TABLE_COLUMNS, row.widths);
  if (!t.tableOpen) {
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
    t.tableOpen = true;
  }
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&row);
  t.rowOpen = true;
}

void cellDefinition(int16_t first, int16_t span) {
  const Wpf5Table& t = wpf5.table;
  auto border = [&](int column) { return t.borders[std::clamp(column, 0, WPF5_MAX_TABLE_COLUMNS - 1)]; };
  uint16_t left = border(first);
  uint16_t right = border(first + span - 1);
  CellDef cell = {};
  cell.span = span;
  cell.borderKinds[0] = left & 7;
  cell.borderKinds[1] = (left >> 3) & 7;
  cell.borderKinds[2] = (left >> 8) & 7;
  cell.borderKinds[3] = (right >> 11) & 7;
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&cell);
}

void endCell() {
  Wpf5Table& t = wpf5.table;
  if (t.cellColumn > 0) {
    t.cellColumn = 0;
    recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  }
}

void endRow() {
  endCell();
  if (wpf5.table.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  wpf5.table.rowOpen = false;
}

void cellCode(const Wpf5Group& g) {
  Wpf5Table& t = wpf5.table;
  wpf5ClosePara();
  // The columns the row has used stay known across the cell's end.
  int16_t used = t.cellColumn;
  if (t.cellColumn > 0) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  t.cellColumn = 0;
  // A cell past the last column, or with no row begun, starts a row.
  if (!t.rowOpen || used >= t.columnCount) {
    if (t.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
    t.rowOpen = false;
    beginRow();
    used = 0;
  }
  int column = std::min<int>(used, WPF5_MAX_TABLE_COLUMNS - 1);
  uint8_t flags = g.byteAt(CELL_FLAGS);
  t.cellAttributes = (flags & 0x02) ? g.wordAt(CELL_ATTRIBUTES) : t.attributes[column];
  t.cellAlignment = t.alignments[column];
  if (flags & 0x01) t.cellAlignment = static_cast<uint16_t>((t.cellAlignment & ~0x0F) | (g.byteAt(CELL_ALIGNMENT) & 7));
  if (!emitting()) return;
  // A cell covers one column at least, so that it is current until its end.
  int16_t span = std::max<int16_t>(static_cast<int16_t>(g.byteAt(CELL_SPAN) & 0x1F), 1);
  cellDefinition(used, span);
  t.cellFirst = used;
  t.cellColumn = static_cast<int16_t>(used + span);
}

// The border words of a row code: per column a word, a word with its top
// bit set repeating the word after it for (word & 0x7FFF) columns.
void rowBorders(const Wpf5Group& g) {
  Wpf5Table& t = wpf5.table;
  int columns = t.columnCount;
  int32_t at = ROW_LISTS;
  if (g.byteAt(ROW_HAS_FIRST_LIST) > 0) {
    for (int column = 0; column < columns && at < g.n;) {
      uint16_t w = g.wordAt(at);
      at += 2;
      if (w & ROW_REPEAT) {
        column += w & 0x7FFF;
        at += 2;
      } else {
        ++column;
      }
    }
  }
  at += 4;
  for (int column = 0; column < columns && at < g.n;) {
    uint16_t w = g.wordAt(at);
    at += 2;
    if (w & ROW_REPEAT) {
      uint16_t value = g.wordAt(at);
      at += 2;
      int repeat = std::min<int>(w & 0x7FFF, columns - column);
      for (int k = 0; k < repeat; ++k) t.borders[column++] = value;
    } else {
      t.borders[column++] = w;
    }
  }
}

}  // namespace

void wpf5TableCode(int lead) {
  Wpf5Group g;
  wpf5ReadGroup(lead, &g);
  switch (g.sub) {
    case TABLE_CELL: cellCode(g); break;
    case TABLE_ROW:
      wpf5ClosePara();
      endRow();
      rowBorders(g);
      beginRow();
      break;
    case TABLE_END:
      wpf5ClosePara();
      wpf5EndTable();
      break;
    default: break;
  }
}

void wpf5EndTable() {
  endRow();
  if (wpf5.table.tableOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE);
  wpf5.table.tableOpen = false;
}
