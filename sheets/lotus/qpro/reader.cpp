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
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/sheet_records.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/qpro/attributes.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr int LABEL_PREFIX = LOT_CELL_HEAD;
constexpr int LABEL_LENGTH = LOT_CELL_HEAD + 1;
constexpr int LABEL_TEXT = LOT_CELL_HEAD + 2;
constexpr int ATTRIBUTE_WORD = LOT_CELL_HEAD;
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

ByteCursor bodyOf(const QproContext* c) { return ByteCursor(c->body, c->length); }

// The body from an offset on; nothing when it is shorter.
ByteCursor from(const ByteCursor& body, size_t at) {
  return at <= body.size() ? body.window(at, body.size() - at) : ByteCursor();
}

// A formula's text result, at +5 of its STRING record: NUL-ended, or as
// Quattro Pro writes it, a length byte that counts every byte after it,
// with no NUL among them.
ByteCursor resultText(const ByteCursor& text) {
  ByteCursor rest = from(text, 1);
  bool counted = text.size() > 0 && text.peekU8(0) == rest.size() && !std::memchr(rest.here(), 0, rest.size());
  return counted ? rest : text;
}

void sheetRange(QproContext* c, CellBlock* block) {
  ByteCursor r = bodyOf(c);
  r.seek(LOT_RANGE_LAST_COLUMN);
  uint16_t lastColumn = r.u16le(), lastRow = r.u16le();
  if (!r.ok()) ssThrow(ERR_DAMAGED);
  // A sheet holds 256 columns of 8,192 rows, whatever the record says.
  block->columns = static_cast<int16_t>(std::min<int>(lastColumn + 1, QPRO_COLUMNS));
  block->rows = static_cast<int16_t>(std::min<int>(lastRow + 1, QPRO_ROWS));
  std::fill_n(block->colWidths, block->columns, QPRO_COLUMN_WIDTH);
  qproMakeRowIndex(c, block->rows);
}

void window(QproContext* c, CellBlock* block) {
  ByteCursor r = bodyOf(c);
  r.seek(LOT_WINDOW1_FORMAT);
  int8_t format = r.s8();
  if (!r.ok()) return;
  c->defaultFormat = format;
  r.seek(LOT_WINDOW1_WIDTH);
  uint16_t width = r.u16le();
  if (!r.ok()) return;
  if (width > QPRO_COLUMN_WIDTH)
    std::fill_n(block->colWidths, block->columns, static_cast<int16_t>(std::min<int>(width, INT16_MAX)));
}

void columnWidth(const QproContext* c, CellBlock* block) {
  ByteCursor r = bodyOf(c);
  r.seek(LOT_COLW1_COLUMN);
  uint16_t column = r.u16le();
  r.seek(LOT_COLW1_WIDTH);
  uint8_t width = r.u8();
  if (r.ok() && column < QPRO_COLUMNS && width > block->colWidths[column]) block->colWidths[column] = width;
}

// The text of a NUL-ended run, at most most bytes of it, as the block's
// text.
void setText(QproContext* c, CellBlock* block, ByteCursor text, size_t most) {
  size_t room = std::min(text.remaining(), most);
  const void* nul = std::memchr(text.here(), 0, room);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text.here()) : room;
  ssSetCellText(block, reinterpret_cast<const char*>(text.here()), n);
  qproTranslateText(block->text + 1, block->text[0], c->charset);
}

// The block's FormatCode from a Quattro format byte: the family's, but for
// type 5, which holds Quattro's dates and times.
void formatCode(CellBlock* block, uint8_t format) {
  lotFormatCode(block, format);
  if (((format >> LOT_FORMAT_TYPE_SHIFT) & LOT_FORMAT_TYPE_MASK) != FORMAT_DATES) return;
  constexpr int16_t DATES[10] = {SS_FORMAT_GENERAL, SS_FORMAT_DATE_D1, SS_FORMAT_DATE_D2, SS_FORMAT_DATE_D3,
                                 SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D5, SS_FORMAT_TIME_D6, SS_FORMAT_TIME_D7,
                                 SS_FORMAT_TIME_D8, SS_FORMAT_TIME_D9};
  int low = format & LOT_FORMAT_LOW_MASK;
  block->decimals = 0;
  // Numbers 0 and above 9 name no date format.
  block->format = low < 10 ? DATES[low] : int16_t{SS_FORMAT_GENERAL};
}

// The place of a cell record: its column is a byte, the row a word.
struct Place {
  uint8_t column;
  uint16_t row;
};
Place placeOf(const QproContext* c) {
  ByteCursor head = bodyOf(c);
  head.seek(LOT_CELL_COLUMN);
  uint8_t column = head.u8();
  head.seek(LOT_CELL_ROW);
  return {column, head.u16le()};
}

// The record in the context into the block: its kind, 0 when it delivers
// nothing by itself (a formula whose text follows it). READ_BEGIN let in
// no record shorter than its kind's head and value. A STRING that
// completes the formula before it keeps the look the formula's attribute
// word gave the cell: the word was applied, and its slot emptied, then.
int16_t cellOf(QproContext* c, CellBlock* block, bool completesFormula) {
  Place place = placeOf(c);
  block->column = place.column;
  block->row = static_cast<int16_t>(place.row);
  ByteCursor body = bodyOf(c);
  uint8_t format = lotResolveFormat(body.peekU8(LOT_CELL_FORMAT), static_cast<uint8_t>(c->defaultFormat));
  ByteCursor value = from(body, LOT_CELL_HEAD);
  int16_t kind = CELL_NONE;
  if (c->opcode != LOT_STRING) {
    block->text[0] = 0;
    block->formulaLength = 0;
  }
  switch (c->opcode) {
    case LOT_BLANK: kind = CELL_BLANK; break;
    case LOT_INTEGER:
      block->integer = value.s16le();
      kind = CELL_INTEGER;
      break;
    case LOT_NUMBER:
      block->value = ssDoubleFromBits(value.u64le());
      kind = CELL_NUMBER;
      break;
    case LOT_LABEL: {
      block->alignment = lotLabelAlignment(body.peekU8(LABEL_PREFIX));
      setText(c, block, from(body, LABEL_TEXT), body.peekU8(LABEL_LENGTH));
      kind = CELL_LABEL;
      break;
    }
    case LOT_FORMULA: {
      bool textResult = value.has(8) && lotIsErrorValue(value.here());
      block->value = ssDoubleFromBits(value.u64le());
      // Without words the cell goes as its result (qproReadNext).
      if (!qproFormulaIn(c, block)) block->formulaLength = 0;
      if (textResult) {
        block->value = ssDoubleFromBits(SS_ERROR_VALUE);
      } else {
        kind = CELL_FORMULA;
      }
      break;
    }
    case LOT_STRING:
      setText(c, block, resultText(value), SS_PSTR_MAX);
      kind = CELL_FORMULA_TEXT;
      break;
    case QPRO_CELL_ATTRIBUTE: {
      uint16_t word = value.u16le();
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
  if (c->opcode != QPRO_CELL_ATTRIBUTE && !completesFormula) qproApplyAttribute(c, block);
  formatCode(block, format);
  return kind;
}

bool sameCell(const QproContext* c, const CellBlock* block) {
  Place place = placeOf(c);
  return place.column == block->column && place.row == static_cast<uint16_t>(block->row);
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
  qproMakeCellFile(c);
  lotSetSourceFont(block);
  for (;;) {
    lotReadContextRecord(QPRO_HOOKS, c);
    uint16_t opcode = c->opcode;
    if (opcode == LOT_EOF) break;
    if (isIndexedCell(opcode)) {
      if (c->length < cellMinimum(opcode)) ssThrow(ERR_DAMAGED);
      if (opcode == QPRO_CELL_ATTRIBUTE) qproStoreAttribute(c, block);
      qproIndexCell(c);
      continue;
    }
    ByteCursor body = bodyOf(c);
    switch (opcode) {
      case LOT_BOF: {
        block->colMask = QPRO_COLUMN_MASK;
        uint16_t version = body.u16le();
        if (body.ok() && (version == LOT_VERSION_QPRO || version == LOT_VERSION_QPRO_EARLY))
          block->rowMask = QPRO_ROW_MASK;
        break;
      }
      case LOT_RANGE: sheetRange(c, block); break;
      case LOT_WINDOW1:
      case LOT_WINDOW2: window(c, block); break;
      case LOT_COLW1:
      case LOT_COLW2: columnWidth(c, block); break;
      // The prefix of labels typed without one: the alignment of the cells
      // that name none.
      case LOT_LABEL_FORMAT:
        if (body.has(1)) block->alignment = lotLabelAlignment(body.u8());
        break;
      case LOT_PASSWORD: lotSendPasswordRefusal(); return ERR_FILE_LOCKED;
      case QPRO_CELL_EXTENTS:
      case QPRO_ATTRIBUTE_EXTENTS: qproReadExtents(c, block); break;
      case QPRO_FONTS: qproReadFonts(c, block); break;
      case QPRO_DEFAULT_STYLE:
        if (body.has(1)) qproReadStyle(c, block, 0, body.u8() & QPRO_ATTR_STYLE_MASK);
        break;
      case QPRO_STYLES:
        for (int at = 0; body.has(QPRO_STYLE_ENTRY); at += QPRO_STYLE_ENTRY)
          qproReadStyle(c, block, at, body.sub(QPRO_STYLE_ENTRY).u16le());
        break;
      default: break;
    }
  }
  qproEndCellFile(c);
  return 0;
}

int16_t qproReadNext(QproContext* c, CellBlock* block) {
  if (!c->started) c->haveRecord = qproNextIndexedRecord(c);
  block->kind = CELL_NONE;
  int16_t kind = CELL_NONE;
  bool completing = false;
  while (kind == CELL_NONE) {
    if (!c->haveRecord) return CELL_NONE;
    bool formula = c->opcode == LOT_FORMULA;
    kind = cellOf(c, block, completing);
    c->haveRecord = qproNextIndexedRecord(c);
    // A formula's text in the STRING after it completes the same cell.
    completing = formula && c->haveRecord && c->opcode == LOT_STRING && sameCell(c, block);
    if (completing) kind = CELL_NONE;
  }
  return lotDeliverCell(block, kind);
}
