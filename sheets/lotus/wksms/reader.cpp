// The reader: the header and sheet block into the CellBlock, then one cell a
// call in row order with its format, attributes, borders, colour and note.
#include <algorithm>
#include <cstring>

#include "framework/common/byte_source.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksms/wksms.h"

namespace {

constexpr ResultCode WMSS_INVALID_CELL = -3502;
constexpr const char* INVALID_CELL_TEXT = "Invalid Cell Found";
constexpr int16_t SHEET_FONT_SIZE = 180;  // twips
constexpr uint8_t BORDER_LINE = 1;
constexpr int NOTE_HEAD = 4;

// The special values have the exponent 7FFF. Works marks the not-available
// value with 40 after it (7F FF 40 ...), or after two FF bytes as this
// library writes it (7F FF FF FF 40 ...); any other is the error value.
constexpr uint8_t SPECIAL[2] = {0x7F, 0xFF};
constexpr uint8_t NA_MARK = 0x40;

uint8_t next(WmssContext* c) { return static_cast<uint8_t>(c->input.next(c->file)); }

uint8_t nextOf(void* context) { return next(static_cast<WmssContext*>(context)); }

void readBytes(WmssContext* c, uint8_t* out, int32_t n) {
  Mwr2ByteSource source{nextOf, c};
  mwr2ReadBytes(&source, out, n);
}

uint32_t readLong(WmssContext* c) {
  Mwr2ByteSource source{nextOf, c};
  return static_cast<uint32_t>(mwr2ReadLongBE(&source));
}

// Reads and drops the bytes instead of seeking, so input.delivered moves along with the position;
// boundedLength and notesPosition rely on that count. Zero or a negative n skips nothing.
void skipBytes(WmssContext* c, int64_t n) {
  for (; n > 0; --n) next(c);
}

// A length read from the header: within what is left of the file.
uint32_t boundedLength(const WmssContext* c, int32_t length) {
  uint32_t size = c->fileSize, used = c->input.delivered;  // copies: the context is packed
  // min() keeps the subtraction from wrapping: with a size of 1000 and 1200 bytes delivered, 0 are
  // left and a length above 0 throws, where 1000 - 1200 unsigned would let nearly any length
  // through.
  if (length < 0 || static_cast<uint32_t>(length) > size - std::min(size, used)) ssThrow(ERR_DAMAGED);
  return static_cast<uint32_t>(length);
}

// Bytes at an offset, outside the buffered reading; false past the file.
bool readAt(const WmssContext* c, uint32_t offset, uint8_t* out, uint16_t n) {
  if (offset > c->fileSize || c->fileSize - offset < n) return false;
  if (fileSeek(c->file, static_cast<int32_t>(offset), FILE_SEEK_START) != 0) return false;
  return fileRead(c->file, out, static_cast<int16_t>(n)) == static_cast<int16_t>(n);
}

// Where the notes begin: past the row records of the cell area and the
// areas the sheet block sizes.
uint32_t notesPosition(const WmssContext* c, const uint8_t* sheet) {
  // The walk goes through readAt, which leaves the buffered input's count alone but moves the
  // file. The first word counts the bytes after itself: at 1000 with 50 there, the next record is
  // at 1052. A run takes four bytes and its second word counts the rows it covers. Each branch
  // moves forward by at least two, so the walk ends at the latest where readAt fails.
  uint32_t at = c->input.delivered;
  int32_t row = 0;
  uint8_t w[4];
  while (row < c->rowsUsed && readAt(c, at, w, 2)) {
    uint16_t first = be16(w);
    if (first & WMSS_ROW_RUN) {
      if (!readAt(c, at, w, 4)) break;
      row += be16(w + 2);
      at += 4;
    } else if (first == 0) {
      at += 2;
    } else {
      at += 2u + first;
      ++row;
    }
  }
  // Areas B and C count double: sizes A 10, B 5, C 3 and D 4 put the notes 10 + 4 + 2 * 8 = 30
  // bytes past the rows.
  auto word = [&](int offset) { return uint32_t{be16(sheet + offset)}; };
  return at + word(WMSS_SHEET_AREA_A) + word(WMSS_SHEET_AREA_D) +
         2 * (word(WMSS_SHEET_AREA_B) + word(WMSS_SHEET_AREA_C));
}

// The note of a number: {number, length, text} entries from the notes
// position; {0, 0} ends them.
void findNote(const WmssContext* c, int number, CellBlock* block) {
  uint32_t at = c->notesPosition;
  uint8_t head[NOTE_HEAD];
  while (readAt(c, at, head, NOTE_HEAD)) {
    uint16_t id = be16(head), length = be16(head + 2);
    if (id == 0 && length == 0) return;
    at += NOTE_HEAD;
    if (id == number) {
      uint16_t n = std::min<uint16_t>(length, sizeof block->note);
      if (n == 0 || !readAt(c, at, block->note, n)) return;
      // The text starts with its own length byte, which must not reach past the n bytes read: with
      // n = 5, a stored 9 becomes 4.
      block->note[0] = static_cast<uint8_t>(std::min<int>(block->note[0], n - 1));
      return;
    }
    at += length;
  }
}

// Moves to the next row that has a record. A run head carries the rows to skip in its low word:
// from row 2, a run of 3 gives 3 + 3 = 6, and a plain head after it belongs to row 6. With no row
// left, both row fields stand at rowsUsed.
bool nextRow(WmssContext* c, CellBlock* block) {
  // Minus one is the state before the first cell, as wmssReadNext adds one before it stores a
  // cell.
  block->column = -1;
  int32_t row = int32_t{c->row} + 1;
  while (row < c->rowsUsed) {
    uint32_t head = readLong(c);
    if (head & (uint32_t{WMSS_ROW_RUN} << 16)) {
      row += static_cast<int32_t>(head & 0xFFFF);
      continue;
    }
    c->row = block->row = static_cast<int16_t>(row);
    return true;
  }
  c->row = block->row = c->rowsUsed;
  return false;
}

// Expects ten bytes. Not available becomes negative infinity and error positive infinity, the pair
// that valueBytes turns back when writing.
double valueOf(const uint8_t* be10) {
  if (std::memcmp(be10, SPECIAL, sizeof SPECIAL) != 0) return macExtendedToDouble(be10);
  bool notAvailable = be10[2] == NA_MARK || (be10[2] == 0xFF && be10[3] == 0xFF && be10[4] == NA_MARK);
  return ssDoubleFromBits(notAvailable ? SS_NEG_INFINITY : SS_POS_INFINITY);
}

int16_t alignmentOf(int bits, bool isLabel) {
  switch (bits) {
    case 0: return SS_ALIGN_LEFT;
    case 1: return SS_ALIGN_CENTER;
    case 2: return SS_ALIGN_RIGHT;
    default: return isLabel ? SS_ALIGN_LEFT : SS_ALIGN_RIGHT;
  }
}

void setBorders(CellBlock* block, uint8_t bits) {
  block->borderLeft = bits & 1 ? BORDER_LINE : 0;
  block->borderRight = bits & 2 ? BORDER_LINE : 0;
  block->borderTop = bits & 4 ? BORDER_LINE : 0;
  block->borderBottom = bits & 8 ? BORDER_LINE : 0;
}

// Indexed by the low three bits of b2; entry 0 turns into the comma format when b1 carries
// WMSS_COMMA_FLAG.
constexpr int16_t WORKS2_FORMATS[8] = {SS_FORMAT_FIXED,      SS_FORMAT_CURRENCY, SS_FORMAT_PERCENT, SS_FORMAT_GENERAL,
                                       SS_FORMAT_SCIENTIFIC, SS_FORMAT_DATE_D1,  SS_FORMAT_DATE_D1, SS_FORMAT_TIME_D8};
// Indexed by the high nibble of b0 when b1 lacks WMSS_DATE_FLAG; with the flag, the same nibble
// indexes WORKS3_DATE_FORMATS. Nibble 2 is thus currency here and SS_FORMAT_TIME_D8 there.
constexpr int16_t WORKS3_NUMBER_FORMATS[16] = {
    SS_FORMAT_GENERAL,  SS_FORMAT_FIXED,      SS_FORMAT_CURRENCY, SS_FORMAT_COMMA,
    SS_FORMAT_CURRENCY, SS_FORMAT_SCIENTIFIC, SS_FORMAT_PERCENT,  SS_FORMAT_PERCENT,
    SS_FORMAT_GENERAL,  SS_FORMAT_GENERAL,    SS_FORMAT_GENERAL,  SS_FORMAT_GENERAL,
    SS_FORMAT_GENERAL,  SS_FORMAT_GENERAL,    SS_FORMAT_GENERAL,  SS_FORMAT_GENERAL};
// Marks nibbles 14 and 15, for which the format stays as clearCell left it.
constexpr int16_t KEEP = -1;
// clang-format off
constexpr int16_t WORKS3_DATE_FORMATS[16] = {
    SS_FORMAT_TIME_D6, SS_FORMAT_TIME_D7, SS_FORMAT_TIME_D8, SS_FORMAT_TIME_D9, SS_FORMAT_DATE_D4,
    SS_FORMAT_DATE_D1, SS_FORMAT_DATE_D2, SS_FORMAT_DATE_D3, SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D4,
    SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D4, KEEP,
    KEEP};
// clang-format on

struct CellTrailer {
  // The bytes in file order. b0 holds the borders, b1 the decimals, protection and content kind,
  // b2 the style and alignment. The number format sits in b2 for version 2 and in the high half of
  // b0 for version 3.
  uint8_t color, note, b0, b1, b2;
};

void decodeWorks2(const CellTrailer& t, bool isLabel, CellBlock* block) {
  setBorders(block, t.b0);
  if (t.b2 & 0x10) block->style |= SS_STYLE_BOLD;
  if (t.b2 & 0x08) block->style |= SS_STYLE_UNDERLINE;
  // For example b2 = 0x53 gives bold, alignment bits 2 (right) and, for a number, kind 3
  // (general).
  block->alignment = alignmentOf(t.b2 >> 5 & 3, isLabel);
  if (isLabel) return;
  int kind = t.b2 & 7;
  block->format = kind == 0 && (t.b1 & WMSS_COMMA_FLAG) ? int16_t{SS_FORMAT_COMMA} : WORKS2_FORMATS[kind];
  block->decimals = static_cast<int16_t>(t.b1 & WMSS_DECIMALS);
}

void decodeWorks3(const WmssContext* c, const CellTrailer& t, bool isLabel, CellBlock* block) {
  setBorders(block, t.b0);
  constexpr struct {
    uint8_t bit;
    int16_t style;
  } STYLES[] = {{0x20, SS_STYLE_BOLD},
                {0x08, SS_STYLE_ITALIC},
                {0x10, SS_STYLE_UNDERLINE},
                {0x04, SS_STYLE_OUTLINE},
                {0x02, SS_STYLE_SHADOW}};
  for (const auto& s : STYLES)
    if (t.b2 & s.bit) block->style = static_cast<int16_t>(block->style | s.style);
  block->alignment = alignmentOf(t.b2 >> 6 & 3, isLabel);
  block->color = wmssBlockColorOf(t.color);
  if (t.note > 0) findNote(c, t.note, block);
  if (isLabel) return;
  int nibble = t.b0 >> 4;
  if (t.b1 & WMSS_DATE_FLAG) {
    if (WORKS3_DATE_FORMATS[nibble] != KEEP) block->format = WORKS3_DATE_FORMATS[nibble];
    return;
  }
  block->format = WORKS3_NUMBER_FORMATS[nibble];
  block->decimals = static_cast<int16_t>(t.b1 & WMSS_DECIMALS);
}

[[noreturn]] void invalidCell() {
  wmssSendText(INVALID_CELL_TEXT);
  ssThrow(WMSS_INVALID_CELL);
}

// The block is reused from cell to cell. The decoders OR style bits into it and fill the note just
// on a match, so the previous cell would show through without this. Row and column stay, as they
// carry the position.
void clearCell(CellBlock* block) {
  block->kind = CELL_NONE;
  block->format = SS_FORMAT_NONE;  // a label's; a number's comes from its bytes
  block->style = 0;
  block->locked = 0;
  block->customFormat[0] = 0;
  block->note[0] = 0;
  block->borderLeft = block->borderRight = block->borderTop = block->borderBottom = 0;
  block->reserved5460 = 0;
  block->shading = 0;
}

}  // namespace

int wmssReadByte(void* context) {
  auto* c = static_cast<WmssContext*>(context);
  return c->input.next(c->file);
}

int16_t wmssReadBegin(WmssContext* c, CellBlock* block) {
  c->charset = CHRSET_MAC_TO_ANSI;
  int32_t size = fileSize(c->file);
  if (size < 0) ssThrow(fileLastError(c->file));
  c->fileSize = static_cast<uint32_t>(size);
  c->input.seek(c->file, 0);
  uint8_t header[WMSS_HEADER_SIZE];
  readBytes(c, header, sizeof header);
  int32_t version = static_cast<int32_t>(be32(header + WMSS_HDR_VERSION));
  // An unknown version number leaves c->version as it was set before the call.
  if (version == WMSS_VERSION_2 || version == WMSS_VERSION_3) c->version = static_cast<int16_t>(version);
  // The settings are global, so limits changed earlier would carry over into this file; a fresh
  // WmssSettings supplies the defaults.
  wmssSettings.labelMax = WmssSettings{}.labelMax;
  wmssSettings.formulaMax = WmssSettings{}.formulaMax;
  wmssSettings.recordMin = WmssSettings{}.recordMin;

  // These blocks lie before the sheet block, so each one flagged must be skipped, in this order.
  // The last two start with their length, which is read before boundedLength looks at the count,
  // so those four bytes are already off what is left.
  if (c->version != WMSS_VERSION_2) {
    uint16_t flags = be16(header + WMSS_HDR_FLAGS);
    if (flags & WMSS_FLAG_FIXED_BLOCK) skipBytes(c, boundedLength(c, WMSS_FIXED_BLOCK_SIZE));
    if (flags & WMSS_FLAG_BLOCK) skipBytes(c, boundedLength(c, static_cast<int32_t>(readLong(c))));
    if (flags & WMSS_FLAG_SECOND_BLOCK) skipBytes(c, boundedLength(c, static_cast<int32_t>(readLong(c))));
  }

  // Only the fields at the block's start are read; a block too short to
  // hold them is not one.
  uint32_t length = boundedLength(c, static_cast<int32_t>(be32(header + WMSS_HDR_BLOCK_LENGTH)));
  if (length < WMSS_SHEET_LAST_FIELD) ssThrow(ERR_DAMAGED);
  uint8_t sheet[WMSS_SHEET_LAST_FIELD];
  readBytes(c, sheet, sizeof sheet);
  skipBytes(c, static_cast<int64_t>(length - sizeof sheet));

  // The clamp bounds the loop over the edges and colWidths below; a word of 0x8000 or more turns
  // negative and counts as 0 columns.
  int16_t columns =
      std::clamp<int16_t>(static_cast<int16_t>(be16(sheet + WMSS_SHEET_COLUMNS)), 0, int16_t{WMSS_COLUMNS});
  c->rowsUsed = std::max<int16_t>(static_cast<int16_t>(be16(sheet + WMSS_SHEET_ROWS)), 0);
  block->columns = columns;
  block->rows = c->rowsUsed;
  block->rowMask = WMSS_ROW_MASK;
  block->colMask = WMSS_COLUMN_MASK;
  if (sheet[WMSS_SHEET_FLAGS] & WMSS_NO_GRIDLINES) block->printOptions &= ~1;
  for (int i = 0; i < columns; ++i) {
    auto edge = [&](int k) {
      return int32_t{static_cast<int16_t>(be16(sheet + WMSS_SHEET_EDGES + WMSS_EDGE_STRIDE * static_cast<size_t>(k)))};
    };
    // A column's width is the distance between its two edges, less the gap, in whole characters;
    // edges that run backwards give 0.
    int32_t width = (edge(i + 1) - edge(i) - WMSS_EDGE_GAP) / WMSS_CHAR_WIDTH;
    block->colWidths[i] = static_cast<int16_t>(std::clamp<int32_t>(width, 0, INT16_MAX));
  }
  block->row = -1;
  c->row = -1;

  c->notesPosition = notesPosition(c, sheet);
  // notesPosition moved the file through readAt; this puts it back at the first row record for the
  // buffered reading.
  c->input.seek(c->file, c->input.delivered);
  c->rowStart = true;
  ssAddSourceFont(block, 0, "Geneva");
  block->font = 0;
  block->fontSize = SHEET_FONT_SIZE;
  return 0;
}

// Returns the kind of the next cell, or 0 when the rows are used up. Pass the same block each
// time: the current column lives in it between calls.
int16_t wmssReadNext(WmssContext* c, CellBlock* block) {
  if (c->rowStart) {
    c->rowStart = false;
    if (!nextRow(c, block)) return 0;
  }
  uint8_t a = 0;
  // An entry byte is a marker or the length of a cell record. After a cell in column 2, a skip of
  // 3 leaves column 5, and the next record lands in column 6. The cap keeps a long run of skips
  // from overflowing the column; the check after the loop then rejects a cell there.
  while (a == 0) {
    uint8_t b = next(c);
    if (b == WMSS_ENTRY_EMPTY) {
      block->column = static_cast<int16_t>(std::min<int>(block->column + 1, WMSS_COLUMNS));
    } else if (b == WMSS_ENTRY_SKIP) {
      block->column = static_cast<int16_t>(std::min<int>(block->column + next(c), WMSS_COLUMNS));
    } else if (b == WMSS_ENTRY_END) {
      if (!nextRow(c, block)) return 0;
    } else {
      a = b;
    }
  }
  if (a < wmssSettings.recordMin) invalidCell();
  ++block->column;
  if (block->column >= WMSS_COLUMNS) ssThrow(ERR_DAMAGED);
  // The length byte counts data and trailer but not itself: 20 means 15 data bytes and the 5 of
  // the trailer.
  c->dataLength = static_cast<int16_t>(a - WMSS_TRAILER_BYTES);
  readBytes(c, c->data, c->dataLength);
  uint8_t trailer[WMSS_TRAILER_BYTES];
  readBytes(c, trailer, sizeof trailer);
  CellTrailer t{trailer[0], trailer[1], trailer[2], trailer[3], trailer[4]};

  clearCell(block);
  uint8_t content = t.b1 & WMSS_CONTENT_MASK;
  bool isLabel = content == WMSS_CONTENT_LABEL;
  block->locked = (t.b1 & WMSS_PROTECTED) ? 1 : 0;
  if (c->version == WMSS_VERSION_3)
    decodeWorks3(c, t, isLabel, block);
  else
    decodeWorks2(t, isLabel, block);

  int n = c->dataLength;
  if (isLabel) {
    while (n > 0 && c->data[n - 1] == 0) --n;
    uint8_t text[WMSS_CELL_DATA];
    for (int i = 0; i < n; ++i) text[i] = static_cast<uint8_t>(ssCharsetMap(c->data[i], c->charset));
    ssSetCellText(block, reinterpret_cast<const char*>(text), size_t(n));
    return block->kind = CELL_LABEL;
  }
  if (content == WMSS_CONTENT_NUMBER) {
    if (n < WMSS_VALUE_SIZE) invalidCell();
    // The value is the last ten bytes; the display text before it is not needed.
    block->value = valueOf(c->data + n - WMSS_VALUE_SIZE);
    block->kind = CELL_NUMBER;
  } else {
    // A formula record holds the tokens, the chain bytes and the value, so the token length is
    // what remains of n after taking off the other two.
    if (n < WMSS_VALUE_SIZE + WMSS_CHAIN_BYTES) invalidCell();
    block->value = valueOf(c->data + n - WMSS_VALUE_SIZE);
    block->kind = CELL_FORMULA;
    block->formulaLength = 0;
    // A formula that does not translate goes as the result it holds.
    if (wmssFormulaIn(c, block, c->data, n - WMSS_VALUE_SIZE - WMSS_CHAIN_BYTES) < 0)
      block->kind = ssKeepCachedResult(block, CELL_FORMULA);
  }
  // wmssCellRecord takes the shift off again for number and integer cells. The infinities that
  // stand for special values are unchanged by the addition.
  if (ssIsDateFormat(block)) block->value += WMSS_DATE_SHIFT;
  return block->kind;
}
