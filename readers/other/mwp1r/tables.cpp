// Tables: a table entry and the cell entries after it, laid out on the
// table's grid of rows and columns with merged cells resolved, then emitted
// row by row. Cells the grid cannot take keep their text as paragraphs
// after the table.
#include <algorithm>
#include <vector>

#include "framework/reader/emit.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

enum : int32_t { SLOT_FREE = 0, SLOT_COVERED = -1 };

struct Slot {
  bool present = false;
  int16_t span = 0;
  int16_t width = 0;  // twips
  int32_t entry = SLOT_FREE;
};

struct CellPlace {
  int32_t r1, r2, c1, c2;  // 0-based, last included
  int16_t width;
  bool valid;
};

CellPlace placeOf(const MwpTableItem& cell, int32_t rows, int32_t columns) {
  CellPlace p;
  p.r1 = cell.firstRow - 1;
  p.c1 = cell.firstColumn - 1;
  p.r2 = std::min<int32_t>(cell.lastRow, rows) - 1;
  p.c2 = std::min<int32_t>(cell.lastColumn, columns) - 1;
  p.width = static_cast<int16_t>(mwp1Twips(cell.right) - mwp1Twips(cell.left));
  p.valid = p.r1 >= 0 && p.c1 >= 0 && p.r1 <= p.r2 && p.c1 <= p.c2;
  return p;
}

// The border kind of one side from its (p, q) pair.
uint8_t borderKind(int16_t p, int16_t q) {
  if (p > 2) {
    if (q == 1) return 1;
    if (q >= 2 && q <= 4) return 2;
    return 0;
  }
  return p == 2 ? 3 : 0;
}

void emitCell(int16_t span, const MwpTableItem* cell) {
  CellDef def{span, {0, 0, 0, 0}, 0, 0};
  bool withText = cell != nullptr && mwp1BlockNamesSomething(cell->textBlock);
  if (withText)
    for (size_t i = 0; i < 4; ++i) def.borderKinds[i] = borderKind(cell->borders[2 * i], cell->borders[2 * i + 1]);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  if (withText) mwp1EmitStream(cell->textBlock, false);
  recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
}

}  // namespace

void mwp1EmitCellText(int32_t index) {
  MwpTableItem& cell = mwp1.tableItems[size_t(index)];
  cell.processed = true;
  if (mwp1BlockNamesSomething(cell.textBlock)) mwp1EmitStream(cell.textBlock, true);
}

int16_t mwp1EmitTable(int32_t index) {
  std::vector<MwpTableItem>& items = mwp1.tableItems;
  MwpTableItem& table = items[size_t(index)];
  table.processed = true;
  int16_t number = table.tableNumber;
  size_t first = size_t(index) + 1, last = first;
  while (last < items.size() && !items[last].isTable && !items[last].processed && items[last].tableNumber == number)
    ++last;
  mwp1SpendBudget(int64_t(last - size_t(index)) * MWP1_TABLE_ENTRY_SIZE);
  int32_t rows = std::clamp<int32_t>(table.rows, 0, std::min<int32_t>(int32_t(last - first), MWP1_MAX_TABLE_ROWS));
  int32_t columns = std::clamp<int32_t>(table.columns, 0, TABLE_MAX_COLUMNS);
  std::vector<Slot> grid(size_t(rows) * size_t(columns));
  auto slot = [&](int32_t r, int32_t c) -> Slot& { return grid[size_t(r) * size_t(columns) + size_t(c)]; };

  // Slots that merged cells cover: each row after a cell's first starts
  // with an empty cell as wide as the merged one, the rest of its columns
  // are taken; in the first row its columns after the first are taken.
  int32_t covered = 0;
  auto cover = [&](Slot& s) {
    if (s.entry != SLOT_COVERED) ++covered;
    s.entry = SLOT_COVERED;
  };
  for (size_t e = first; e < last; ++e) {
    CellPlace p = placeOf(items[e], rows, columns);
    if (!p.valid) continue;
    int16_t span = static_cast<int16_t>(p.c2 - p.c1 + 1);
    for (int32_t r = p.r1 + 1; r <= p.r2; ++r) {
      Slot& head = slot(r, p.c1);
      head.present = true;
      head.span = span;
      head.width = p.width;
      cover(head);
      for (int32_t c = p.c1 + 1; c <= p.c2; ++c) {
        slot(r, c).width = 0;
        cover(slot(r, c));
      }
    }
    for (int32_t c = p.c1 + 1; c <= p.c2; ++c) {
      slot(p.r1, c).width = 0;
      cover(slot(p.r1, c));
    }
  }

  // The cells, in order, into the slots left.
  size_t next = first;
  for (Slot& s : grid) {
    if (next >= last) break;
    if (s.entry == SLOT_COVERED) continue;
    const MwpTableItem& cell = items[next];
    CellPlace p = placeOf(cell, rows, columns);
    s.present = true;
    s.span = p.valid ? static_cast<int16_t>(p.c2 - p.c1 + 1) : int16_t{1};
    s.width = p.width;
    s.entry = static_cast<int32_t>(next++);
  }

  if (!grid.empty()) {
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
    for (int32_t r = 0; r < rows; ++r) {
      recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
      struct {
        RowDefHeader head;
        int16_t widths[TABLE_MAX_COLUMNS];
      } def = {};
      def.head.cells = static_cast<int16_t>(columns);
      def.head.alignment = 1;
      def.head.textLeft = static_cast<int16_t>(mwp1Twips(table.left) - mwp1.marginLeft);
      for (int32_t c = 0; c < columns; ++c) def.widths[c] = slot(r, c).width;
      recEmitRowDef(&def);
      for (int32_t c = 0; c < columns; ++c) {
        const Slot& s = slot(r, c);
        if (!s.present) continue;
        if (s.entry == SLOT_COVERED) {
          emitCell(s.span, nullptr);
          continue;
        }
        MwpTableItem& cell = items[size_t(s.entry)];
        cell.processed = true;
        emitCell(s.span, &cell);
      }
      recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
    }
    recEmit(EMIT_GROUP_END, GROUP_TABLE);
  }
  for (size_t e = first; e < last; ++e)
    if (!items[e].processed) mwp1EmitCellText(static_cast<int32_t>(e));
  return 0;
}
