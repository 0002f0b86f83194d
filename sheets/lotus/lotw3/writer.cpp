// The writer side: WRITE_BEGIN makes the .FM3 and the two temporary
// streams, WRITE_NEXT writes each cell's record into the cell stream and
// records its formats, WRITE_END writes the header, then the format runs
// and the cells behind it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/temp_files.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr uint8_t MARKER_STRING = 0xE0;
constexpr uint8_t MARKER_NEGATIVE_INFINITY = 0xD0;
constexpr uint8_t MARKER_ERROR = 0x00;
constexpr uint16_t COPY_BLOCK = 512;

void writeRecord(Lotw3Context* c, uint16_t opcode, uint16_t length) {
  lotWriteContextRecord(LOTW3_HOOKS, c, opcode, length);
}

// A formula's cached value; what is no number gets the marker that names
// it, so that a reader shows the error or the string that follows.
void putValue(double value, bool string, uint8_t* out) {
  if (!string && std::isfinite(value)) return wk3PutExtended(value, out);
  std::memset(out, 0, WK3_EXTENDED);
  out[7] = string ? MARKER_STRING : value < 0 && std::isinf(value) ? MARKER_NEGATIVE_INFINITY : MARKER_ERROR;
  putLe16(out + 8, 0xFFFF);
}

// The text in the WK3 character set, NUL-ended, at the body offset; the
// record's length.
uint16_t putText(Lotw3Context* c, int at, const CellBlock* block) {
  size_t n = wk3AnsiToText(block->text + 1, block->text[0], c->body + at);
  return static_cast<uint16_t>(at + n + 1);
}

void cellRecord(Lotw3Context* c, CellBlock* block) {
  switch (block->kind) {
    case CELL_NUMBER:
    case CELL_INTEGER:
      wk3PutExtended(block->kind == CELL_INTEGER ? block->integer : block->value, c->body + WK3_ADDRESS);
      writeRecord(c, WK3_NUMBER, WK3_FORMULA_CODE);
      return;
    case CELL_LABEL:
      c->body[WK3_ADDRESS] = lotLabelPrefix(block->alignment);
      writeRecord(c, WK3_LABEL, putText(c, WK3_LABEL_TEXT, block));
      return;
    case CELL_FORMULA:
    case CELL_FORMULA_TEXT: {
      bool string = block->kind == CELL_FORMULA_TEXT;
      putValue(block->value, string, c->body + WK3_ADDRESS);
      wk3FormulaOut(c, block);
      lotWriteRecordHeader(LOTW3_HOOKS, c, lotRecordOf(c));
      if (!string) return;
      writeRecord(c, WK3_FORMULA_STRING, putText(c, WK3_ADDRESS, block));
      return;
    }
    default: return;
  }
}

void putAddress(uint8_t* out, const Wk3Address& a) {
  putLe16(out, a.row);
  out[2] = a.sheet;
  out[3] = a.column;
}

// The records before the format runs, with the columns used.
std::vector<uint8_t> header(const CellBlock* block) {
  std::vector<uint8_t> out;
  auto record = [&](uint16_t opcode, const uint8_t* body, size_t n) { lotAppendRecord(out, opcode, body, n); };
  uint8_t bof[WK3_BOF_LENGTH] = {};
  putLe16(bof, WK3_VERSION);
  putLe16(bof + 2, WK3_BOF_MIN_SECOND);
  bof[8] = 30;
  bof[11] = 20;
  bof[16] = 1;
  record(WK3_BOF, bof, sizeof bof);
  constexpr uint8_t R3[] = {1, 0, 0, 0, 1, 0};
  record(WK3_RECORD_3, R3, sizeof R3);
  uint8_t r4[28] = {1, 1, 1, 0, 1, 0, 8, 20, 72, 4};
  record(WK3_RECORD_4, r4, sizeof r4);
  int columns = std::clamp<int>(block->columns, 0, WK3_COLUMNS);
  std::vector<uint8_t> widths(WK3_ADDRESS);
  for (int i = 0; i < columns; ++i) {
    int16_t w = block->colWidths[i];
    // An unset width would hide the column.
    widths.push_back(static_cast<uint8_t>(i));
    widths.push_back(static_cast<uint8_t>(w > 0 ? std::min<int16_t>(w, UINT8_MAX) : WK3_COLUMN_WIDTH));
  }
  record(WK3_COLUMN_WIDTHS, widths.data(), widths.size());
  return out;
}

void copyStream(SizedHandle from, SizedHandle to) {
  lotSeekChecked(from, 0);
  uint8_t bytes[COPY_BLOCK];
  for (;;) {
    int16_t n = fileRead(from, bytes, COPY_BLOCK);
    if (n == ERR_EOF) return;
    if (n < 0) ssThrow(n);
    lotWriteChecked(to, bytes, static_cast<uint16_t>(n));
    if (n < COPY_BLOCK) return;
  }
}

// A destination named like its .FM3 gets none: the two would be one file.
void openCompanion(Lotw3Context* c) {
  SizedHandle f = wk3NewCompanion(c);
  if (!f) return;
  c->companion = f;
  fileDelete(f);
  if (ResultCode made = fileCreate(f, WK3_FILE_TYPE, WK3_FILE_CREATOR)) ssThrow(made);
  if (ResultCode opened = fileOpen(f, FILE_OPEN_READWRITE)) ssThrow(opened);
  fileHoldWrites(f);
}

}  // namespace

void wk3WriteByte(void* context, uint8_t byte) {
  auto* c = static_cast<Lotw3Context*>(context);
  c->output.put(c->cellStream, byte);
}

int16_t wk3WriteBegin(Lotw3Context* c, CellBlock* block) {
  errThrowFileError(c->file, ssCatchPoint());
  openCompanion(c);
  c->formatStream = lotNewTempFile();
  c->cellStream = lotNewTempFile();
  c->runRow = -1;
  c->output.fill = 0;
  fileSetMacType(c->file, WK3_FILE_TYPE, WK3_FILE_CREATOR);
  if (c->companion) fileSetMacType(c->companion, WK3_FILE_TYPE, WK3_FILE_CREATOR);
  block->columns = block->rows = 0;
  wk3WriteFm3Header(c);
  return 0;
}

int16_t wk3WriteNext(Lotw3Context* c, CellBlock* block) {
  if (!lotWriterTakesCell(block, {"A Lotus 1-2-3 sheet (WK3)", WK3_COLUMNS, WK3_ROWS})) return 0;
  c->cell = {static_cast<uint16_t>(block->row), 0, static_cast<uint8_t>(block->column)};
  putAddress(c->body, c->cell);
  cellRecord(c, block);
  wk3RecordFormats(c, block, block->row, block->column);
  return 0;
}

int16_t wk3WriteEnd(Lotw3Context* c, CellBlock* block) {
  wk3RecordFormats(c, block, WK3_ROWS, 0);
  wk3WriteFm3End(c);
  if (c->companion) {
    if (ResultCode flushed = fileFlush(c->companion)) ssThrow(flushed);
  }
  writeRecord(c, WK3_EOF, 0);
  c->output.flush(c->cellStream);
  std::vector<uint8_t> head = header(block);
  lotSeekChecked(c->file, 0);
  lotWriteChecked(c->file, head.data(), static_cast<uint16_t>(head.size()));
  copyStream(c->formatStream, c->file);
  copyStream(c->cellStream, c->file);
  return 0;
}
