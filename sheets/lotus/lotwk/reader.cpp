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

// The reader takes cells of rows up to the most any of these sheets holds.
constexpr LotusSheetSize SHEET = {LOTWK_COLUMNS, LOTWK_READ_ROWS, LOTWK_COLUMN_WIDTH,
                                  "A Lotus 1-2-3 or Works sheet (WKS, WK1)"};

ByteCursor bodyOf(const LotwkContext* c) { return ByteCursor(c->body, c->length); }

void defaultFormat(LotwkContext* c, int offset) {
  ByteCursor format = bodyOf(c).window(static_cast<size_t>(offset), 1);
  if (format.ok()) c->defaultFormat = format.s8();
}

// Labels carry their alignment in a prefix and pass through the character
// set; numbers take the default alignment.
constexpr LotusCellValues VALUES = {
    .labelPrefix = true,
    .numbersAlignDefault = true,
    .blankClearsInteger = false,
    .rkNumber = 0,
    .textResult = lotwkStringMarker,
    .translate = [](const void* c, uint8_t* text,
                    size_t length) { lotwkTranslateText(static_cast<const LotwkContext*>(c), text, length); },
    .formulaIn = [](void* c, CellBlock* block) { return lotwkFormulaIn(static_cast<LotwkContext*>(c), block); },
};

int cellOf(void* context, CellBlock* block) {
  auto* c = static_cast<LotwkContext*>(context);
  ByteCursor r = bodyOf(c);
  LotusCellHead head = lotCellHead(r);
  if (!r.ok()) ssThrow(ERR_DAMAGED);
  if (!lotPlaceCell(SHEET, c->opcode, head.column, head.row, block)) return LOT_CELL_OUTSIDE;
  lotFormatCode(block, lotResolveFormat(head.format, static_cast<uint8_t>(c->defaultFormat)));
  return lotCellContent(VALUES, c, c->opcode, r, block);
}

// The Works style and border records that may follow a cell.
void worksRecords(void* context, CellBlock* block) {
  auto* c = static_cast<LotwkContext*>(context);
  if (lotwkPeekOpcode(c) != WORKS_CELL_STYLE) return;
  lotwkReadRecord(c);
  ByteCursor style = bodyOf(c);
  uint16_t word = style.u16le();
  if (style.ok()) lotwkApplyStyle(block, word);
  if (lotwkPeekOpcode(c) != WORKS_CELL_BORDERS) return;
  lotwkReadRecord(c);
  lotwkApplyBorders(block, c->body, c->length);
}

constexpr LotusCellRecords CELLS = {
    .isCell = lotIsCellRecord,
    .columnAt = LOT_CELL_COLUMN,
    .rowAt = LOT_CELL_ROW,
    .head = LOT_CELL_HEAD,
    .cellOf = cellOf,
    .afterCell = worksRecords,
    .other = nullptr,
    .readRecord = [](void* c) { return lotwkReadRecord(static_cast<LotwkContext*>(c)); },
};

// The sheet-wide records of these sheets beyond the family's.
void sheetRecord(LotwkContext* c, [[maybe_unused]] CellBlock* block) {
  switch (c->opcode) {
    case LOT_WINDOW1: return defaultFormat(c, LOT_WINDOW1_FORMAT);
    case LOT_WINDOW_SETUP: return defaultFormat(c, LOT_WINDOW_SETUP_FORMAT);
    case WORKS_VERSION: {
      ByteCursor version = bodyOf(c);
      uint16_t word = version.u16le();
      if (version.ok()) c->mode = word ? LOTWK_MODE_WORKS_WIN2 : LOTWK_MODE_WORKS_DOS;
      return;
    }
    default: return;
  }
}

}  // namespace

int32_t lotwkPeekOpcode(LotwkContext* c) {
  uint16_t opcode;
  return c->input.peekWord(c->file, &opcode) ? opcode : -1;
}

uint16_t lotwkReadRecord(LotwkContext* c) { return lotReadContextRecord(LOTWK_HOOKS, c); }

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

int lotwkStringMarker(const void* bytes) {
  uint64_t bits = le64(static_cast<const uint8_t*>(bytes));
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
  return lotReadSheetHead(lotCellStream(CELLS, c), c, block, SHEET, sheetRecord);
}

int16_t lotwkReadNext(LotwkContext* c, CellBlock* block) { return lotReadNextCell(lotCellStream(CELLS, c), c, block); }
