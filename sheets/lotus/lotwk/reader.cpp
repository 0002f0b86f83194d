// The reader side: READ_BEGIN takes the sheet-wide records up to the first
// cell, each READ_NEXT delivers one cell with the Works records that follow
// it. The record after the cell delivered is always read ahead, so the next
// call finds it in the context.
#include <algorithm>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/sheet_records.h"
#include "sheets/lotus/lotwk/lotwk.h"

namespace {

constexpr uint8_t WORKS_DOS_SWAPPED_A = 232, WORKS_DOS_SWAPPED_B = 233;
constexpr uint8_t FIRST_PRINTING = 0x20;

bool insideSheet(const LotusCellHead& head) { return head.column < LOTWK_COLUMNS && head.row < LOTWK_READ_ROWS; }

ByteCursor bodyOf(const LotwkContext* c) { return ByteCursor(c->body, c->length); }

void defaultFormat(LotwkContext* c, int offset) {
  if (c->length > offset) c->defaultFormat = static_cast<int8_t>(c->body[offset]);
}

// The cell of the current record into the block: its kind, 0 for a formula
// whose result text follows, or LOT_CELL_OUTSIDE.
int cellOf(LotwkContext* c, CellBlock* block) {
  ByteCursor r = bodyOf(c);
  LotusCellHead head = lotCellHead(r);
  if (!r.ok()) ssThrow(ERR_DAMAGED);
  if (!insideSheet(head)) return LOT_CELL_OUTSIDE;
  block->row = static_cast<int16_t>(head.row);
  block->column = static_cast<int16_t>(head.column);
  lotFormatCode(block, lotResolveFormat(head.format, static_cast<uint8_t>(c->defaultFormat)));
  if (c->opcode == LOT_STRING) {
    lotSetCellText(block, r.here(), r.remaining());
    return CELL_FORMULA_TEXT;
  }
  block->formulaLength = 0;
  block->text[0] = 0;
  switch (c->opcode) {
    case LOT_BLANK: return CELL_BLANK;
    case LOT_INTEGER:
      block->alignment = SS_ALIGN_DEFAULT;
      block->integer = r.s16le();
      if (!r.ok()) ssThrow(ERR_DAMAGED);
      return CELL_INTEGER;
    case LOT_NUMBER:
      block->alignment = SS_ALIGN_DEFAULT;
      block->value = lotCellValue(r);
      return CELL_NUMBER;
    case LOT_LABEL: {
      block->alignment = lotLabelAlignment(r.u8());
      lotSetCellText(block, r.here(), r.remaining());
      lotwkTranslateText(c, block->text + 1, block->text[0]);
      return CELL_LABEL;
    }
    default: {  // LOT_FORMULA
      block->alignment = SS_ALIGN_DEFAULT;
      uint8_t value[8];
      std::memcpy(value, r.here(), r.has(8) ? 8 : 0);
      block->value = lotCellValue(r);
      lotwkFormulaIn(c, block);
      if (!lotwkStringMarker(value)) return CELL_FORMULA;
      block->value = ssDoubleFromBits(SS_ERROR_VALUE);
      return CELL_NONE;
    }
  }
}

// The Works style and border records that may follow a cell.
void worksRecords(LotwkContext* c, CellBlock* block) {
  if (lotwkPeekOpcode(c) != WORKS_CELL_STYLE) return;
  lotwkReadRecord(c);
  if (c->length >= 2) lotwkApplyStyle(block, le16(c->body));
  if (lotwkPeekOpcode(c) != WORKS_CELL_BORDERS) return;
  lotwkReadRecord(c);
  lotwkApplyBorders(block, c->body, c->length);
}

LotusCellStream streamOf(LotwkContext* c) {
  return {
      .opcode = &c->opcode,
      .isCell = lotIsCellRecord,
      .cellOf = [](void* x, CellBlock* b) { return cellOf(static_cast<LotwkContext*>(x), b); },
      .afterCell = [](void* x, CellBlock* b) { worksRecords(static_cast<LotwkContext*>(x), b); },
      .other = nullptr,
      .readRecord = [](void* x) { return lotwkReadRecord(static_cast<LotwkContext*>(x)); },
      .body = c->body,
      .length = &c->length,
      .placeOf =
          [](const uint8_t* body, uint16_t length, uint16_t* column, uint16_t* row) {
            ByteCursor r(body, length);
            LotusCellHead head = lotCellHead(r);
            *column = head.column, *row = head.row;
            return r.ok();
          },
  };
}

}  // namespace

int32_t lotwkPeekOpcode(LotwkContext* c) {
  uint16_t opcode;
  return c->input.peekWord(c->file, &opcode) ? opcode : -1;
}

uint16_t lotwkReadRecord(LotwkContext* c) { return lotReadRecord(LOTWK_HOOKS, c, lotwkRecord(c)); }

void lotwkTranslateText(const LotwkContext* c, uint8_t* text, size_t length) {
  if (c->charset == CHRSET_ANSI) return;
  bool worksDos = c->mode == LOTWK_MODE_WORKS_DOS && c->charset == CHRSET_WORKS_TO_ANSI;
  for (size_t i = 0; i < length; ++i) {
    uint8_t ch = text[i];
    // Tabs and line ends stay: the tables have no entry for controls.
    if (ch < FIRST_PRINTING) continue;
    if (worksDos && (ch == WORKS_DOS_SWAPPED_A || ch == WORKS_DOS_SWAPPED_B))
      ch = ch == WORKS_DOS_SWAPPED_A ? WORKS_DOS_SWAPPED_B : WORKS_DOS_SWAPPED_A;
    text[i] = static_cast<uint8_t>(chrTranslate(static_cast<int32_t>(ch), c->charset));
  }
}

int lotwkStringMarker(const uint8_t* bytes) {
  uint64_t bits = le64(bytes);
  return (bits >> 48) == 0x7FF0 && (bits & 0xFFFFFFFFFFFFull) != 0 ? 1 : 0;
}

int16_t lotwkReadBegin(LotwkContext* c, CellBlock* block) {
  c->fileSize = lotSourceSize(c->file);
  OSType type = 0, creator = 0;
  fileGetMacType(c->file, &type, &creator);
  bool macExcel = creator == LOTWK_MAC_EXCEL_CREATOR;
  c->charset = macExcel ? CHRSET_ANSI : CHRSET_WORKS_TO_ANSI;
  c->mode = macExcel ? LOTWK_MODE_MAC_EXCEL : LOTWK_MODE_LOTUS;
  // A sheet without a default of its own: cells asking for it are General.
  c->defaultFormat = static_cast<int8_t>(LOT_FORMAT_DEFAULT);
  block->colMask = LOTWK_COLUMN_MASK;
  block->rowMask = LOT_WK1_ROW_MASK;
  block->columns = block->rows = 0;
  for (;;) {
    uint16_t onFile = lotwkReadRecord(c);
    switch (c->opcode) {
      case LOT_BOF: lotReadBofRowMask(c->body, c->length, block); break;
      case LOT_RANGE:
        lotReadRange(c->body, c->length, block, LOTWK_COLUMNS, LOTWK_READ_ROWS, LOTWK_COLUMN_WIDTH);
        break;
      case LOT_WINDOW1: defaultFormat(c, LOT_WINDOW1_FORMAT); break;
      case LOT_WINDOW_SETUP: defaultFormat(c, LOT_WINDOW_SETUP_FORMAT); break;
      case LOT_COLW1: lotReadColumnWidth(c->body, c->length, block); break;
      case WORKS_VERSION:
        if (c->length >= 2) c->mode = le16(c->body) ? LOTWK_MODE_WORKS_WIN2 : LOTWK_MODE_WORKS_DOS;
        break;
      case WORKS_PAGE_LAYOUT: lotReadPageLayout(c->body, c->length, block); break;
      case LOT_PASSWORD: lotSendPasswordRefusal(); return ERR_FILE_LOCKED;
      default:
        if (c->opcode != LOT_EOF && !lotIsCellRecord(c->opcode)) break;
        return lotBeginAtCells(streamOf(c), c, block, onFile, LOTWK_COLUMNS, LOTWK_READ_ROWS, LOTWK_COLUMN_WIDTH);
    }
  }
}

int16_t lotwkReadNext(LotwkContext* c, CellBlock* block) { return lotReadNextCell(streamOf(c), c, block); }
