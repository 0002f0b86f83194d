// The writer's growing tables, each in one moveable block: the cell
// directory (where each record lies in the temporary cell file), the
// attribute entries and the font registry. A block's payload stops short
// of 65,528 bytes, so each table holds as many entries as fit in that.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/sheet/cellblock.h"
#include "sheets/lotus/qpro/attributes.h"

#pragma pack(push, 2)
struct QproCellEntry {
  uint16_t column;
  uint16_t row;
  uint32_t offset;  // in the cell file: the order of writing
};
struct QproAttributeEntry {
  uint16_t head;  // the cell record's first two bytes (format byte, column); 0 for a border
  uint16_t column;
  uint16_t row;
  uint16_t word;
};
#pragma pack(pop)
static_assert(sizeof(QproCellEntry) == 8 && sizeof(QproAttributeEntry) == 8);

// 8,190 entries of 8 bytes: one more would pass what a block may grow to.
inline constexpr uint32_t QPRO_CELL_LIMIT = MEM_MAX_APPENDED / sizeof(QproCellEntry);
static_assert(QPRO_CELL_LIMIT == 8190);

// Registry entries are laid out as the style table's (record 216); the
// attribute word can name 128 of them.
inline constexpr int QPRO_REGISTRY_ENTRY = QPRO_STYLE_ENTRY;
inline constexpr int QPRO_REGISTRY_MOST = 128;

// True when the cell has borders, shading, an alignment or font attributes
// of its own, so that it needs an attribute word even without a font entry.
bool qproHasLook(const CellBlock* block);
