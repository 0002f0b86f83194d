// The writer side: WRITE_BEGIN writes the header, WRITE_NEXT appends each
// cell straight behind it, WRITE_END ends the file and writes the header a
// second time over the first, now with the sheet's final size.
#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/sheet_writing.h"
#include "sheets/lotus/lotwk/lotwk.h"

namespace {

// What each mode writes.
struct Destination {
  int16_t charset;
  int16_t columns;
  int16_t rows;
  uint16_t version;
  bool works;        // the Works records
  const char* name;  // in the message of a source too large for it
};

constexpr const char* LOTUS_NAME = "A Lotus 1-2-3 sheet (WKS, WK1)";

Destination destinationOf(int16_t mode) {
  switch (mode) {
    case LOTWK_MODE_MAC_EXCEL: return {CHRSET_ANSI, LOTWK_COLUMNS, LOTWK_ROWS, LOT_VERSION_WK1, false, LOTUS_NAME};
    case LOTWK_MODE_WORKS_WIN2:
      return {CHRSET_ANSI_TO_WORKS,
              LOTWK_WORKS_WIN2_COLUMNS,
              static_cast<int16_t>(LOTWK_WORKS_WIN2_ROWS),
              LOT_VERSION_WKS,
              true,
              "A Works for Windows 2.0 sheet"};
    case LOTWK_MODE_WORKS_DOS:
      return {CHRSET_ANSI_TO_WORKS, LOTWK_COLUMNS, LOTWK_ROWS, LOT_VERSION_WKS, true, "A Works for DOS sheet"};
    // An unlisted mode is written as a plain WK1 sheet, without the Works records.
    default: return {CHRSET_ANSI_TO_WORKS, LOTWK_COLUMNS, LOTWK_ROWS, LOT_VERSION_WK1, false, LOTUS_NAME};
  }
}

// The one test that decides about the version record, the page layout and the style and borders
// records.
bool writesWorks(const LotwkContext* c) { return destinationOf(c->mode).works; }

// The Works for Windows 2.0 version word.
constexpr uint8_t WORKS_WIN2_VERSION[2] = {0x55, 0x47};
constexpr uint16_t BORDERS_LENGTH = 8;
constexpr uint16_t LOT_INTEGER_LENGTH = LOT_CELL_HEAD + 2;
constexpr uint16_t LOT_NUMBER_LENGTH = LOT_CELL_DOUBLE_END;

// The record's bytes come from c->body, so a caller fills the body first and may reuse it for the
// next record afterwards.
void writeRecord(LotwkContext* c, uint16_t opcode, uint16_t length) {
  lotWriteContextRecord(LOTWK_HOOKS, c, opcode, length);
}

void pageLayout(LotwkContext* c, const CellBlock* block) {
  writeRecord(c, WORKS_PAGE_LAYOUT, static_cast<uint16_t>(lotPutPageLayout(c->body, block)));
}

// The text of a label or string result, translated and NUL-ended, at the
// body's offset; its length.
size_t putText(LotwkContext* c, size_t at, const uint8_t* text, size_t length) {
  // A longer text is cut here, before the copy, which keeps the copy and the closing NUL within
  // the room planned for text. The length returned leaves out the NUL, so callers add 1 for it.
  length = std::min<size_t>(length, LOTWK_TEXT_MAX);
  std::memcpy(c->body + at, text, length);
  lotwkTranslateText(c, c->body + at, length);
  c->body[at + length] = 0;
  return length;
}

// The cell's record into the body; false when the kind is none this format
// holds.
bool cellRecord(LotwkContext* c, CellBlock* block) {
  // The value starts behind the cell head, which lotwkWriteNext has already put in the body.
  uint8_t* value = c->body + LOT_CELL_HEAD;
  switch (block->kind) {
    case CELL_NUMBER:
      lotPutDouble(block->value, value);
      writeRecord(c, LOT_NUMBER, LOT_NUMBER_LENGTH);
      return true;
    case CELL_INTEGER:
      lotPutWord(static_cast<uint16_t>(block->integer), value);
      writeRecord(c, LOT_INTEGER, LOT_INTEGER_LENGTH);
      return true;
    case CELL_LABEL: {
      value[0] = lotLabelPrefix(block->alignment);
      // The block's text starts with its length byte. With five characters the record is the head
      // plus 7: the prefix, the text and the NUL.
      size_t n = putText(c, LOT_CELL_HEAD + 1, block->text + 1, block->text[0]);
      writeRecord(c, LOT_LABEL, static_cast<uint16_t>(LOT_CELL_HEAD + 1 + n + 1));
      return true;
    }
    case CELL_FORMULA:
    case CELL_FORMULA_TEXT: {
      // The value goes in before lotwkFormulaOut runs, since it stands in front of the formula in
      // the record.
      lotPutDouble(block->value, value);
      lotwkFormulaOut(c, block);
      lotWriteRecordHeader(LOTWK_HOOKS, c, lotRecordOf(c));
      if (block->kind == CELL_FORMULA) return true;
      // The string result goes out as a record of its own right after the formula. It reuses the
      // cell head still in the body and overwrites what follows it.
      size_t n = putText(c, LOT_CELL_HEAD, block->text + 1, block->text[0]);
      writeRecord(c, LOT_STRING, static_cast<uint16_t>(LOT_CELL_HEAD + n + 1));
      return true;
    }
    default: return false;
  }
}

// Runs after the cell's own record is out, because the style and the borders are built over the
// same body. The style word is taken first, while the block is still unchanged by
// lotwkBordersRecord.
void worksRecords(LotwkContext* c, CellBlock* block) {
  uint16_t style = lotwkStyleWord(block);
  bool text = block->kind == CELL_FORMULA_TEXT;
  if (!text) {
    putLe16(c->body, style);
    writeRecord(c, WORKS_CELL_STYLE, 2);
  }
  // A string result's cell keeps no Works records.
  if (lotwkBordersRecord(block, style, c->body) && !text) writeRecord(c, WORKS_CELL_BORDERS, BORDERS_LENGTH);
}

}  // namespace

void lotwkWriteByte(void* context, uint8_t byte) {
  auto* c = static_cast<LotwkContext*>(context);
  c->output.put(c->file, byte);
}

// Formats from SS_FORMAT_FIXED to 7 carry their type and decimals; the others go in as a special
// code without decimals. The mask 0x7F keeps the top bit free for the protection flag. A block
// without a format is changed to general, which lotwkStyleWord then sees as well.
uint8_t lotwkFormatByte(CellBlock* block) {
  if (block->format == SS_FORMAT_NONE) block->format = SS_FORMAT_GENERAL;
  int16_t f = block->format;
  uint8_t byte = f >= SS_FORMAT_FIXED && f <= 7
                     ? static_cast<uint8_t>((f - 1) << LOT_FORMAT_TYPE_SHIFT | (block->decimals & LOT_FORMAT_LOW_MASK))
                     : static_cast<uint8_t>((f | LOT_FORMAT_SPECIAL) & 0x7F);
  return block->locked ? byte | LOT_FORMAT_PROTECTED : byte;
}

int16_t lotwkWriteBegin(LotwkContext* c, CellBlock* block) {
  Destination d = destinationOf(c->mode);
  c->charset = d.charset;
  c->columnLimit = d.columns;
  c->rowLimit = d.rows;
  if (c->mode == LOTWK_MODE_MAC_EXCEL) fileSetMacType(c->file, LOTWK_MAC_TYPE, LOTWK_MAC_EXCEL_CREATOR);
  // Chosen once and kept in the context, so that both headers write widths for the same columns.
  lotChooseHeaderColumns(&c->headerColumns, block, c->columnLimit, LOTWK_COLUMN_WIDTH, false);
  lotwkWriteHeader(c, block);
  return 0;
}

// Runs at the beginning and again at the end over the same bytes. Both runs must give the same
// length, or the second would run into the first cell or stop short of it; only values such as the
// range may differ.
void lotwkWriteHeader(LotwkContext* c, CellBlock* block) {
  // Starts with an empty buffer and drops whatever is in it, which is why lotwkWriteEnd flushes
  // before the second call.
  c->output.fill = 0;
  Destination d = destinationOf(c->mode);
  putLe16(c->body, d.version);
  writeRecord(c, LOT_BOF, LOT_BOF_LENGTH);
  if (writesWorks(c)) {
    if (c->mode == LOTWK_MODE_WORKS_WIN2)
      std::memcpy(c->body, WORKS_WIN2_VERSION, 2);
    else
      putLe16(c->body, 0);
    writeRecord(c, WORKS_VERSION, 2);
  }
  if (c->mode == LOTWK_MODE_WORKS_WIN2) {
    writeRecord(c, WORKS_HEADER_A, 0);
    putLe16(c->body, 0);
    writeRecord(c, WORKS_HEADER_B, 2);
  }
  putLe16(c->body, 0);
  putLe16(c->body + 2, 0);
  // The sheet's size is capped by the destination's limits, so the range does not name cells
  // beyond them.
  putLe16(c->body + LOT_RANGE_LAST_COLUMN, lotLastIndex(std::min<int>(c->columnLimit, block->columns)));
  putLe16(c->body + LOT_RANGE_LAST_ROW, lotLastIndex(std::min<int>(c->rowLimit, block->rows)));
  writeRecord(c, LOT_RANGE, LOT_RANGE_LENGTH);
  if (writesWorks(c)) pageLayout(c, block);
  lotWriteHeaderWidths(LOTWK_HOOKS, c, c->headerColumns, block);
}

// A cell that is not taken, or whose kind has no record here, adds nothing to the file, and the
// result is still 0. The Works records are tied to the cell before them, so they are left out with
// it.
int16_t lotwkWriteNext(LotwkContext* c, CellBlock* block) {
  if (!lotWriterTakesCell(block, {destinationOf(c->mode).name, c->columnLimit, c->rowLimit})) return 0;
  lotPutCellHead(c->body,
                 {lotwkFormatByte(block), static_cast<uint16_t>(block->column), static_cast<uint16_t>(block->row)});
  if (!cellRecord(c, block)) return 0;
  if (writesWorks(c)) worksRecords(c, block);
  return 0;
}

int16_t lotwkWriteEnd(LotwkContext* c, CellBlock* block) {
  writeRecord(c, LOT_EOF, 0);
  // The buffered cells must reach the file before the seek; flushed later, they would land at the
  // start of the sheet.
  c->output.flush(c->file);
  fileSeek(c->file, 0, FILE_SEEK_START);
  errThrowFileError(c->file, ssCatchPoint());
  lotwkWriteHeader(c, block);
  c->output.flush(c->file);
  return 0;
}
