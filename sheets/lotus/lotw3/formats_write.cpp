// The formatting writer: each row's format-run record of the .WK3 (number
// format and font size of every cell) and its row-format record of the
// .FM3 (runs of attributes, colours and borders), and the .FM3's fixed
// header.
#include <algorithm>
#include <cstring>

#include "framework/sheet/colors.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/temp_files.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

// Run-length encodes cell formatting one row at a time. wk3RecordFormats keeps a single open row
// in the context and adds each cell to two buffers, one for each file; the first cell of a higher
// row makes finishRow write both and startRow empty them. Cells are expected in rising row and
// column order, and one that steps back is dropped. Records reach the .FM3 in the order of the
// calls, so wk3WriteFm3Header belongs before the first finished row and wk3WriteFm3End after the
// last one has gone out.
constexpr uint8_t FORMAT_WRITTEN = 0x80;  // every written format byte has it
constexpr uint8_t FORMAT_OTHER = 0x7F;
constexpr uint8_t ENTRY_REPEATED = 0x80;  // a count byte follows the entry
constexpr uint8_t GAP_FORMAT = 0xFF;
constexpr uint8_t B0_BOLD = 0x08, B0_ITALIC = 0x10, B0_UNDERLINE = 0x20;
constexpr uint8_t B2_SHADED = 0x08;
constexpr int16_t ROW_HEIGHT_DEFAULT = 14;  // points: a row without a height of its own
constexpr int TWIPS_PER_POINT = 20;

// The result is an index into FM3_BORDERS and has to fit the two bits fm3Attributes gives each
// side. A style missing from the table becomes field 1.
uint8_t borderField(uint8_t style) {
  for (uint8_t f = 0; f < 4; ++f)
    if (FM3_BORDERS[f] == style) return f;
  return 1;
}

void fm3Attributes(const CellBlock* block, uint8_t* b) {
  b[0] = static_cast<uint8_t>(((block->style & SS_STYLE_BOLD) ? B0_BOLD : 0) |
                              ((block->style & SS_STYLE_ITALIC) ? B0_ITALIC : 0) |
                              ((block->style & SS_STYLE_UNDERLINE) ? B0_UNDERLINE : 0));
  uint32_t palette[9];
  // ssNearestColor takes a list closed by SS_PALETTE_END, so the eight colours are copied in front
  // of that mark; the index it returns is stored as the colour byte.
  std::copy(std::begin(FM3_COLORS), std::end(FM3_COLORS), palette);
  palette[8] = SS_PALETTE_END;
  b[1] = static_cast<uint8_t>(ssNearestColor(block->color, palette));
  b[2] = block->shading == 1 ? B2_SHADED : 0;
  // Two bits a side, left lowest: fields left 1, right 0, top 2 and bottom 3 give 1 + 0 + 32 + 192
  // = 0xE1.
  b[3] = static_cast<uint8_t>(borderField(block->borderLeft) | borderField(block->borderRight) << 2 |
                              borderField(block->borderTop) << 4 | borderField(block->borderBottom) << 6);
}

void putRun(Lotw3Context* c, const uint8_t* bytes, int columns) {
  uint8_t* run = c->fm3Buffer + c->fm3Length;
  std::memcpy(run, bytes, 4);
  // Counts are stored less one: a single column is 0, and 256 columns still fit the byte.
  run[4] = static_cast<uint8_t>(columns - 1);
  c->fm3Length = static_cast<uint16_t>(c->fm3Length + FM3_RUN);
}

// Null while the row holds nothing but its head, so head bytes are not mistaken for a run to grow.
uint8_t* lastRun(Lotw3Context* c) {
  return c->fm3Length > FM3_ROW_HEAD ? c->fm3Buffer + c->fm3Length - FM3_RUN : nullptr;
}

// Covers the columns up to column - 1 that no run covers yet with plain
// runs, then the column itself with the cell's; a run like the last one
// grows instead.
void coverColumns(Lotw3Context* c, const uint8_t* bytes, int column) {
  static constexpr uint8_t PLAIN[4] = {};
  int covered = c->fm3Column;
  // With columns 0 and 1 covered and a bold cell at 5, the first pass adds a plain run for 2 to 4
  // (count byte 2), the second a bold run for 5 (count byte 0). A plain cell there would instead
  // grow the first run to count byte 3.
  for (const auto& [look, end] : {std::pair{PLAIN, column}, std::pair{bytes, column + 1}}) {
    if (end <= covered) continue;
    // Looked up again on each pass, because the first one may have added the run the second has to
    // extend.
    uint8_t* last = lastRun(c);
    if (last && std::memcmp(last, look, 4) == 0)
      last[4] = static_cast<uint8_t>(last[4] + end - covered);
    else
      putRun(c, look, end - covered);
    covered = end;
  }
  c->fm3Column = static_cast<int16_t>(covered);
}

void fm3Cell(Lotw3Context* c, const CellBlock* block, int column) {
  // An empty buffer means that the row has no head yet. Its length word stays 0 until finishRow
  // knows the size, and the height is taken from this first cell alone.
  if (c->fm3Length == 0) {
    putLe16(c->fm3Buffer, FM3_ROW_FORMAT);
    putLe16(c->fm3Buffer + 2, 0);
    putLe16(c->fm3Buffer + 4, static_cast<uint16_t>(c->runRow));
    // Whole points within one byte: 300 twips give 15, while 10 twips divide down to 0 and are
    // raised to 1.
    int points = block->rowHeight > 0 ? block->rowHeight / TWIPS_PER_POINT : ROW_HEIGHT_DEFAULT;
    c->fm3Buffer[6] = static_cast<uint8_t>(std::clamp(points, 1, UINT8_MAX));
    c->fm3Buffer[7] = 0;
    c->fm3Length = FM3_ROW_HEAD;
    c->fm3Column = 0;
  }
  // A column already covered keeps its first look, since runs can only be appended.
  if (column < c->fm3Column) return;
  uint8_t bytes[4];
  fm3Attributes(block, bytes);
  coverColumns(c, bytes, column);
}

// A negative count means that no count byte follows. The caller must have set ENTRY_REPEATED in
// the entry whenever it passes a count.
void addEntry(Lotw3Context* c, const uint8_t* entry, int count) {
  std::memcpy(c->runBuffer + c->runLength, entry, 4);
  c->runLength = static_cast<uint16_t>(c->runLength + 4);
  if (count >= 0) c->runBuffer[c->runLength++] = static_cast<uint8_t>(count);
}

void formatEntry(Lotw3Context* c, const CellBlock* block, int column) {
  int p = c->runColumn;
  if (column <= p) return;
  uint8_t entry[4] = {wk3FormatByte(block), 0, wk3SizeByte(block->fontSize), 0};
  // The row's first cell also covers the empty columns to its left: at column 3 one entry with
  // count 3 stands for columns 0 to 3, the count being the repeats after the first.
  if (p < 0 && column > 0) {
    entry[3] = ENTRY_REPEATED;
    addEntry(c, entry, column);
  } else {
    // From column 2 to column 6 the gap is columns 3 to 5, written as one gap entry with count 6 -
    // 2 - 2 = 2. Adjacent cells need none.
    if (column > p + 1) {
      static constexpr uint8_t GAP[4] = {GAP_FORMAT, 0, 0, ENTRY_REPEATED};
      addEntry(c, GAP, column - p - 2);
    }
    addEntry(c, entry, -1);
  }
  c->runColumn = static_cast<int16_t>(column);
}

void fm3Write(Lotw3Context* c, const uint8_t* bytes, uint16_t n) {
  // Without a companion file the .FM3 records are still built, then dropped here.
  if (c->companion) lotWriteChecked(c->companion, bytes, n);
}

// The row being built goes out: its format-run record into the format
// stream, its .FM3 record, closed by a plain run to the last column.
void finishRow(Lotw3Context* c) {
  uint8_t head[4 + WK3_ADDRESS];
  putLe16(head, WK3_FORMAT_RUNS);
  // The length covers the address and the entries but not the opcode and length words themselves.
  putLe16(head + 2, static_cast<uint16_t>(WK3_ADDRESS + c->runLength));
  head[4] = 0, head[5] = 0;
  putLe16(head + 6, static_cast<uint16_t>(c->runRow));
  lotWriteChecked(c->formatStream, head, sizeof head);
  lotWriteChecked(c->formatStream, c->runBuffer, c->runLength);
  if (c->fm3Length == 0) return;
  static constexpr uint8_t PLAIN[4] = {};
  // Passing the plain look as the cell's own lets both passes merge into one run, or into a plain
  // run already at the end.
  if (c->fm3Column < WK3_COLUMNS) coverColumns(c, PLAIN, WK3_COLUMNS - 1);
  // The placeholder from fm3Cell is filled in now that the closing run has settled the size; 4 is
  // the opcode and length words.
  putLe16(c->fm3Buffer + 2, static_cast<uint16_t>(c->fm3Length - 4));
  fm3Write(c, c->fm3Buffer, c->fm3Length);
}

void startRow(Lotw3Context* c, int row) {
  c->runRow = static_cast<int16_t>(row);
  // Column -1 tells formatEntry that the row has no entry yet, and a zero fm3Length makes fm3Cell
  // write a new head.
  c->runColumn = -1;
  c->runLength = 0;
  c->fm3Length = 0;
  c->fm3Column = 0;
}

}  // namespace

// The high bits hold the kind and the low four the decimals: currency with 2 decimals gives 0x20 |
// 2, and 0xA2 once FORMAT_WRITTEN is added.
uint8_t wk3FormatByte(const CellBlock* block) {
  uint8_t d = block->decimals & 0x0F;
  uint8_t byte;
  switch (block->format) {
    case SS_FORMAT_FIXED:
    case SS_FORMAT_PLUS_MINUS: byte = d; break;
    case SS_FORMAT_SCIENTIFIC: byte = 0x10 | d; break;
    case SS_FORMAT_CURRENCY: byte = 0x20 | d; break;
    case SS_FORMAT_PERCENT: byte = 0x30 | d; break;
    case SS_FORMAT_COMMA: byte = 0x40 | d; break;
    case SS_FORMAT_GENERAL:
    case SS_FORMAT_DATE_D1:
    case SS_FORMAT_DATE_D2:
    case SS_FORMAT_DATE_D3:
    case SS_FORMAT_TIME_D6:
    case SS_FORMAT_TIME_D7:
    case SS_FORMAT_DATE_D4:
    case SS_FORMAT_DATE_D5:
    case SS_FORMAT_TIME_D8:
    // The low bits are the distance from SS_FORMAT_PLUS_MINUS, so renumbering these constants
    // would change the bytes written.
    case SS_FORMAT_TIME_D9: byte = static_cast<uint8_t>(0x70 | (block->format - SS_FORMAT_PLUS_MINUS)); break;
    default: byte = FORMAT_OTHER; break;
  }
  return byte | FORMAT_WRITTEN;
}

uint8_t wk3SizeByte(int16_t twips) {
  static constexpr int16_t LIMITS[] = {120, 140, 160, 180, 200, 240, 280, 320, 360, 400, 480, 720, 960, 1200};
  // Sizes round up to the next limit, whose position from 1 fills the high four bits: 200 twips
  // give 0x50, 210 go up to 240 and give 0x60.
  for (size_t i = 0; i < std::size(LIMITS); ++i)
    if (twips <= LIMITS[i]) return static_cast<uint8_t>((i + 1) << 4);
  return twips >= 1440 ? 0xF0 : 0x05;
}

void wk3RecordFormats(Lotw3Context* c, const CellBlock* block, int row, int column) {
  if (c->runRow < 0) startRow(c, row);
  // This is the one place a row is flushed, so the last row needs a further call with a higher
  // row. A row number past the sheet serves: it closes the open row, then returns below before the
  // block is used.
  if (row > c->runRow) {
    finishRow(c);
    startRow(c, row);
  }
  if (row != c->runRow || row >= WK3_ROWS) return;
  fm3Cell(c, block, column);
  formatEntry(c, block, column);
}

void wk3WriteFm3Header(Lotw3Context* c) {
  // The arrays spell out their closing zero, so sizeof counts it and it goes into the font
  // records.
  constexpr uint8_t ARIAL[] = {'A', 'r', 'i', 'a', 'l', ' ', 'M', 'T', 0};
  constexpr uint8_t TIMES[] = {'T', 'i', 'm', 'e', 's', 'N', 'e', 'w', 'R', 'o', 'm', 'a', 'n', 'P', 'S', 0};
  std::vector<uint8_t> out;
  auto record = [&](uint16_t opcode, const uint8_t* body, size_t n) { lotAppendRecord(out, opcode, body, n); };
  auto words = [&](uint16_t opcode, std::initializer_list<uint16_t> list) {
    std::vector<uint8_t> body;
    for (uint16_t w : list) body.push_back(static_cast<uint8_t>(w)), body.push_back(static_cast<uint8_t>(w >> 8));
    record(opcode, body.data(), body.size());
  };
  uint8_t header[WK3_BOF_LENGTH] = {};
  putLe16(header, FM3_VERSION);
  header[10] = 0xFF;
  header[16] = 1;
  record(FM3_HEADER, header, sizeof header);
  // One zero block serves several records, each taking its own length from it; 34 bytes is the
  // longest need.
  constexpr uint8_t ZERO[34] = {};
  for (uint16_t opcode : {150, 153, 163}) record(opcode, ZERO, 1);
  for (uint8_t font = 0; font < 8; ++font) {
    const uint8_t* name = font < 4 ? ARIAL : TIMES;
    size_t n = font < 4 ? sizeof ARIAL : sizeof TIMES;
    std::vector<uint8_t> body{font};
    body.insert(body.end(), name, name + n);
    record(174, body.data(), body.size());
  }
  words(175, {10, 12, 14, 24, 6, 8, 10, 12});
  words(176, {0, 0, 0, 0, 1, 1, 1, 1});
  words(177, {10, 9, 12, 14, 18, 24, 36, 6});
  constexpr uint8_t R184[] = {1, 1};
  record(184, R184, sizeof R184);
  uint8_t r185[79] = {0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0,    0xFF, 0xFF,
                      0,    0,    0,    0,    0xFF, 0,    0xFF, 0xFF, 0,    0,    0,    0,
                      0x34, 0x21, 0xF8, 0x2A, 0xEE, 0x02, 0xEE, 0x02, 0xE8, 0x03, 0xE8, 0x03};
  r185[75] = 100;
  record(185, r185, sizeof r185);
  for (uint16_t opcode : {186, 187}) record(opcode, ZERO, 1);
  record(FM3_NAMED_FORMATS, ZERO, 32);
  record(FM3_SHEET, ZERO, 34);
  // The records are gathered first and go out in a single write.
  fm3Write(c, out.data(), static_cast<uint16_t>(out.size()));
}

void wk3WriteFm3End(Lotw3Context* c) {
  constexpr uint8_t END[4] = {FM3_END, 0, 0, 0};
  fm3Write(c, END, sizeof END);
}
