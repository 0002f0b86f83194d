// The sheet-wide records that the Lotus-family writers make alike: the
// column widths of the header, the Works page layout, a sheet's last index.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/records.h"

// The last index of a count, as RANGE holds it: 0 for none.
uint16_t lotLastIndex(int count);

// The columns a writer's header gives a COLW1 record. They are fixed at
// WRITE_BEGIN, so that the header written again at the end has the same
// length.
struct LotusHeaderColumns {
  uint8_t bits[SS_COLUMNS / 8];
  bool has(int column) const { return bits[column / 8] & (1 << (column % 8)); }
};
// The columns below count whose width is not the standard one; with
// zeroUnset, not those of width 0 either (no width of their own).
void lotChooseHeaderColumns(LotusHeaderColumns* chosen, const CellBlock* block, int count, int16_t standard,
                            bool zeroUnset);
// A COLW1 record for each column chosen, with the block's width.
template <class Context>
void lotWriteHeaderWidths(const SheetHooks& hooks, Context* c, const LotusHeaderColumns& chosen,
                          const CellBlock* block) {
  for (int i = 0; i < SS_COLUMNS; ++i) {
    if (!chosen.has(i)) continue;
    putLe16(c->body + LOT_COLW1_COLUMN, static_cast<uint16_t>(i));
    c->body[LOT_COLW1_WIDTH] = static_cast<uint8_t>(std::clamp<int>(block->colWidths[i], 0, UINT8_MAX));
    lotWriteContextRecord(hooks, c, LOT_COLW1, LOT_COLW1_LENGTH);
  }
}

// The Works page record's words as both Works writers begin it: the
// margins and the page size from the block (twips), the flag word 1, two
// zero words, half the top and half the bottom margin. The offset past them.
inline constexpr size_t LOT_PAGE_LAYOUT_WORDS = 11;
size_t lotPutPageLayout(uint8_t* body, const CellBlock* block);
