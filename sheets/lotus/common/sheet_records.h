// The sheet-wide records and the cell values that the Lotus-family readers
// take alike, whatever their cell head: the size, the column widths, the
// page, a cell's text and its double.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"

// The rows a WKS or WK1 start record's version gives; another version keeps
// the mask it has.
inline constexpr int16_t LOT_WKS_ROW_MASK = 2047;
inline constexpr int16_t LOT_WK1_ROW_MASK = 8191;
void lotReadBofRowMask(const uint8_t* body, uint16_t length, CellBlock* block);

// READ_BEGIN's first step: the open's result was left for the first read,
// so a source that did not open fails here with the open's code. The
// file's size, 0 when it has none.
uint32_t lotSourceSize(SizedHandle file);

// The count a last index gives, within the sheet's limit; 0 for the last
// index of a sheet without cells.
int16_t lotCountFrom(uint16_t last, int limit);
// The width of the first columns, of only those without one when asked.
void lotSetColumnWidths(CellBlock* block, int columns, int16_t width, bool onlyUnset);
// RANGE: the columns and rows used, each column below them the width.
void lotReadRange(const uint8_t* body, uint16_t length, CellBlock* block, int columns, int rows, int16_t width);
// COLW1: one column's width.
void lotReadColumnWidth(const uint8_t* body, uint16_t length, CellBlock* block);
// The Works page record: the margins and the page size, twips.
void lotReadPageLayout(const uint8_t* body, uint16_t length, CellBlock* block);
// The text from a record's cell value, to its NUL or the end of the record.
void lotSetCellText(CellBlock* block, const uint8_t* text, size_t room);
// A number or formula cell's double; a body too short for it is damaged.
double lotCellValue(ByteCursor& r);
// The properties a cell record sets, cleared before the next is read.
void lotClearCell(CellBlock* block);

// What a cell stays when its record lies outside the sheet: not delivered.
inline constexpr int LOT_CELL_OUTSIDE = -1;

// A reader's record stream as READ_NEXT walks it, the current record read
// ahead in the context.
struct LotusCellStream {
  const uint16_t* opcode;  // the current record's
  bool (*isCell)(uint16_t opcode);
  // The cell of the current record into the block: its kind, CELL_NONE for
  // a formula whose result text follows, or LOT_CELL_OUTSIDE.
  int (*cellOf)(void* context, CellBlock* block);
  // The records that belong to the cell delivered, or null.
  void (*afterCell)(void* context, CellBlock* block);
  // A record that is no cell, or null: it is passed over.
  void (*other)(void* context);
  uint16_t (*readRecord)(void* context);
  // The current record's body and length, and the place of a cell in a
  // body: false when the body is too short for it.
  const uint8_t* body;
  const uint16_t* length;
  bool (*placeOf)(const uint8_t* body, uint16_t length, uint16_t* column, uint16_t* row);
};

// SS_CMD_READ_NEXT: the next cell's kind, 0 at the end, ERR_FILE_LOCKED
// (with the password message) at a PASSWORD record. A formula whose result
// is a text waits for the STRING record after it; without one it is
// delivered as it stands, and the record met instead stays for the next
// call.
int16_t lotReadNextCell(const LotusCellStream& stream, void* context, CellBlock* block);

// The sheet's size from its cells, when no RANGE gave it: every cell record
// inside the sheet (columns by rows) from the current one to the end, or to
// a RANGE, which tells it after all; the columns found get the width where
// they have none. The caller goes back to the record it started from.
void lotScanDimensions(const LotusCellStream& stream, void* context, CellBlock* block, int columns, int rows,
                       int16_t width);

// READ_BEGIN's end, at the first cell record or the end of the sheet (the
// record just read; onFile its body's length on file): without a RANGE the
// size from the cells, then back to that record, read again; the source
// font. For a context with the family's buffered input; 0.
template <class Context>
int16_t lotBeginAtCells(const LotusCellStream& stream, Context* c, CellBlock* block, uint16_t onFile, int columns,
                        int rows, int16_t width) {
  if (block->columns == 0 || block->rows == 0) {
    uint32_t start = c->input.delivered - onFile - LOT_RECORD_HEAD;
    lotScanDimensions(stream, c, block, columns, rows, width);
    c->input.seek(c->file, start);
    stream.readRecord(c);
  }
  lotSetSourceFont(block);
  return 0;
}
