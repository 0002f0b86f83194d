// The sheet-wide records and the cell values that the Lotus-family readers
// take alike, whatever their cell head: the size, the column widths, the
// page, a cell's text and its double.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/common/result.h"
#include "framework/sheet/cellblock.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/warnings.h"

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

// The kind a cell goes as, into the block: a formula its reader left
// without words, one whose code did not translate, as the result the file
// holds (ssKeepCachedResult).
int16_t lotDeliverCell(CellBlock* block, int kind);

// What a cell stays when its record lies outside the sheet: not delivered.
inline constexpr int LOT_CELL_OUTSIDE = -1;

// What a reader of the family's record stream says about its cell records.
struct LotusCellRecords {
  bool (*isCell)(uint16_t opcode);
  // Where a cell record's head keeps the column and the row words, and
  // the head's bytes: a shorter record has no place.
  int columnAt;
  int rowAt;
  int head;
  // The cell of the current record into the block: its kind, CELL_NONE for
  // a formula whose result text follows, or LOT_CELL_OUTSIDE.
  int (*cellOf)(void* context, CellBlock* block);
  // The records that belong to the cell delivered, or null.
  void (*afterCell)(void* context, CellBlock* block);
  // A record between the cells that is no cell, or null: it is passed over.
  void (*other)(void* context);
  // Reads the next record into the context: its body's length on file.
  uint16_t (*readRecord)(void* context);
};

// A reader's record stream as READ_NEXT walks it, the current record read
// ahead in the context.
struct LotusCellStream {
  const LotusCellRecords& records;
  const uint16_t* opcode;
  const uint8_t* body;
  const uint16_t* length;
};

// The stream of a context that holds the family's record area.
template <class Context>
LotusCellStream lotCellStream(const LotusCellRecords& records, Context* c) {
  return {records, &c->opcode, c->body, &c->length};
}

// SS_CMD_READ_NEXT: the next cell's kind, 0 at the end, ERR_FILE_LOCKED
// (with the password message) at a PASSWORD record. A formula whose result
// is a text waits for the STRING record after it; without one it is
// delivered as it stands, and the record met instead stays for the next
// call. A formula that did not translate is delivered as the result the
// file holds: its number, or the text of its STRING record as a label.
int16_t lotReadNextCell(const LotusCellStream& stream, void* context, CellBlock* block);

// The columns and rows a reader takes, each column's width unless a COLW1
// record gives one, and the format's name for a source with more.
struct LotusSheetSize {
  int columns;
  int rows;
  int16_t width;
  const char* format;
};

// The place of a cell record (its opcode) into the block: false for a blank
// outside the sheet, whose place is not set; any other cell outside it
// refuses the source (ssRefuseSource), which holds more than is read.
bool lotPlaceCell(const LotusSheetSize& size, uint16_t opcode, uint16_t column, uint16_t row, CellBlock* block);

// What the readers of the WKS layout do differently with a cell record's
// value, once its head is read and its place and look are in the block.
struct LotusCellValues {
  // A label's text follows a prefix character that gives its alignment;
  // else the alignment stays the cell style's.
  bool labelPrefix;
  // A number, an integer and a formula take the default alignment; else
  // they keep the cell style's.
  bool numbersAlignDefault;
  // A blank cell's integer is 0; else the last cell's stays.
  bool blankClearsInteger;
  // The opcode of a cell holding an RK number; 0: none.
  uint16_t rkNumber;
  // True when a formula's cached value (its 8 bytes) says that its result
  // is the text of the STRING record after it.
  int (*textResult)(const void* value);
  // A label's text in place into the block's character set; null: as read.
  void (*translate)(const void* context, uint8_t* text, size_t length);
  // The FORMULA record's byte code into the block's formula; false when it
  // does not translate, and the cell then goes as the result it holds.
  bool (*formulaIn)(void* context, CellBlock* block);
};

// The value of the current cell record (its opcode), the cursor just past
// its head, into the block: its kind, CELL_NONE for a formula whose result
// text follows. A body too short for its value is damaged.
int lotCellContent(const LotusCellValues& values, void* context, uint16_t opcode, ByteCursor& r, CellBlock* block);

// The sheet's size from its cells, when no RANGE gave it: every cell record
// inside the sheet from the current one to the end, or to a RANGE, which
// tells it after all; the columns found get the width where they have
// none. The caller goes back to the record it started from.
void lotScanDimensions(const LotusCellStream& stream, void* context, CellBlock* block, const LotusSheetSize& size);

// READ_BEGIN's walk of the records ahead of the first cell, for a context
// with the family's buffered input. The start record's row mask, RANGE,
// COLW1 and the Works page layout are the family's; every other record goes
// to the reader's own (record); PASSWORD refuses the sheet. At the first
// cell record or the end of the sheet: without a RANGE the size from the
// cells, then back to that record, read again; the source font; 0.
template <class Context>
int16_t lotReadSheetHead(const LotusCellStream& stream, Context* c, CellBlock* block, const LotusSheetSize& size,
                         void (*record)(Context* c, CellBlock* block)) {
  block->columns = block->rows = 0;
  for (;;) {
    uint16_t onFile = stream.records.readRecord(c);
    switch (c->opcode) {
      case LOT_BOF: lotReadBofRowMask(c->body, c->length, block); break;
      case LOT_RANGE: lotReadRange(c->body, c->length, block, size.columns, size.rows, size.width); break;
      case LOT_COLW1: lotReadColumnWidth(c->body, c->length, block); break;
      case WORKS_PAGE_LAYOUT: lotReadPageLayout(c->body, c->length, block); break;
      case LOT_PASSWORD: lotSendPasswordRefusal(); return ERR_FILE_LOCKED;
      default:
        if (c->opcode != LOT_EOF && !stream.records.isCell(c->opcode)) {
          record(c, block);
          break;
        }
        if (block->columns == 0 || block->rows == 0) {
          uint32_t start = c->input.delivered - onFile - LOT_RECORD_HEAD;
          lotScanDimensions(stream, c, block, size);
          c->input.seek(c->file, start);
          stream.records.readRecord(c);
        }
        lotSetSourceFont(block);
        return 0;
    }
  }
}
