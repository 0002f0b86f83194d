// The reader side: READ_BEGIN scans the whole .WK3 once for its sheet-wide
// records (and reads the .FM3 beside it), READ_NEXT reads the file again
// from its start and delivers one cell per call, the sheets stacked.
#include <algorithm>
#include <cstring>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/module.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/sheet_records.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr const char* WK3_SOURCE_FONT = "Geneva";
constexpr uint8_t MARKER_STRING = 0xE0;
constexpr uint8_t MARKER_NEGATIVE_INFINITY = 0xD0;
constexpr uint16_t MARKER_EXPONENT = 0xFFFF;
constexpr uint8_t PREFIX_KEEP = '|';
constexpr int NAME_LAST = 22;  // the last corner's offset in a named range

Wk3Address addressAt(const uint8_t* at) { return {le16(at), at[2], at[3]}; }

void readRecord(Lotw3Context* c) { lotReadContextRecord(LOTW3_HOOKS, c); }

void columnWidths(const Lotw3Context* c, CellBlock* block) {
  for (int at = WK3_ADDRESS; at + 2 <= c->length; at += 2) {
    uint8_t column = c->body[at], width = c->body[at + 1];
    int16_t& w = block->colWidths[column];
    w = std::max<int16_t>(w, width);
  }
}

void namedRange(Lotw3Context* c) {
  if (c->length < NAME_LAST + WK3_ADDRESS || c->body[0] != 0 || c->body[1] != 0) return;
  Wk3NamedRange r{};
  // The name lies in the 16 bytes before the corners; a longer one is cut.
  size_t n = strnlen(reinterpret_cast<const char*>(c->body + 2), WK3_NAME_SIZE - 1);
  std::memcpy(r.name, c->body + 2, n);
  r.first = addressAt(c->body + 18);
  r.last = addressAt(c->body + NAME_LAST);
  c->tables->names.push_back(r);
}

void sheetRows(Lotw3Context* c) {
  if (c->length < WK3_ADDRESS) return;
  uint32_t& rows = c->tables->rowTotals[c->body[0]];
  for (int at = WK3_ADDRESS; at + 4 <= c->length; at += 4) rows = std::max<uint32_t>(rows, le16(c->body + at + 2) + 1u);
}

void setText(CellBlock* block, uint8_t* text, size_t room) {
  size_t n = wk3TextToAnsi(text, room);
  ssSetCellText(block, reinterpret_cast<const char*>(text), n);
}

// The cell of the current record into the block: its kind, CELL_NONE for
// none (or for a formula whose string follows).
int cellOf(Lotw3Context* c, CellBlock* block) {
  if (c->opcode == WK3_FORMULA_STRING) {
    if (!c->pendingString) return CELL_NONE;
    c->pendingString = 0;
    if (c->length < WK3_ADDRESS) ssThrow(ERR_DAMAGED);
    setText(block, c->body + WK3_ADDRESS, c->length - WK3_ADDRESS);
    return CELL_FORMULA_TEXT;
  }
  if (c->length < WK3_ADDRESS) ssThrow(ERR_DAMAGED);
  c->cell = addressAt(c->body);
  int32_t row = wk3StackedRow(c, c->cell.sheet, c->cell.row);
  if (row < 0)
    ssRefuseSource({"A Lotus 1-2-3 file (WK3), its sheets one below another,", WK3_STACKED_ROWS, SS_LIMIT_ROWS});
  int style = wk3CellFormat(c, block);
  if (style > 0) wk3ApplyStyle(c, block, style);
  block->row = static_cast<int16_t>(row);
  block->column = c->cell.column;
  block->formulaLength = 0;
  block->text[0] = 0;
  switch (c->opcode) {
    case WK3_LABEL: {
      if (c->length < WK3_LABEL_TEXT) ssThrow(ERR_DAMAGED);
      uint8_t prefix = c->body[WK3_ADDRESS];
      if (prefix != PREFIX_KEEP) block->alignment = lotLabelAlignment(prefix);
      setText(block, c->body + WK3_LABEL_TEXT, c->length - WK3_LABEL_TEXT);
      return CELL_LABEL;
    }
    case WK3_NUMBER:
      if (c->length < WK3_FORMULA_CODE) ssThrow(ERR_DAMAGED);
      block->alignment = SS_ALIGN_DEFAULT;
      block->value = wk3ExtendedToDouble(c->body + WK3_ADDRESS);
      return CELL_NUMBER;
    case WK3_SMALL_NUMBER:
      if (c->length < WK3_ADDRESS + 2) ssThrow(ERR_DAMAGED);
      block->alignment = SS_ALIGN_DEFAULT;
      block->value = wk3SmallNumber(le16(c->body + WK3_ADDRESS));
      return CELL_NUMBER;
    default: {  // WK3_FORMULA
      if (c->length < WK3_FORMULA_CODE) ssThrow(ERR_DAMAGED);
      block->alignment = SS_ALIGN_DEFAULT;
      const uint8_t* value = c->body + WK3_ADDRESS;
      int kind = CELL_FORMULA;
      if (le16(value + 8) == MARKER_EXPONENT) {
        block->value = ssDoubleFromBits(value[7] == MARKER_STRING              ? SS_ERROR_VALUE
                                        : value[7] == MARKER_NEGATIVE_INFINITY ? SS_NEG_INFINITY
                                                                               : SS_POS_INFINITY);
        // Lotus marks a string result with other bytes too: a FORMULA
        // STRING right behind any such value is its string.
        if (value[7] != MARKER_NEGATIVE_INFINITY) {
          c->pendingString = 1;
          kind = CELL_NONE;
        }
      } else {
        block->value = wk3ExtendedToDouble(value);
      }
      // Without words the cell goes as its result (wk3ReadNext).
      if (!wk3FormulaIn(c, block)) block->formulaLength = 0;
      return kind;
    }
  }
}

bool isCell(uint16_t opcode) { return opcode >= WK3_LABEL && opcode <= WK3_FORMULA_STRING; }

}  // namespace

int wk3ReadByte(void* context) {
  auto* c = static_cast<Lotw3Context*>(context);
  if (c->companionState == WK3_COMPANION_READING) return c->companionInput.next(c->companion);
  return c->input.next(c->file);
}

int32_t wk3StackedRow(const Lotw3Context* c, int sheet, int row) {
  int32_t stacked =
      row +
      (sheet > 0 ? static_cast<int32_t>(std::min<uint32_t>(c->tables->rowTotals[sheet - 1], WK3_STACKED_ROWS)) : 0);
  return stacked < WK3_STACKED_ROWS ? stacked : -1;
}

int16_t wk3ReadBegin(Lotw3Context* c, CellBlock* block) {
  // The open's result was left for the first read.
  errThrowFileError(c->file, ssCatchPoint());
  delete c->tables;
  c->tables = new Wk3Tables();
  wk3ReadCompanion(c);
  int32_t size = fileSize(c->file);
  c->fileSize = size > 0 ? static_cast<uint32_t>(size) : 0;
  block->rows = block->columns = 0;
  block->colMask = WK3_COLUMN_MASK;
  block->rowMask = WK3_ROW_MASK;
  ssAddSourceFont(block, 0, WK3_SOURCE_FONT);
  c->input.seek(c->file, 0);
  for (readRecord(c); c->opcode != WK3_EOF; readRecord(c)) {
    switch (c->opcode) {
      case WK3_PASSWORD: lotSendPasswordRefusal(); return ERR_FILE_LOCKED;
      case WK3_BOF: block->columns = WK3_COLUMNS - 1; break;
      case WK3_COLUMN_WIDTHS: columnWidths(c, block); break;
      case WK3_NAMED_RANGE: namedRange(c); break;
      case WK3_FORMAT_RUNS: wk3KeepFormatRuns(c); break;
      case WK3_STYLE: wk3KeepStyle(c, block); break;
      case WK3_SHEET_ROWS: sheetRows(c); break;
      default: break;
    }
  }
  for (int i = 0; i < WK3_COLUMNS - 1; ++i)
    if (block->colWidths[i] == 0) block->colWidths[i] = WK3_COLUMN_WIDTH;
  // Running totals, in 32 bits: many full sheets pass 65,535 rows.
  uint32_t* totals = c->tables->rowTotals;
  for (int s = 1; s < WK3_SHEETS; ++s) totals[s] += totals[s - 1];
  block->rows = static_cast<int16_t>(std::min<uint32_t>(totals[WK3_SHEETS - 1], WK3_STACKED_ROWS - 1));
  if (totals[WK3_SHEETS - 1] > WK3_ROWS) block->rowMask = WK3_STACKED_ROWS - 1;
  c->input.seek(c->file, 0);
  readRecord(c);
  return 0;
}

int16_t wk3ReadNext(Lotw3Context* c, CellBlock* block) {
  block->kind = CELL_NONE;
  c->pendingString = 0;
  for (;;) {
    if (c->opcode == WK3_EOF) {
      // A string-valued formula without its string is delivered as it stands.
      if (c->pendingString) return lotDeliverCell(block, CELL_FORMULA);
      return CELL_NONE;
    }
    if (c->opcode == WK3_PASSWORD) {
      lotSendPasswordRefusal();
      return ERR_FILE_LOCKED;
    }
    if (c->pendingString && isCell(c->opcode) && c->opcode != WK3_FORMULA_STRING) {
      c->pendingString = 0;
      return lotDeliverCell(block, CELL_FORMULA);
    }
    int kind = isCell(c->opcode) ? cellOf(c, block) : CELL_NONE;
    readRecord(c);
    if (kind != CELL_NONE) return lotDeliverCell(block, kind);
  }
}
