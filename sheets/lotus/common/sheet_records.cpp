#include "sheets/lotus/common/sheet_records.h"

#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"

namespace {

constexpr uint16_t LAST_INDEX_NONE = 0xFFFF;  // a RANGE of a sheet without cells

}  // namespace

int16_t lotCountFrom(uint16_t last, int limit) {
  if (last == LAST_INDEX_NONE) return 0;
  return static_cast<int16_t>(std::min<int>(last + 1, limit));
}

void lotSetColumnWidths(CellBlock* block, int columns, int16_t width, bool onlyUnset) {
  for (int i = 0; i < columns && i < SS_COLUMNS; ++i)
    if (!onlyUnset || block->colWidths[i] == 0) block->colWidths[i] = width;
}

void lotReadRange(const uint8_t* body, uint16_t length, CellBlock* block, int columns, int rows, int16_t width) {
  ByteCursor r(body, length);
  r.skip(4);
  uint16_t lastColumn = r.u16le(), lastRow = r.u16le();
  if (!r.ok()) return;
  block->columns = lotCountFrom(lastColumn, columns);
  block->rows = lotCountFrom(lastRow, rows);
  lotSetColumnWidths(block, block->columns, width, false);
}

void lotReadColumnWidth(const uint8_t* body, uint16_t length, CellBlock* block) {
  ByteCursor r(body, length);
  uint16_t column = r.u16le();
  uint8_t width = r.u8();
  if (r.ok() && column < SS_COLUMNS) block->colWidths[column] = width;
}

void lotReadPageLayout(const uint8_t* body, uint16_t length, CellBlock* block) {
  ByteCursor r(body, length);
  int16_t top = r.s16le(), bottom = r.s16le(), left = r.s16le(), right = r.s16le();
  int16_t height = r.s16le(), width = r.s16le();
  if (!r.ok()) return;
  block->topMargin = top, block->bottomMargin = bottom, block->leftMargin = left, block->rightMargin = right;
  block->pageHeight = height, block->pageWidth = width;
}

void lotSetCellText(CellBlock* block, const uint8_t* text, size_t room) {
  const void* nul = std::memchr(text, 0, room);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : room;
  ssSetCellText(block, reinterpret_cast<const char*>(text), n);
}

double lotCellValue(ByteCursor& r) {
  uint64_t bits = r.u64le();
  if (!r.ok()) ssThrow(ERR_DAMAGED);
  return ssDoubleFromBits(bits);
}

void lotClearCell(CellBlock* block) {
  block->kind = CELL_NONE;
  block->style = 0;
  block->format = SS_FORMAT_NONE;
  block->color = 0;
  block->borderLeft = block->borderRight = block->borderTop = block->borderBottom = 0;
}
