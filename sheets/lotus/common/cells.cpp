/*
 * Translates between the bytes of a cell record and the CellBlock: the five-byte head, the format
 * byte and the label prefix. It also decides for the writers which cells are counted and written.
 */
#include "sheets/lotus/common/cells.h"

#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/record_codes.h"

bool lotIsCellRecord(uint16_t opcode) {
  switch (opcode) {
    case LOT_BLANK:
    case LOT_INTEGER:
    case LOT_NUMBER:
    case LOT_LABEL:
    case LOT_FORMULA:
    case LOT_STRING: return true;
    default: return false;
  }
}

LotusCellHead lotCellHead(ByteCursor& body) {
  LotusCellHead head;
  // Each read moves the cursor, so the order is the layout: format at 0, column at 1, row at 3.
  head.format = body.u8();
  head.column = body.u16le();
  head.row = body.u16le();
  return head;
}

void lotPutCellHead(uint8_t* body, const LotusCellHead& head) {
  body[LOT_CELL_FORMAT] = head.format;
  putLe16(body + LOT_CELL_COLUMN, head.column);
  putLe16(body + LOT_CELL_ROW, head.row);
}

void lotFormatCode(CellBlock* block, uint8_t formatByte) {
  FormatAndDecimals f = ssFormatFromLotus(formatByte);
  block->format = f.format;
  block->decimals = f.decimals;
  // Bit 7 alone decides this: 0xF1 locks the cell, 0x71 does not.
  block->locked = (formatByte & LOT_FORMAT_PROTECTED) ? 1 : 0;
}

int16_t lotLabelAlignment(uint8_t prefix) {
  switch (prefix) {
    case '"': return SS_ALIGN_RIGHT;
    case '^': return SS_ALIGN_CENTER;
    case '\\': return SS_ALIGN_REPEAT;
    default: return SS_ALIGN_LEFT;
  }
}

uint8_t lotLabelPrefix(int16_t alignment) {
  switch (alignment) {
    case SS_ALIGN_RIGHT: return '"';
    case SS_ALIGN_CENTER: return '^';
    case SS_ALIGN_REPEAT: return '\\';
    default: return '\'';
  }
}

bool lotWriterTakesCell(CellBlock* block, const SheetPlaces& sheet) {
  // The cell is counted only after both tests, so a skipped one does not enlarge the sheet.
  if (block->kind == CELL_OBJECT || !ssWriterTakesCell(block, sheet)) return false;
  ssCountCell(block);
  return true;
}

namespace {
constexpr const char* SOURCE_FONT = "Courier";
}  // namespace

void lotSetSourceFont(CellBlock* block) {
  // The font is added under the same index 0 that the block then refers to.
  ssAddSourceFont(block, 0, SOURCE_FONT);
  block->font = 0;
  block->fontSize = LOT_SOURCE_FONT_SIZE;
}
