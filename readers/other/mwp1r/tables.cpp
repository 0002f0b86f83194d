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

namespace {

// The table's slots, row by row.
struct Grid {
  int32_t rows = 0, columns = 0;
  std::vector<Slot> slots;
  Slot& at(int32_t r, int32_t c) { return slots[size_t(r) * size_t(columns) + size_t(c)]; }
  const Slot& at(int32_t r, int32_t c) const { return slots[size_t(r) * size_t(columns) + size_t(c)]; }
};

// The cell entries [first, last) follow their table's.
struct CellRange {
  size_t first, last;
};

// Slots that merged cells cover: each row after a cell's first starts with
// an empty cell as wide as the merged one, the rest of its columns are
// taken; in the first row its columns after the first are taken.
void coverMergedCells(const std::vector<MwpTableItem>& items, CellRange cells, Grid* grid) {
  for (size_t e = cells.first; e < cells.last; ++e) {
    CellPlace p = placeOf(items[e], grid->rows, grid->columns);
    if (!p.valid) continue;
    int16_t span = static_cast<int16_t>(p.c2 - p.c1 + 1);
    for (int32_t r = p.r1 + 1; r <= p.r2; ++r) {
      Slot& head = grid->at(r, p.c1);
      head.present = true;
      head.span = span;
      head.width = p.width;
      head.entry = SLOT_COVERED;
      for (int32_t c = p.c1 + 1; c <= p.c2; ++c) {
        grid->at(r, c).width = 0;
        grid->at(r, c).entry = SLOT_COVERED;
      }
    }
    for (int32_t c = p.c1 + 1; c <= p.c2; ++c) {
      grid->at(p.r1, c).width = 0;
      grid->at(p.r1, c).entry = SLOT_COVERED;
    }
  }
}

// The cells, in order, into the slots left.
void placeCells(const std::vector<MwpTableItem>& items, CellRange cells, Grid* grid) {
  size_t next = cells.first;
  for (Slot& s : grid->slots) {
    if (next >= cells.last) break;
    if (s.entry == SLOT_COVERED) continue;
    CellPlace p = placeOf(items[next], grid->rows, grid->columns);
    s.present = true;
    s.span = p.valid ? static_cast<int16_t>(p.c2 - p.c1 + 1) : int16_t{1};
    s.width = p.width;
    s.entry = static_cast<int32_t>(next++);
  }
}

// The table group: per row its definition, then its cells.
void emitGrid(const Grid& grid, int16_t textLeft, std::vector<MwpTableItem>* items) {
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  for (int32_t r = 0; r < grid.rows; ++r) {
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
    struct {
      RowDefHeader head;
      int16_t widths[TABLE_MAX_COLUMNS];
    } def = {};
    def.head.cells = static_cast<int16_t>(grid.columns);
    def.head.alignment = ALIGN_LEFT;
    def.head.textLeft = textLeft;
    for (int32_t c = 0; c < grid.columns; ++c) def.widths[c] = grid.at(r, c).width;
    recEmitRowDef(&def);
    for (int32_t c = 0; c < grid.columns; ++c) {
      const Slot& s = grid.at(r, c);
      if (!s.present) continue;
      if (s.entry == SLOT_COVERED) {
        emitCell(s.span, nullptr);
        continue;
      }
      MwpTableItem& cell = (*items)[size_t(s.entry)];
      cell.processed = true;
      emitCell(s.span, &cell);
    }
    recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  }
  recEmit(EMIT_GROUP_END, GROUP_TABLE);
}

}  // namespace

int16_t mwp1EmitTable(int32_t index) {
  std::vector<MwpTableItem>& items = mwp1.tableItems;
  MwpTableItem& table = items[size_t(index)];
  table.processed = true;
  int16_t number = table.tableNumber;
  CellRange cells{size_t(index) + 1, size_t(index) + 1};
  while (cells.last < items.size() && !items[cells.last].isTable && !items[cells.last].processed &&
         items[cells.last].tableNumber == number)
    ++cells.last;
  mwp1SpendBudget(int64_t(cells.last - size_t(index)) * MWP1_TABLE_ENTRY_SIZE);
  Grid grid;
  grid.rows =
      std::clamp<int32_t>(table.rows, 0, std::min<int32_t>(int32_t(cells.last - cells.first), MWP1_MAX_TABLE_ROWS));
  grid.columns = std::clamp<int32_t>(table.columns, 0, TABLE_MAX_COLUMNS);
  grid.slots.resize(size_t(grid.rows) * size_t(grid.columns));

  coverMergedCells(items, cells, &grid);
  placeCells(items, cells, &grid);
  if (!grid.slots.empty()) emitGrid(grid, static_cast<int16_t>(mwp1Twips(table.left) - mwp1.marginLeft), &items);
  for (size_t e = cells.first; e < cells.last; ++e)
    if (!items[e].processed) mwp1EmitCellText(static_cast<int32_t>(e));
  return 0;
}
