// The reader side: READ_BEGIN reads the whole file once, takes the
// sheet-wide records into the CellBlock and indexes every cell record by
// row (cell_index.cpp); each READ_NEXT delivers the next cell, row after
// row, a STRING completing the formula before it.
#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/qpro/attributes.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr int WINDOW_DEFAULT_FORMAT = 4;
constexpr int WINDOW_DEFAULT_WIDTH = 6;
constexpr int RANGE_LAST_COLUMN = 4;
constexpr int RANGE_LAST_ROW = 6;
constexpr int COLW_WIDTH = 2;
constexpr int LABEL_PREFIX = LOT_CELL_HEAD;
constexpr int LABEL_LENGTH = LOT_CELL_HEAD + 1;
constexpr int LABEL_TEXT = LOT_CELL_HEAD + 2;
constexpr int ATTRIBUTE_WORD = LOT_CELL_HEAD;
constexpr int STYLE_ENTRY = 12;  // a 216 entry: index word and the style fields
constexpr uint16_t FORMAT_DATES = 5;
constexpr uint8_t FIRST_TRANSLATED = 0x80;

// The least body each cell record needs: the head and its value.
uint16_t cellMinimum(uint16_t opcode) {
  switch (opcode) {
    case LOT_INTEGER: return LOT_CELL_HEAD + 2;
    case LOT_NUMBER: return LOT_CELL_DOUBLE_END;
    case LOT_LABEL: return LABEL_TEXT;
    case LOT_FORMULA: return QPRO_FORMULA_CODE;
    case QPRO_CELL_ATTRIBUTE: return ATTRIBUTE_WORD + 2;
    default: return LOT_CELL_HEAD;  // BLANK, STRING
  }
}

bool isIndexedCell(uint16_t opcode) { return opcode == QPRO_CELL_ATTRIBUTE || lotIsCellRecord(opcode); }

void sheetRange(QproContext* c, CellBlock* block) {
  if (c->length < LOT_RANGE_LENGTH) ssThrow(ERR_DAMAGED);
  // A sheet holds 256 columns of 8,192 rows, whatever the record says.
  block->columns = static_cast<int16_t>(std::min<int>(le16(c->body + RANGE_LAST_COLUMN) + 1, QPRO_COLUMNS));
  block->rows = static_cast<int16_t>(std::min<int>(le16(c->body + RANGE_LAST_ROW) + 1, QPRO_ROWS));
  std::fill_n(block->colWidths, block->columns, QPRO_COLUMN_WIDTH);
  qproMakeRowIndex(c, block->rows);
}

void window(QproContext* c, CellBlock* block) {
  if (c->length <= WINDOW_DEFAULT_FORMAT) return;
  c->defaultFormat = static_cast<int8_t>(c->body[WINDOW_DEFAULT_FORMAT]);
  if (c->length < WINDOW_DEFAULT_WIDTH + 2) return;
  int width = std::min<int>(le16(c->body + WINDOW_DEFAULT_WIDTH), INT16_MAX);
  if (width > QPRO_COLUMN_WIDTH) std::fill_n(block->colWidths, block->columns, static_cast<int16_t>(width));
}

void columnWidth(const QproContext* c, CellBlock* block) {
  if (c->length <= COLW_WIDTH) return;
  uint16_t column = le16(c->body);
  uint8_t width = c->body[COLW_WIDTH];
  if (column < QPRO_COLUMNS && width > block->colWidths[column]) block->colWidths[column] = width;
}

// The text of a NUL-ended run within the record, as the block's text.
void setText(QproContext* c, CellBlock* block, int at, size_t most) {
  size_t room = c->length > at ? std::min<size_t>(c->length - at, most) : 0;
  const uint8_t* text = c->body + at;
  const void* nul = std::memchr(text, 0, room);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : room;
  ssSetCellText(block, reinterpret_cast<const char*>(text), n);
  qproTranslateText(block->text + 1, block->text[0], c->charset);
}

// The block's FormatCode from a Quattro format byte: types 0 to 4 and 6
// carry decimals, 5 the dates and times, 7 the special formats.
void formatCode(CellBlock* block, uint8_t format) {
  int type = (format >> LOT_FORMAT_TYPE_SHIFT) & LOT_FORMAT_TYPE_MASK;
  int low = format & LOT_FORMAT_LOW_MASK;
  block->locked = (format & LOT_FORMAT_PROTECTED) ? 1 : 0;
  if (type == FORMAT_DATES) {
    constexpr int16_t DATES[10] = {SS_FORMAT_GENERAL, SS_FORMAT_DATE_D1, SS_FORMAT_DATE_D2, SS_FORMAT_DATE_D3,
                                   SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D5, SS_FORMAT_TIME_D6, SS_FORMAT_TIME_D7,
                                   SS_FORMAT_TIME_D8, SS_FORMAT_TIME_D9};
    block->decimals = 0;
    // Numbers 0 and above 9 name no date format.
    block->format = low < 10 ? DATES[low] : int16_t{SS_FORMAT_GENERAL};
  } else if (type == 7) {
    block->decimals = 0;
    block->format = static_cast<int16_t>(SS_FORMAT_PLUS_MINUS + low);
  } else {
    block->decimals = static_cast<int16_t>(low);
    block->format = static_cast<int16_t>(type == 6 ? 7 : type + 1);
  }
}

// The record in the context into the block: its kind, 0 when it delivers
// nothing by itself (a formula whose text follows it).
int16_t cellOf(QproContext* c, CellBlock* block) {
  block->column = c->body[LOT_CELL_COLUMN];
  block->row = static_cast<int16_t>(le16(c->body + LOT_CELL_ROW));
  uint8_t format = lotResolveFormat(c->body[LOT_CELL_FORMAT], static_cast<uint8_t>(c->defaultFormat));
  int16_t kind = CELL_NONE;
  if (c->opcode != LOT_STRING) {
    block->text[0] = 0;
    block->formulaLength = 0;
  }
  switch (c->opcode) {
    case LOT_BLANK: kind = CELL_BLANK; break;
    case LOT_INTEGER:
      block->integer = static_cast<int16_t>(le16(c->body + LOT_CELL_HEAD));
      kind = CELL_INTEGER;
      break;
    case LOT_NUMBER:
      block->value = ssDoubleFromBits(le64(c->body + LOT_CELL_HEAD));
      kind = CELL_NUMBER;
      break;
    case LOT_LABEL:
      block->alignment = lotLabelAlignment(c->body[LABEL_PREFIX]);
      setText(c, block, LABEL_TEXT, c->body[LABEL_LENGTH]);
      kind = CELL_LABEL;
      break;
    case LOT_FORMULA:
      block->value = ssDoubleFromBits(le64(c->body + LOT_CELL_HEAD));
      qproFormulaIn(c, block);
      if (lotIsErrorValue(c->body + LOT_CELL_HEAD)) {
        block->value = ssDoubleFromBits(SS_ERROR_VALUE);
      } else {
        kind = CELL_FORMULA;
      }
      break;
    case LOT_STRING:
      setText(c, block, LOT_CELL_HEAD, SS_PSTR_MAX);
      kind = CELL_FORMULA_TEXT;
      break;
    case QPRO_CELL_ATTRIBUTE: {
      uint16_t word = le16(c->body + ATTRIBUTE_WORD);
      block->borderTop = qproBorderKind(word);
      block->borderLeft = qproBorderKind(word >> QPRO_ATTR_LEFT_SHIFT);
      // The rest of the cell's look is the sheet's default.
      block->shading = 0;
      block->alignment = SS_ALIGN_DEFAULT;
      qproPlainLook(block);
      kind = CELL_BLANK;
      break;
    }
    default: return CELL_NONE;
  }
  if (c->opcode != QPRO_CELL_ATTRIBUTE) qproApplyAttribute(c, block);
  formatCode(block, format);
  return kind;
}

bool sameCell(const QproContext* c, const CellBlock* block) {
  return c->body[LOT_CELL_COLUMN] == block->column && le16(c->body + LOT_CELL_ROW) == static_cast<uint16_t>(block->row);
}

}  // namespace

int qproReadByte(void* context) {
  auto* c = static_cast<QproContext*>(context);
  return c->input.next(c->file);
}

void qproTranslateText(uint8_t* text, size_t length, int16_t charset) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= FIRST_TRANSLATED) text[i] = static_cast<uint8_t>(chrTranslate(text[i], charset));
}

int16_t qproReadBegin(QproContext* c, CellBlock* block) {
  // The open's result was left for the first read: a source that did not
  // open fails here with the open's code.
  errThrowFileError(c->file, ssCatchPoint());
  c->charset = CHRSET_PC437_TO_ANSI;
  c->mode = 0;
  // A sheet without a default of its own: cells asking for it are General.
  c->defaultFormat = LOT_FORMAT_DEFAULT;
  std::fill_n(c->blockOfColumn, QPRO_COLUMNS, int16_t{-1});
  block->colMask = QPRO_COLUMN_MASK;
  c->cellFile = lotNewTempFile();
  lotSetSourceFont(block);
  for (;;) {
    lotReadRecord(QPRO_HOOKS, c, qproRecord(c));
    uint16_t opcode = c->opcode;
    if (opcode == LOT_EOF) break;
    if (isIndexedCell(opcode)) {
      if (c->length < cellMinimum(opcode)) ssThrow(ERR_DAMAGED);
      if (opcode == QPRO_CELL_ATTRIBUTE) qproStoreAttribute(c, block);
      qproIndexCell(c);
      continue;
    }
    switch (opcode) {
      case LOT_BOF:
        block->colMask = QPRO_COLUMN_MASK;
        if (c->length >= LOT_BOF_LENGTH) {
          uint16_t version = le16(c->body);
          if (version == LOT_VERSION_QPRO || version == LOT_VERSION_QPRO_EARLY) block->rowMask = QPRO_ROW_MASK;
        }
        break;
      case LOT_RANGE: sheetRange(c, block); break;
      case LOT_WINDOW1:
      case LOT_WINDOW2: window(c, block); break;
      case LOT_COLW1:
      case LOT_COLW2: columnWidth(c, block); break;
      // The prefix of labels typed without one: the alignment of the cells
      // that name none.
      case LOT_LABEL_FORMAT:
        if (c->length >= 1) block->alignment = lotLabelAlignment(c->body[0]);
        break;
      case LOT_PASSWORD: lotSendPasswordRefusal(); return ERR_FILE_LOCKED;
      case QPRO_CELL_EXTENTS:
      case QPRO_ATTRIBUTE_EXTENTS: qproReadExtents(c, block); break;
      case QPRO_FONTS: qproReadFonts(c, block); break;
      case QPRO_DEFAULT_STYLE:
        if (c->length >= 1) qproReadStyle(c, block, 0, c->body[0] & 0x7F);
        break;
      case QPRO_STYLES:
        for (int at = 0; at + STYLE_ENTRY <= c->length; at += STYLE_ENTRY)
          qproReadStyle(c, block, at, le16(c->body + at));
        break;
      default: break;
    }
  }
  c->cellOutput.flush(c->cellFile);
  return 0;
}

int16_t qproReadNext(QproContext* c, CellBlock* block) {
  if (!c->started) c->haveRecord = qproNextIndexedRecord(c);
  block->kind = CELL_NONE;
  int16_t kind = CELL_NONE;
  while (kind == CELL_NONE) {
    if (!c->haveRecord) return CELL_NONE;
    kind = cellOf(c, block);
    c->haveRecord = qproNextIndexedRecord(c);
    // A formula's text in the STRING after it completes the same cell.
    if (kind == CELL_FORMULA && c->haveRecord && c->opcode == LOT_STRING && sameCell(c, block)) kind = CELL_NONE;
  }
  return block->kind = kind;
}
