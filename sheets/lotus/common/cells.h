// The cell records of the Lotus-family sheets: every one begins with the
// same head, a format byte, the column word and the row word; the cell's
// value follows it.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/limits.h"
#include "platform/bytes/cursor.h"

inline constexpr int LOT_CELL_FORMAT = 0;
inline constexpr int LOT_CELL_COLUMN = 1;
inline constexpr int LOT_CELL_ROW = 3;
inline constexpr int LOT_CELL_HEAD = 5;  // bytes of the head; the value starts here
inline constexpr int LOT_CELL_DOUBLE_END = LOT_CELL_HEAD + 8;

// Bits of the format byte: protection, the format type, and the decimals
// or the number of a special format.
inline constexpr uint8_t LOT_FORMAT_PROTECTED = 0x80;
inline constexpr int LOT_FORMAT_TYPE_SHIFT = 4;
inline constexpr uint8_t LOT_FORMAT_TYPE_MASK = 0x07;
inline constexpr uint8_t LOT_FORMAT_LOW_MASK = 0x0F;
inline constexpr uint8_t LOT_FORMAT_SPECIAL = 0x70;  // type 7
inline constexpr uint8_t LOT_FORMAT_DEFAULT = 0x7F;  // use the sheet's default
inline constexpr uint8_t LOT_FORMAT_GENERAL = 0x71;

struct LotusCellHead {
  uint8_t format;
  uint16_t column;
  uint16_t row;
};

// The cell records of the WKS and WK1 sheets (record_codes.h).
bool lotIsCellRecord(uint16_t opcode);

// The head at the start of a body; the cursor is then at the value.
LotusCellHead lotCellHead(ByteCursor& body);
void lotPutCellHead(uint8_t* body, const LotusCellHead& head);

// The block's FormatCode, decimals and protection from a format byte.
void lotFormatCode(CellBlock* block, uint8_t formatByte);

// The alignment a label's prefix character gives: " right, ^ centre,
// \ repeat, anything else left.
int16_t lotLabelAlignment(uint8_t prefix);
// The block's alignment for Works' general alignment, passed on as it is:
// the writers take it as the default.
inline constexpr int16_t LOT_WORKS_ALIGN_GENERAL = 5;
// The prefix character of a label of this alignment, the other way: the
// apostrophe for left and for any alignment without a prefix of its own.
uint8_t lotLabelPrefix(int16_t alignment);

// WRITE_NEXT's first step: false for an embedded object, and for a cell
// without a value outside the destination, neither of which is written; a
// value outside it refuses the conversion (ssWriterTakesCell); else the
// sheet's size grows to count the columns and rows up to this cell's.
bool lotWriterTakesCell(CellBlock* block, const SheetPlaces& sheet);

// The font every cell of these sheets is shown in (they name none): the
// source font 0, 10 points.
inline constexpr int16_t LOT_SOURCE_FONT_SIZE = 200;  // twips
void lotSetSourceFont(CellBlock* block);
