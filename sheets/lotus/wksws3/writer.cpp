// The writer side. A Works for Windows 3.0 sheet lists its fonts and cell
// styles before the cells that name them, so WRITE_BEGIN writes the header
// and opens a spool file; WRITE_NEXT writes each cell record to the spool
// and collects its font and style; WRITE_END writes the page breaks, panes,
// fonts, styles and row heights, copies the cells behind them, ends the
// file and writes the header again over the first, now with the sheet's
// final size.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/module.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/byte_io.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/sheet_writing.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

// The version record's flags: Works for Windows 3.0.
constexpr uint8_t WORKS_3_FLAGS[2] = {0x9D, 0x4C};
constexpr uint16_t SHEET_FLAG_LENGTH = 18;
constexpr uint16_t PANES_LENGTH = 12;
constexpr int PANES_ACTIVE_AT = 10;
// PANE_NONE is not 0 either, so a pane flag record announces a split with both values.
constexpr uint8_t PANE_SPLIT = 1, PANE_NONE = 0xFF;
constexpr uint16_t WINDOW_LENGTH = 31;
constexpr uint16_t WINDOW_WORD_1 = 1, WINDOW_WORD_10 = 10, WINDOW_WORD_19 = 19;
// The attribute and colour word, the 32-byte name, the family and the size: 2 + 32 + 2 + 2.
constexpr uint16_t FONT_LENGTH = 38;
constexpr int FONT_COLOR_SHIFT = 4;
// Written in place of a size of 0.
constexpr int16_t FONT_SIZE_NONE = 20;
constexpr uint16_t STYLE_LENGTH = 8;
constexpr int SUB_CODE_SHIFT = 5, UNPROTECTED_SHIFT = 9, ALIGN_SHIFT = 10, NIBBLE = 4;
constexpr uint16_t ROW_HEIGHT_LENGTH = 4;
constexpr uint16_t BREAK_LENGTH = 2;
constexpr uint16_t SPOOL_BLOCK = 512;
// The FORMULA record of a formula with a text result holds an error value.
constexpr uint8_t TEXT_RESULT_VALUE[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x7F};
constexpr int16_t DEST_FONT_SIZE = 240;  // twips
constexpr uint16_t NUMBER_LENGTH = WWSS_CELL_HEAD + 8;
constexpr uint16_t RK_LENGTH = WWSS_CELL_HEAD + 4;

// Sends the first length bytes of the context's body, so the body must be filled before the call.
// The body is reused from record to record and keeps its old bytes; a record with gaps has to
// clear it first.
void writeRecord(WwssContext* c, uint16_t opcode, uint16_t length) {
  lotWriteContextRecord(WWSS_HOOKS, c, opcode, length);
}

// The words into the body from offset at; the offset past them.
size_t putWords(WwssContext* c, size_t at, std::initializer_list<int> words) {
  for (int w : words) {
    // The cast keeps the low 16 bits, so a word of -1 is written as 0xFFFF.
    putLe16(c->body + at, static_cast<uint16_t>(w));
    at += 2;
  }
  return at;
}

// Flushes what the buffer holds into the current file and makes another
// current.
void setOutput(WwssContext* c, SizedHandle file) {
  // The flush must come first: the buffer does not know which file its bytes were meant for, and
  // after the switch they would go into the new one.
  c->output.flush(c->current);
  c->current = file;
}

// Runs twice, at WRITE_BEGIN and over the same bytes at WRITE_END. The values may change in
// between, but the length may not, or the second header would run into the records behind it or
// stop short of them.
void writeHeader(WwssContext* c, const CellBlock* block) {
  putLe16(c->body, LOT_VERSION_WKS);
  writeRecord(c, WWSS_START, LOT_BOF_LENGTH);
  std::memcpy(c->body, WORKS_3_FLAGS, sizeof WORKS_3_FLAGS);
  writeRecord(c, WORKS_VERSION, sizeof WORKS_3_FLAGS);
  putWords(c, 0, {0, 0, lotLastIndex(block->columns), lotLastIndex(block->rows)});
  writeRecord(c, LOT_RANGE, LOT_RANGE_LENGTH);
  std::memset(c->body, 0, SHEET_FLAG_LENGTH);
  c->body[0] = (block->printOptions & SS_PRINT_GRIDLINES) ? 1 : 0;
  writeRecord(c, WWSS_SHEET_FLAG, SHEET_FLAG_LENGTH);
  // Works for Windows 3.0 adds the orientation, 1 for landscape.
  size_t at = putWords(c, lotPutPageLayout(c->body, block), {block->pageHeight < block->pageWidth ? 1 : 0, 0, 0});
  writeRecord(c, WORKS_PAGE_LAYOUT, static_cast<uint16_t>(at));
  // Uses the column choice fixed at the start and not a new one, so the number of width records
  // stays the same both times.
  lotWriteHeaderWidths(WWSS_HOOKS, c, c->headerColumns, block);
}

void pageBreaks(WwssContext* c, SizedHandle list, int16_t count, uint16_t opcode) {
  if (!list || count <= 0) return;
  // The count is held to what the memory can contain: a count of 5 with a 6-byte list gives 3
  // breaks.
  int stored = std::min<int>(count, memSize(list) / 2);
  for (int i = 0; i < stored; ++i) {
    uint16_t at;
    {
      MemLock words(list);
      if (!words) return;
      // The word is copied out under the lock, and the lock ends with this block, before the
      // record is written.
      at = le16(words.as<const uint8_t>() + 2 * static_cast<size_t>(i));
    }
    // Without the skip, 0 - 1 would be written as 0xFFFF.
    if (at == 0) continue;  // breaks count from 1
    putLe16(c->body, static_cast<uint16_t>(at - 1));
    writeRecord(c, opcode, BREAK_LENGTH);
  }
}

// Decides on both the pane records and the window records. WRITE_END asks twice, so the block's
// split must not change between the two calls.
bool isSplit(const CellBlock* block) { return block->splitRow > 0 || block->splitColumn > 0; }

void paneRecords(WwssContext* c, const CellBlock* block) {
  // A sheet split by rows alone gets PANE_NONE here, and the record is still written.
  c->body[0] = block->splitColumn != 0 ? PANE_SPLIT : PANE_NONE;
  writeRecord(c, WWSS_PANE_FLAG, 1);
  c->body[0] = PANE_NONE;
  writeRecord(c, WWSS_SECOND_PANE, 1);
  std::memset(c->body, 0, PANES_LENGTH);
  putLe16(c->body + PANES_ACTIVE_AT, static_cast<uint16_t>(block->activePane));
  writeRecord(c, WWSS_PANES, PANES_LENGTH);
}

void windowRecords(WwssContext* c, const CellBlock* block) {
  const int split = block->splitColumn, row = block->splitRow, left = block->leftColumn, top = block->topRow;
  // The words put below cover bytes 0 to 15 and 24 to 29. Bytes 16 to 23 and the last one rely on
  // this clearing.
  std::memset(c->body, 0, WINDOW_LENGTH);
  // With a split at column 2, row 0 and the left column 1, the words are 1, 0, 1, 10, 2, 0, 1, 0,
  // and then 2, 0, 19 from byte 24.
  size_t at = putWords(c, 0, {left, top, WINDOW_WORD_1, WINDOW_WORD_10, split + left - 1, row, left, top});
  putWords(c, at + 8, {split, row, WINDOW_WORD_19});
  writeRecord(c, LOT_WINDOW1, WINDOW_LENGTH);
  c->body[0] = 0;
  putLe16(c->body + 1, WINDOW_WORD_10);
  writeRecord(c, LOT_COLW1, LOT_COLW1_LENGTH);
  // Cleared again, since the body still holds the first window and the width record.
  std::memset(c->body, 0, WINDOW_LENGTH);
  // The second window swaps the roles: it starts with the split and ends with the left column and
  // top row. For the same sheet the words are 2, 0, 1, 10, 3, 1, 3, 1, then 1, 0, 19.
  at = putWords(c, 0, {split, row, WINDOW_WORD_1, WINDOW_WORD_10, split + 1, row + 1, split + 1, row + 1});
  putWords(c, at + 8, {left, top, WINDOW_WORD_19});
  writeRecord(c, WWSS_SECOND_WINDOW, WINDOW_LENGTH);
}

// Each entry of a table through a function that writes its record.
template <class Entry, class Write>
void eachEntry(SizedHandle table, Write write) {
  int count = wwssCount(table, sizeof(Entry));
  for (int i = 0; i < count; ++i) {
    Entry e;
    {
      MemLock lock(table);
      if (!lock) ssThrow(ERR_NO_MEMORY);
      // The entry is copied so that the lock is released before write runs; write then works on
      // the copy and not on the table's memory.
      std::memcpy(&e, lock.as<const uint8_t>() + i * sizeof(Entry), sizeof e);
    }
    write(e);
  }
}

void fontRecords(WwssContext* c) {
  eachEntry<WwssFont>(c->fonts, [c](const WwssFont& f) {
    // The shift binds before the OR: the attributes keep the low four bits and the colour number
    // starts at bit 4.
    putLe16(c->body, static_cast<uint16_t>(f.color << FONT_COLOR_SHIFT | f.attributes));
    std::memcpy(c->body + 2, f.name, WWSS_FONT_NAME);
    putWords(c, 2 + WWSS_FONT_NAME, {f.family, f.size == 0 ? FONT_SIZE_NONE : f.size});
    writeRecord(c, WWSS_FONT, FONT_LENGTH);
  });
}

void styleRecords(WwssContext* c) {
  eachEntry<WwssStyle>(c->styles, [c](const WwssStyle& s) {
    // Format code in bits 0 to 4, sub-code in 5 to 8, the unprotected flag in 9, alignment from
    // 10. Format 2, sub-code 2, unprotected and alignment 3 give 2 + 64 + 512 + 3072 = 3650.
    // Nothing is masked here, so a code too large for its field would spill into the next.
    int a = s.format | s.decimals << SUB_CODE_SHIFT | s.unprotected << UNPROTECTED_SHIFT | s.alignment << ALIGN_SHIFT;
    int b = s.borderLeft | s.borderTop << NIBBLE | s.borderRight << 2 * NIBBLE | s.borderBottom << 3 * NIBBLE;
    putWords(c, 0, {a, b, s.font, 0});
    writeRecord(c, WWSS_CELL_STYLE, STYLE_LENGTH);
  });
  // The table's entries are already the four bytes of the record, a row word and a height word, so
  // they are copied through without conversion.
  struct RowHeight {
    uint8_t bytes[ROW_HEIGHT_LENGTH];
  };
  eachEntry<RowHeight>(c->rowHeights, [c](const RowHeight& h) {
    std::memcpy(c->body, h.bytes, sizeof h.bytes);
    writeRecord(c, WWSS_ROW_HEIGHT, ROW_HEIGHT_LENGTH);
  });
}

// The spool's cells behind the records written; a spool that gives back
// less than was written into it fails the command.
void copySpool(WwssContext* c) {
  // The size is right only once the spool has been flushed, which setOutput does at the start of
  // WRITE_END.
  int32_t size = fileSize(c->spool);
  if (size < 0) ssThrow(ERR_IO);
  // Writing left the file position at the end, so reading has to start over from 0.
  lotInputSeek(c->spool, 0);
  uint8_t block[SPOOL_BLOCK];
  for (int32_t left = size; left > 0;) {
    // At most 512, so it fits the 16-bit count. A spool of 1300 bytes is read as 512, 512 and 276.
    int16_t want = static_cast<int16_t>(std::min<int32_t>(left, sizeof block));
    int16_t n = fileRead(c->spool, block, want);
    errThrowFileError(c->spool, ssCatchPoint());
    if (n != want) ssThrow(ERR_IO);
    // The bytes go through the output buffer and not straight to the file, so they stay behind the
    // style records that may still be waiting there.
    for (int i = 0; i < n; ++i) c->output.put(c->current, block[i]);
    left -= n;
  }
}

// The block's text starts with its length byte; the record wants it ended by a zero instead. The
// result is the offset past that zero, which callers use as the record length: "ab" put at 6
// returns 9.
size_t putText(WwssContext* c, size_t at, const CellBlock* block) {
  size_t n = block->text[0];
  std::memcpy(c->body + at, block->text + 1, n);
  c->body[at + n] = 0;
  return at + n + 1;
}

// Expects the six head bytes in the body already, from wwssWriteNext, and fills in what follows
// them according to the kind.
void cellRecord(WwssContext* c, CellBlock* block) {
  uint8_t* value = c->body + WWSS_CELL_HEAD;
  switch (block->kind) {
    case CELL_BLANK: return writeRecord(c, LOT_BLANK, WWSS_CELL_HEAD);
    case CELL_NUMBER: lotPutDouble(block->value, value); return writeRecord(c, LOT_NUMBER, NUMBER_LENGTH);
    case CELL_INTEGER: putLe32(value, ssRkFromInt(block->integer)); return writeRecord(c, WWSS_RK_NUMBER, RK_LENGTH);
    case CELL_LABEL: return writeRecord(c, LOT_LABEL, static_cast<uint16_t>(putText(c, WWSS_CELL_HEAD, block)));
    case CELL_FORMULA:
    case CELL_FORMULA_TEXT: {
      bool text = block->kind == CELL_FORMULA_TEXT;
      if (text)
        std::memcpy(value, TEXT_RESULT_VALUE, sizeof TEXT_RESULT_VALUE);
      else
        lotPutDouble(block->value, value);
      wwssFormulaOut(c, block);
      lotWriteRecordHeader(WWSS_HOOKS, c, lotRecordOf(c));
      // The string record reuses the cell head in the first six bytes, so nothing between here and
      // wwssWriteNext may overwrite it.
      if (text) writeRecord(c, LOT_STRING, static_cast<uint16_t>(putText(c, WWSS_CELL_HEAD, block)));
      return;
    }
    // Another kind writes no record, though its style has been registered by then.
    default: return;
  }
}

}  // namespace

// Bytes go to whichever file is current, so setOutput alone decides between the sheet and the
// spool.
void wwssWriteByte(void* context, uint8_t byte) {
  auto* c = static_cast<WwssContext*>(context);
  c->output.put(c->current, byte);
}

int16_t wwssWriteBegin(WwssContext* c, CellBlock* block) {
  SizedHandle spool = fileCreateTemp();
  if (!spool) ssThrow(ERR_NO_MEMORY);
  c->spool = spool;  // the context's release removes it from now on
  errThrowFileError(spool, ssCatchPoint());
  c->current = c->file;
  c->columnLimit = WWSS_COLUMNS;
  c->rowLimit = static_cast<int16_t>(WWSS_ROWS);
  lotChooseHeaderColumns(&c->headerColumns, block, WWSS_COLUMNS, WWSS_COLUMN_WIDTH, true);
  writeHeader(c, block);
  // Sends the buffered header to the sheet file; from here on the cell records collect in the
  // spool.
  setOutput(c, c->spool);
  for (const WwssDestFont& f : WWSS_DEST_FONT_TABLE) ssAddDestFont(block, f.id, f.name);
  block->font = 0;
  block->fontSize = DEST_FONT_SIZE;
  // Registered before the first cell, so the default font is entry 0 of the font table.
  wwssRegisterFont(c, block);
  return 0;
}

// A cell that is not taken is skipped with result 0, so the command goes on. The style is
// registered before the head is put together, because the head holds its number.
int16_t wwssWriteNext(WwssContext* c, CellBlock* block) {
  if (!lotWriterTakesCell(block, {WWSS_NAME, c->columnLimit, c->rowLimit})) return 0;
  int16_t style = wwssRegisterCellStyle(c, block);
  putWords(c, 0, {block->column, block->row, style});
  cellRecord(c, block);
  return 0;
}

int16_t wwssWriteEnd(WwssContext* c, CellBlock* block) {
  // Writes the last cells out to the spool and goes back to the sheet file, which still stands
  // right behind the header.
  setOutput(c, c->file);
  pageBreaks(c, block->colBreaks, block->colBreakCount, WWSS_COLUMN_BREAK);
  pageBreaks(c, block->rowBreaks, block->rowBreakCount, WWSS_ROW_BREAK);
  if (isSplit(block)) paneRecords(c, block);
  fontRecords(c);
  styleRecords(c);
  if (isSplit(block)) windowRecords(c, block);
  copySpool(c);
  writeRecord(c, LOT_EOF, 0);
  // Must come before the seek, or the end of the file would be written over its start.
  c->output.flush(c->current);
  lotInputSeek(c->file, 0);
  // By now the block has the size the cells gave it, so the range record gets its final values.
  writeHeader(c, block);
  c->output.flush(c->current);
  fileClose(c->spool);
  fileDelete(c->spool);
  memFree(c->spool);
  // With the handle at 0, releasing the context does not delete the spool a second time.
  c->spool = 0;
  return 0;
}
