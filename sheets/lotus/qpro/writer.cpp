// The writer side: cells arrive row by row, and a WQ1 file keeps them column
// by column. WRITE_NEXT writes each cell record into the temporary cell file
// and notes its place in the cell directory; WRITE_END sorts the directory
// and copies the records into the destination in column order, between the
// sheet-wide records and the formatting records.
#include <algorithm>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/qpro/formula_tables.h"
#include "sheets/lotus/qpro/qpro.h"
#include "sheets/lotus/qpro/writer_tables.h"

namespace {

constexpr uint16_t BLANK_LENGTH = LOT_CELL_HEAD;
constexpr uint16_t INTEGER_LENGTH = LOT_CELL_HEAD + 2;
constexpr uint16_t NUMBER_LENGTH = LOT_CELL_DOUBLE_END;
constexpr int LABEL_PREFIX = LOT_CELL_HEAD;
constexpr int LABEL_LENGTH = LOT_CELL_HEAD + 1;
constexpr int LABEL_TEXT = LOT_CELL_HEAD + 2;
// What a label keeps (a longer one is marked 241), and a string result.
constexpr size_t LABEL_MOST = 240;
constexpr size_t LABEL_TOO_LONG = 241;
constexpr size_t STRING_MOST = 240;
constexpr uint8_t FORMAT_NONE = 0xFF;
constexpr uint8_t FORMAT_SPECIAL = LOT_FORMAT_PROTECTED | LOT_FORMAT_SPECIAL;
// BOF (its head and version word), then the RANGE's head.
constexpr uint32_t RANGE_BODY_OFFSET = 4 + LOT_BOF_LENGTH + 4;

// A WQ1 label has no prefix that repeats it.
uint8_t labelPrefix(int16_t alignment) {
  return alignment == SS_ALIGN_REPEAT ? lotLabelPrefix(SS_ALIGN_LEFT) : lotLabelPrefix(alignment);
}

// Embedded objects and kinds of no cell record are not written; a value
// outside a Quattro Pro sheet refuses the conversion.
bool writable(const CellBlock* block) {
  if (block->kind < CELL_BLANK || block->kind > CELL_INTEGER) return false;
  return ssWriterTakesCell(block, {QPRO_NAME, QPRO_COLUMNS, QPRO_ROWS});
}

// Notes the record about to be written in the cell directory, which holds
// no more than one memory block does.
void addCell(QproContext* c, const CellBlock* block) {
  if (c->cellCount >= QPRO_CELL_LIMIT)
    ssRefuseResult({QPRO_NAME, static_cast<int32_t>(QPRO_CELL_LIMIT), SS_LIMIT_CELLS});
  QproCellEntry e{static_cast<uint16_t>(block->column), static_cast<uint16_t>(block->row), c->output.written};
  qproAppendChecked(&e, &c->cellDirectory, sizeof e);
  ++c->cellCount;
}

void writeCell(QproContext* c, const CellBlock* block, uint16_t opcode, uint16_t length) {
  addCell(c, block);
  qproWriteRecord(c, opcode, length);
}

// A text into the body at an offset, translated: its length.
size_t putText(QproContext* c, int at, const CellBlock* block, size_t most) {
  size_t n = std::min<size_t>(block->text[0], most);
  std::memcpy(c->body + at, block->text + 1, n);
  qproTranslateText(c->body + at, n, c->charset);
  return n;
}

void switchOutput(QproContext* c, SizedHandle file) {
  c->output.flush(c->outputFile);
  c->outputFile = file;
}

// The RANGE's body: the counts of the columns and rows used.
void rangeBody(const QproContext* c, uint8_t* body) {
  putLe16(body, 0);
  putLe16(body + 2, 0);
  putLe16(body + 4, static_cast<uint16_t>(std::min<int>(c->columnsUsed, QPRO_COLUMN_MASK)));
  putLe16(body + 6, static_cast<uint16_t>(std::min<int>(c->rowsUsed, QPRO_ROWS)));
}

void writeColumnWidths(QproContext* c, const CellBlock* block) {
  for (int i = 0; i < c->columnsUsed && i < QPRO_COLUMNS; ++i) {
    if (block->colWidths[i] == QPRO_COLUMN_WIDTH) continue;
    putLe16(c->body, static_cast<uint16_t>(i));
    c->body[2] = static_cast<uint8_t>(block->colWidths[i] & 0xFF);
    qproWriteRecord(c, LOT_COLW1, LOT_COLW1_LENGTH);
  }
}

// The cell records, in the directory's order, out of the cell file.
void copyCells(QproContext* c) {
  MemLock lock(c->cellDirectory);
  const auto* entries = lock.as<QproCellEntry>();
  for (uint32_t i = 0; i < c->cellCount; ++i) {
    qproReadRecordAt(c, c->cellFile, entries[i].offset);
    lotWriteRecordHeader(QPRO_HOOKS, c, lotRecordOf(c));
  }
}

}  // namespace

void qproWriteByte(void* context, uint8_t byte) {
  auto* c = static_cast<QproContext*>(context);
  c->output.put(c->outputFile, byte);
}

void qproWriteRecord(QproContext* c, uint16_t opcode, uint16_t length) {
  lotWriteContextRecord(QPRO_HOOKS, c, opcode, length);
}

uint8_t qproFormatByte(const CellBlock* block) {
  int16_t f = block->format;
  if (f <= SS_FORMAT_NONE) return FORMAT_NONE;
  if (f <= 7)
    return static_cast<uint8_t>(LOT_FORMAT_PROTECTED | (f - 1) << LOT_FORMAT_TYPE_SHIFT |
                                (block->decimals & LOT_FORMAT_LOW_MASK));
  return static_cast<uint8_t>(FORMAT_SPECIAL | (f & 0xFF));
}

int16_t qproWriteBegin(QproContext* c, CellBlock* block) {
  c->outputFile = c->file;
  c->charset = CHRSET_ANSI_TO_PC437;
  c->opcodeMap = qproLoadTable(QPRO_TABLE_WORDS, QPRO_OPCODE_MAP_ID);
  if (!c->opcodeMap || memSize(c->opcodeMap) < QPRO_OPCODE_MAP_SIZE) return ERR_NO_MEMORY;
  c->fontCount = 0;
  qproAddDestFonts(block);
  c->columnsUsed = static_cast<int16_t>(std::clamp<int>(block->columns, 0, QPRO_COLUMNS));
  c->rowsUsed = static_cast<int16_t>(std::clamp<int>(block->rows, 0, QPRO_ROWS));
  putLe16(c->body, LOT_VERSION_QPRO);
  qproWriteRecord(c, LOT_BOF, LOT_BOF_LENGTH);
  rangeBody(c, c->body);
  qproWriteRecord(c, LOT_RANGE, LOT_RANGE_LENGTH);
  c->cellCount = c->attributeCount = 0;
  c->cellFile = lotNewTempFile();
  switchOutput(c, c->cellFile);
  c->output.written = 0;
  return 0;
}

int16_t qproWriteNext(QproContext* c, CellBlock* block) {
  if (!writable(block)) return 0;
  lotPutCellHead(c->body,
                 {qproFormatByte(block), static_cast<uint16_t>(block->column), static_cast<uint16_t>(block->row)});
  // The sheet's size counts the columns and rows up to this cell's.
  c->columnsUsed = std::max<int16_t>(c->columnsUsed, static_cast<int16_t>(block->column + 1));
  c->rowsUsed = std::max<int16_t>(c->rowsUsed, static_cast<int16_t>(block->row + 1));
  uint8_t* value = c->body + LOT_CELL_HEAD;
  switch (block->kind) {
    case CELL_BLANK: writeCell(c, block, LOT_BLANK, BLANK_LENGTH); break;
    case CELL_INTEGER:
      lotPutWord(static_cast<uint16_t>(block->integer), value);
      writeCell(c, block, LOT_INTEGER, INTEGER_LENGTH);
      break;
    case CELL_NUMBER:
      lotPutDouble(block->value, value);
      writeCell(c, block, LOT_NUMBER, NUMBER_LENGTH);
      break;
    case CELL_FORMULA:
    case CELL_FORMULA_TEXT: {
      lotPutDouble(block->value, value);
      uint16_t length = qproFormulaOut(c, block);
      writeCell(c, block, LOT_FORMULA, length);
      if (block->kind == CELL_FORMULA) break;
      size_t n = putText(c, LOT_CELL_HEAD, block, STRING_MOST);
      c->body[LOT_CELL_HEAD + n] = 0;
      writeCell(c, block, LOT_STRING, static_cast<uint16_t>(LOT_CELL_HEAD + n + 1));
      break;
    }
    default: {  // CELL_LABEL
      c->body[LABEL_PREFIX] = labelPrefix(block->alignment);
      size_t n = block->text[0] > LABEL_MOST ? LABEL_TOO_LONG : block->text[0];
      putText(c, LABEL_TEXT, block, n);
      c->body[LABEL_LENGTH] = static_cast<uint8_t>(n);
      writeCell(c, block, LOT_LABEL, static_cast<uint16_t>(LABEL_TEXT + n));
      break;
    }
  }
  int font = qproRegisterFont(c, block);
  if (font == 0 && !qproHasLook(block)) return 0;
  qproAddAttributes(c, block, font - 1);
  return 0;
}

int16_t qproWriteEnd(QproContext* c, CellBlock* block) {
  switchOutput(c, c->file);
  if (c->cellCount) qproWriteCellExtents(c);
  if (c->attributeCount) qproWriteAttributeExtents(c);
  writeColumnWidths(c, block);
  qproWriteFormatting(c);
  copyCells(c);
  qproWriteAttributes(c);
  qproWriteRecord(c, LOT_EOF, 0);
  c->output.flush(c->file);
  // The RANGE again, now with every cell written: readers show no cell
  // outside it.
  uint8_t range[LOT_RANGE_LENGTH];
  rangeBody(c, range);
  lotSeekChecked(c->file, RANGE_BODY_OFFSET);
  lotWriteChecked(c->file, range, sizeof range);
  return 0;
}
