#include "sheets/lotus/common/sheet_records.h"

#include <algorithm>
#include <cstring>

#include "framework/common/catchpoint.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/warnings.h"

namespace {

constexpr uint16_t LAST_INDEX_NONE = 0xFFFF;  // a RANGE of a sheet without cells

}  // namespace

void lotReadBofRowMask(const uint8_t* body, uint16_t length, CellBlock* block) {
  if (length < LOT_BOF_LENGTH) return;
  uint16_t version = le16(body);
  if (version == LOT_VERSION_WKS)
    block->rowMask = LOT_WKS_ROW_MASK;
  else if (version == LOT_VERSION_SYMPHONY || version == LOT_VERSION_WK1)
    block->rowMask = LOT_WK1_ROW_MASK;
}

uint32_t lotSourceSize(SizedHandle file) {
  errThrowFileError(file, ssCatchPoint());
  int32_t size = fileSize(file);
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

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
  r.seek(LOT_RANGE_LAST_COLUMN);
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

int16_t lotDeliverCell(CellBlock* block, int kind) {
  bool untranslated = (kind == CELL_FORMULA || kind == CELL_FORMULA_TEXT) && block->formulaLength == 0;
  return block->kind = untranslated ? ssKeepCachedResult(block, static_cast<int16_t>(kind)) : static_cast<int16_t>(kind);
}

bool lotPlaceCell(const LotusSheetSize& size, uint16_t opcode, uint16_t column, uint16_t row, CellBlock* block) {
  if (!ssReaderTakesCell(row, column, opcode != LOT_BLANK, {size.format, size.columns, size.rows})) return false;
  block->row = static_cast<int16_t>(row);
  block->column = static_cast<int16_t>(column);
  return true;
}

int lotCellContent(const LotusCellValues& v, void* context, uint16_t opcode, ByteCursor& r, CellBlock* block) {
  if (opcode == LOT_STRING) {
    lotSetCellText(block, r.here(), r.remaining());
    return CELL_FORMULA_TEXT;
  }
  block->formulaLength = 0;
  block->text[0] = 0;
  if (v.rkNumber && opcode == v.rkNumber) {
    uint32_t rk = r.u32le();
    if (!r.ok()) ssThrow(ERR_DAMAGED);
    block->value = ssDoubleFromRk(rk);
    return CELL_NUMBER;
  }
  if (v.numbersAlignDefault && opcode != LOT_BLANK && opcode != LOT_LABEL) block->alignment = SS_ALIGN_DEFAULT;
  switch (opcode) {
    case LOT_BLANK:
      if (v.blankClearsInteger) block->integer = 0;
      return CELL_BLANK;
    case LOT_INTEGER:
      block->integer = r.s16le();
      if (!r.ok()) ssThrow(ERR_DAMAGED);
      return CELL_INTEGER;
    case LOT_NUMBER: block->value = lotCellValue(r); return CELL_NUMBER;
    case LOT_LABEL:
      if (v.labelPrefix) block->alignment = lotLabelAlignment(r.u8());
      lotSetCellText(block, r.here(), r.remaining());
      if (v.translate) v.translate(context, block->text + 1, block->text[0]);
      return CELL_LABEL;
    default: {  // LOT_FORMULA
      uint8_t value[8] = {};
      std::memcpy(value, r.here(), r.has(8) ? 8 : 0);
      block->value = lotCellValue(r);
      // Without words the cell goes as its result (lotReadNextCell).
      if (!v.formulaIn(context, block)) block->formulaLength = 0;
      if (!v.textResult(value)) return CELL_FORMULA;
      block->value = ssDoubleFromBits(SS_ERROR_VALUE);
      return CELL_NONE;
    }
  }
}

int16_t lotReadNextCell(const LotusCellStream& s, void* context, CellBlock* block) {
  const LotusCellRecords& r = s.records;
  lotClearCell(block);
  bool textPending = false;
  for (;;) {
    uint16_t opcode = *s.opcode;
    if (opcode == LOT_PASSWORD) {
      lotSendPasswordRefusal();
      return ERR_FILE_LOCKED;
    }
    bool cell = r.isCell(opcode);
    if (textPending && (opcode == LOT_EOF || (cell && opcode != LOT_STRING))) return lotDeliverCell(block, CELL_FORMULA);
    if (opcode == LOT_EOF) return CELL_NONE;
    if (!cell && r.other) r.other(context);
    int kind = cell ? r.cellOf(context, block) : LOT_CELL_OUTSIDE;
    if (kind == CELL_NONE) textPending = true;
    if (kind <= CELL_NONE) {
      r.readRecord(context);
      continue;
    }
    if (r.afterCell) r.afterCell(context, block);
    r.readRecord(context);
    if (kind == CELL_FORMULA && *s.opcode == LOT_STRING) {
      textPending = true;
      continue;
    }
    return lotDeliverCell(block, kind);
  }
}

namespace {

// The column and row of a cell record; false when its body is shorter than
// the head.
bool cellPlace(const LotusCellRecords& r, ByteCursor body, uint16_t* column, uint16_t* row) {
  ByteCursor head = body.window(0, static_cast<size_t>(r.head));
  head.seek(static_cast<size_t>(r.columnAt));
  *column = head.u16le();
  head.seek(static_cast<size_t>(r.rowAt));
  *row = head.u16le();
  return head.ok();
}

}  // namespace

void lotScanDimensions(const LotusCellStream& s, void* context, CellBlock* block, const LotusSheetSize& size) {
  const LotusCellRecords& r = s.records;
  int maxColumn = -1, maxRow = -1;
  while (*s.opcode != LOT_EOF) {
    ByteCursor body(s.body, *s.length);
    if (*s.opcode == LOT_RANGE) {
      body.seek(LOT_RANGE_LAST_COLUMN);
      uint16_t lastColumn = body.u16le(), lastRow = body.u16le();
      if (body.ok()) {
        maxColumn = lotCountFrom(lastColumn, size.columns) - 1;
        maxRow = lotCountFrom(lastRow, size.rows) - 1;
        break;
      }
    }
    uint16_t column, row;
    if (r.isCell(*s.opcode) && cellPlace(r, body, &column, &row) && column < size.columns && row < size.rows) {
      maxColumn = std::max<int>(maxColumn, column);
      maxRow = std::max<int>(maxRow, row);
    }
    r.readRecord(context);
  }
  block->columns = static_cast<int16_t>(std::max(maxColumn + 1, 1));
  block->rows = static_cast<int16_t>(std::max(maxRow + 1, 1));
  lotSetColumnWidths(block, block->columns, size.width, true);
}
