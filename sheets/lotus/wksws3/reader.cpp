// The reader side: READ_BEGIN takes the sheet-wide records up to the first
// cell, with the fonts and cell styles; each READ_NEXT delivers one cell
// with the properties of the style it names. The record after the cell
// delivered is always read ahead, so the next call finds it in the context.
#include <algorithm>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/module.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/sheet_records.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

constexpr int16_t ACTIVE_PANE_SPLIT = 3;
constexpr int16_t FONT_SIZE_UNIT = 10;  // twips per unit of the font record
// The tables keep at most what a block can grow to; later entries are
// passed over, and cells naming them get the defaults.
constexpr int MAX_FONTS = MEM_MAX_APPENDED / sizeof(WwssFont);
constexpr int MAX_STYLES = MEM_MAX_APPENDED / sizeof(WwssStyle);
constexpr int ROW_HEIGHT_ENTRY = 4;
constexpr int MAX_ROW_HEIGHTS = MEM_MAX_APPENDED / ROW_HEIGHT_ENTRY;

// The font record: flags, the name (without a NUL of its own), the family,
// the size.
constexpr int FONT_NAME_AT = 2;
constexpr int FONT_SIZE_AT = 36;
constexpr int FONT_RECORD = 38;
constexpr uint16_t FONT_COLOR_SHIFT = 4;
constexpr uint16_t FONT_COLOR_MASK = 0x0F;
struct AttributeBit {
  uint16_t works;
  uint16_t block;
};
constexpr AttributeBit ATTRIBUTES[] = {
    {0x01, SS_STYLE_BOLD}, {0x02, SS_STYLE_ITALIC}, {0x04, SS_STYLE_UNDERLINE}, {0x08, SS_STYLE_STRIKEOUT}};

// The style record: word A (format, sub-code, protection, alignment), word
// B (four border nibbles), the font number.
constexpr int STYLE_RECORD = 6;
constexpr int SUB_CODE_SHIFT = 5;
constexpr uint16_t SUB_CODE_MASK = 0x0F;
constexpr uint16_t UNPROTECTED_BIT = 0x0200;
constexpr int ALIGN_SHIFT = 10;
constexpr uint16_t ALIGN_MASK = 0x07;
constexpr int NIBBLE = 4;

ByteCursor bodyOf(const WwssContext* c) { return ByteCursor(c->body, c->length); }

// The first n bytes of the body, zeros past its length: a short record
// reads as one with its missing fields 0.
template <size_t N>
void fixedBody(const WwssContext* c, uint8_t (&out)[N]) {
  std::memset(out, 0, N);
  std::memcpy(out, c->body, std::min<size_t>(c->length, N));
}

constexpr LotusSheetSize SHEET = {WWSS_COLUMNS, WWSS_ROWS, WWSS_COLUMN_WIDTH, WWSS_NAME};

bool cellRecord(uint16_t opcode) { return lotIsCellRecord(opcode) || opcode == WWSS_RK_NUMBER; }

// WINDOW1 of a split sheet: the first row and column shown, and the split.
void window(const WwssContext* c, CellBlock* block) {
  if (!c->paneFlag) return;
  uint8_t b[16];
  fixedBody(c, b);
  block->splitColumn = static_cast<int16_t>(le16(b + 8) + 1 - le16(b + 12));
  block->splitRow = static_cast<int16_t>(le16(b + 10));
  block->leftColumn = static_cast<int16_t>(le16(b + 12));
  block->topRow = static_cast<int16_t>(le16(b + 14));
  block->activePane = ACTIVE_PANE_SPLIT;
}

void secondWindow(const WwssContext* c, CellBlock* block) {
  if (!c->paneFlag) return;
  uint8_t b[12];
  fixedBody(c, b);
  // Our writer's second window counts one row more than the first: no
  // split comes out above the sheet.
  block->splitRow = static_cast<int16_t>(std::max(0, block->splitRow - le16(b + 10)));
}

// A page break (the record's word + 1) onto one of the block's lists; a
// list that cannot grow keeps what it has.
void pageBreak(const WwssContext* c, SizedHandle* list, int16_t* count) {
  if (c->length < 2 || *count == INT16_MAX) return;
  uint8_t entry[2];
  putLe16(entry, static_cast<uint16_t>(le16(c->body) + 1));
  if (!*list && !(*list = memAlloc(0))) return;
  SizedHandle grown = memAppend(entry, *list, sizeof entry);
  if (!grown) return;
  *list = grown;
  ++*count;
}

void font(WwssContext* c, CellBlock* block) {
  if (wwssCount(c->fonts, sizeof(WwssFont)) >= MAX_FONTS) return;
  uint8_t b[FONT_RECORD];
  fixedBody(c, b);
  WwssFont f{};
  f.number = c->nextFont++;
  uint16_t flags = le16(b);
  for (const AttributeBit& a : ATTRIBUTES)
    if (flags & a.works) f.attributes |= a.block;
  f.color = (flags >> FONT_COLOR_SHIFT) & FONT_COLOR_MASK;
  f.size = static_cast<int16_t>(le16(b + FONT_SIZE_AT) * FONT_SIZE_UNIT);
  std::memcpy(f.name, b + FONT_NAME_AT, WWSS_FONT_NAME);
  wwssAppend(&c->fonts, &f, sizeof f);
  char name[WWSS_FONT_NAME + 1] = {};
  std::memcpy(name, f.name, WWSS_FONT_NAME);
  ssAddSourceFont(block, f.number, name);
}

void cellStyle(WwssContext* c) {
  if (wwssCount(c->styles, sizeof(WwssStyle)) >= MAX_STYLES) return;
  uint8_t b[STYLE_RECORD];
  fixedBody(c, b);
  uint16_t a = le16(b), borders = le16(b + 2);
  WwssStyle s{};
  s.format = static_cast<uint16_t>(wwssFormatCode(a));
  s.decimals = (a >> SUB_CODE_SHIFT) & SUB_CODE_MASK;
  s.unprotected = (a & UNPROTECTED_BIT) ? 1 : 0;
  s.alignment = static_cast<uint8_t>(wwssAlignmentFromWorks((a >> ALIGN_SHIFT) & ALIGN_MASK));
  auto nibble = [&](int n) { return wwssBorderFromWorks((borders >> (n * NIBBLE)) & 0x0F); };
  s.borderLeft = nibble(0), s.borderTop = nibble(1), s.borderRight = nibble(2), s.borderBottom = nibble(3);
  s.font = static_cast<int16_t>(le16(b + 4));
  wwssAppend(&c->styles, &s, sizeof s);
}

void rowHeight(WwssContext* c) {
  if (wwssCount(c->rowHeights, ROW_HEIGHT_ENTRY) >= MAX_ROW_HEIGHTS) return;
  uint8_t b[ROW_HEIGHT_ENTRY];
  fixedBody(c, b);
  wwssAppend(&c->rowHeights, b, sizeof b);
}

// Entry n of a table, false when it has none.
template <class Entry>
bool entryOf(SizedHandle table, int n, Entry* out) {
  if (n < 0 || n >= wwssCount(table, sizeof(Entry))) return false;
  MemLock lock(table);
  if (!lock) return false;
  std::memcpy(out, lock.as<const uint8_t>() + n * sizeof(Entry), sizeof(Entry));
  return true;
}

// The style's values and its font's into the block. A style or font that
// no record defined gives the sheet's defaults: protected General, the
// source font 0.
void applyCellStyle(const WwssContext* c, CellBlock* block, uint16_t number) {
  WwssStyle s{};
  if (!entryOf(c->styles, number, &s)) s.format = SS_FORMAT_GENERAL;
  block->format = static_cast<int16_t>(s.format);
  block->decimals = static_cast<int16_t>(s.decimals);
  block->alignment = s.alignment;
  block->locked = s.unprotected ? 0 : 1;
  block->borderTop = s.borderTop, block->borderLeft = s.borderLeft;
  block->borderBottom = s.borderBottom, block->borderRight = s.borderRight;
  WwssFont f{};
  if (!entryOf(c->fonts, s.font, &f)) f.size = LOT_SOURCE_FONT_SIZE;
  block->style = static_cast<int16_t>(f.attributes);
  block->font = f.number;
  block->fontSize = f.size;
  block->color = WWSS_COLOR_TABLE[f.color & FONT_COLOR_MASK];
}

// A cell's look is its cell style's; its texts pass as they are.
constexpr LotusCellValues VALUES = {
    .labelPrefix = false,
    .numbersAlignDefault = false,
    .blankClearsInteger = true,
    .rkNumber = WWSS_RK_NUMBER,
    .textResult = lotIsErrorValue,
    .translate = nullptr,
    .formulaIn = [](void* c, CellBlock* block) { return wwssFormulaIn(static_cast<WwssContext*>(c), block); },
};

int cellOf(void* context, CellBlock* block) {
  auto* c = static_cast<WwssContext*>(context);
  ByteCursor r = bodyOf(c);
  uint16_t column = r.u16le(), row = r.u16le(), style = r.u16le();
  if (!r.ok()) ssThrow(ERR_DAMAGED);
  if (!lotPlaceCell(SHEET, c->opcode, column, row, block)) return LOT_CELL_OUTSIDE;
  applyCellStyle(c, block, style);
  return lotCellContent(VALUES, c, c->opcode, r, block);
}

constexpr LotusCellRecords CELLS = {
    .isCell = cellRecord,
    .columnAt = WWSS_CELL_COLUMN,
    .rowAt = WWSS_CELL_ROW,
    .head = WWSS_CELL_HEAD,
    .cellOf = cellOf,
    .afterCell = nullptr,
    // Cell styles may come between the cells.
    .other =
        [](void* x) {
          auto* c = static_cast<WwssContext*>(x);
          if (c->opcode == WWSS_CELL_STYLE) cellStyle(c);
        },
    .readRecord = [](void* c) { return wwssReadRecord(static_cast<WwssContext*>(c)); },
};

// The sheet-wide records of Works for Windows 3.0 beyond the family's.
void sheetRecord(WwssContext* c, CellBlock* block) {
  switch (c->opcode) {
    case WWSS_PANE_FLAG: c->paneFlag = bodyOf(c).peekU8(0) != 0; break;
    case LOT_WINDOW1: window(c, block); break;
    case WORKS_VERSION: c->mode = WWSS_MODE_WORKS; break;
    case WWSS_SECOND_WINDOW: secondWindow(c, block); break;
    case WWSS_COLUMN_BREAK: pageBreak(c, &block->colBreaks, &block->colBreakCount); break;
    case WWSS_ROW_BREAK: pageBreak(c, &block->rowBreaks, &block->rowBreakCount); break;
    case WWSS_SHEET_FLAG:
      if (bodyOf(c).peekU8(0) != 0) block->printOptions |= SS_PRINT_GRIDLINES;
      break;
    case WWSS_FONT: font(c, block); break;
    case WWSS_CELL_STYLE: cellStyle(c); break;
    case WWSS_ROW_HEIGHT: rowHeight(c); break;
    default: break;
  }
}

}  // namespace

uint16_t wwssReadRecord(WwssContext* c) { return lotReadContextRecord(WWSS_HOOKS, c); }

int16_t wwssReadBegin(WwssContext* c, CellBlock* block) {
  c->fileSize = lotSourceSize(c->file);
  c->nextFont = 0;
  block->colMask = WWSS_COLUMN_MASK;
  block->rowMask = WWSS_ROW_MASK;
  return lotReadSheetHead(lotCellStream(CELLS, c), c, block, SHEET, sheetRecord);
}

int16_t wwssReadNext(WwssContext* c, CellBlock* block) { return lotReadNextCell(lotCellStream(CELLS, c), c, block); }
