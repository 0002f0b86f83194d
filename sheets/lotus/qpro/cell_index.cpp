// The reader's ordering of the cells: every cell record is copied into the
// temporary cell file, and its place there goes into the temporary row
// index file, which holds two slots per cell of the sheet, column after
// column: the first record read for the cell and the STRING that completes
// a formula. A bitmap in memory says which slots hold a place, so the walk
// of READ_NEXT reads each cell's slots and record once, and indexing a cell
// costs the same wherever it lies. Both files are read and written through
// the columns' windows: the slots and records of a column lie together, in
// the order of its rows.
#include <algorithm>
#include <cstring>
#include <new>

#include "framework/sheet/limits.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr int SLOT_BYTES = 4;
constexpr int SLOTS_PER_CELL = 2;  // the first record, the STRING
constexpr int HEAD_BYTES = 4;      // opcode and length
// A record this long or longer is read past its column's window.
constexpr uint16_t WINDOWED_BODY = QPRO_WINDOW - HEAD_BYTES;

uint32_t cellNumber(int row, int column) { return static_cast<uint32_t>(row) * QPRO_COLUMNS + column; }

bool present(const QproContext* c, int row, int column, int part) {
  uint32_t bit = cellNumber(row, column) * SLOTS_PER_CELL + part;
  return c->present[bit / 8] & (1u << (bit % 8));
}

void markPresent(QproContext* c, int row, int column, int part) {
  uint32_t bit = cellNumber(row, column) * SLOTS_PER_CELL + part;
  c->present[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

bool rowHasCells(const QproContext* c, int row) {
  const uint8_t* bits = c->present + cellNumber(row, 0) * SLOTS_PER_CELL / 8;
  return std::any_of(bits, bits + QPRO_COLUMNS * SLOTS_PER_CELL / 8, [](uint8_t b) { return b != 0; });
}

uint32_t columnBytes(const QproContext* c) { return static_cast<uint32_t>(c->indexRows) * SLOTS_PER_CELL * SLOT_BYTES; }

uint32_t slotOffset(const QproContext* c, int row, int column, int part) {
  return column * columnBytes(c) + static_cast<uint32_t>(row * SLOTS_PER_CELL + part) * SLOT_BYTES;
}

void writeSlot(QproContext* c, int row, int column, int part, uint32_t offset) {
  uint8_t bytes[SLOT_BYTES];
  putLe32(bytes, offset);
  qproWindowWrite(c->rowIndexFile, c->slotWindows, column, slotOffset(c, row, column, part), bytes, sizeof bytes);
}

uint32_t readSlot(QproContext* c, int row, int column, int part) {
  uint8_t bytes[SLOT_BYTES];
  qproWindowRead(c->rowIndexFile, c->slotWindows, column, slotOffset(c, row, column, part), bytes, sizeof bytes);
  return le32(bytes);
}

// The record the cell file holds at the offset, into the context's record,
// through the window of its column.
void readRecord(QproContext* c, int column, uint32_t offset) {
  uint8_t head[HEAD_BYTES];
  qproWindowRead(c->cellFile, c->cellWindows, column, offset, head, sizeof head);
  uint16_t length = le16(head + 2);
  // The file holds what this library wrote; anything else is a failed read.
  if (length > QPRO_BODY) ssThrow(ERR_IO);
  c->opcode = le16(head);
  c->length = length;
  if (length < WINDOWED_BODY) {
    qproWindowRead(c->cellFile, c->cellWindows, column, offset + HEAD_BYTES, c->body, length);
    return;
  }
  lotSeekChecked(c->cellFile, offset + HEAD_BYTES);
  lotReadChecked(c->cellFile, c->body, length);
}

// The walk moves on to the next row that holds a cell, or ends.
void nextRow(QproContext* c) {
  int row = c->walkRow + 1;
  while (row < c->indexRows && !rowHasCells(c, row)) ++row;
  c->walkColumn = 0;
  c->walkString = 0;
  if (row >= c->indexRows) {
    c->walkRow = -1;
    return;
  }
  c->walkRow = static_cast<int16_t>(row);
}

void appendRecord(QproContext* c) {
  uint8_t head[HEAD_BYTES];
  putLe16(head, c->opcode);
  putLe16(head + 2, c->length);
  for (uint8_t b : head) c->cellOutput.put(c->cellFile, b);
  for (uint16_t i = 0; i < c->length; ++i) c->cellOutput.put(c->cellFile, c->body[i]);
}

}  // namespace

void qproMakeCellFile(QproContext* c) {
  c->cellFile = lotNewTempFile();
  // The copies are read back only once READ_BEGIN has made them all: the
  // file object holds them until its buffer is full, and at the end.
  if (ResultCode held = fileHoldWrites(c->cellFile)) ssThrow(held);
}

void qproEndCellFile(QproContext* c) {
  c->cellOutput.flush(c->cellFile);
  if (ResultCode sent = fileFlush(c->cellFile)) ssThrow(sent);
}

void qproMakeRowIndex(QproContext* c, int16_t rows) {
  if (c->indexRows > 0) return;
  int indexRows = rows + 1;  // a row past the last is still taken
  size_t bytes = static_cast<size_t>(indexRows) * QPRO_COLUMNS * SLOTS_PER_CELL / 8;
  c->present = new (std::nothrow) uint8_t[bytes]();
  if (!c->present) ssThrow(ERR_NO_MEMORY);
  c->slotWindows = qproNewWindows();
  c->rowIndexFile = lotNewTempFile();
  c->indexRows = static_cast<int16_t>(indexRows);
}

void qproIndexCell(QproContext* c) {
  int column = c->body[LOT_CELL_COLUMN];
  int row = le16(c->body + LOT_CELL_ROW);
  // A value past the last row a sheet has: the source holds more than is
  // read of it, and is refused rather than cut.
  bool value = lotIsCellRecord(c->opcode) && c->opcode != LOT_BLANK;
  if (row >= QPRO_ROWS && value) ssRefuseSource({QPRO_NAME, QPRO_ROWS, SS_LIMIT_ROWS});
  if (c->indexRows <= 0 || row >= c->indexRows) return;
  int part = 0;
  if (present(c, row, column, 0)) {
    // A STRING completes the formula before it; of anything else the
    // first record of a cell wins.
    if (c->opcode != LOT_STRING || present(c, row, column, 1)) return;
    part = 1;
  }
  uint32_t offset = c->cellOutput.written;
  appendRecord(c);
  writeSlot(c, row, column, part, offset);
  markPresent(c, row, column, part);
}

bool qproNextIndexedRecord(QproContext* c) {
  if (!c->started) {
    c->started = 1;
    c->walkRow = -1;
    if (c->indexRows <= 0) return false;
    c->cellWindows = qproNewWindows();
    nextRow(c);
  }
  while (c->walkRow >= 0) {
    while (c->walkColumn < QPRO_COLUMNS) {
      int column = c->walkColumn, part = c->walkString;
      if (part == 0) {
        c->walkString = 1;
      } else {
        c->walkString = 0;
        ++c->walkColumn;
      }
      if (present(c, c->walkRow, column, part)) {
        readRecord(c, column, readSlot(c, c->walkRow, column, part));
        return true;
      }
    }
    nextRow(c);
  }
  return false;
}
