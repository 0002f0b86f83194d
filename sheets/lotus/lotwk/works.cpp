// The Works records that follow a cell in the Works for DOS and Windows
// sheets: its style word (number format, alignment, font style,
// protection) and its borders and colour.
#include <cstring>

#include "framework/sheet/colors.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/lotwk/lotwk.h"

namespace {

// The style word.
constexpr uint16_t STYLE_KIND_MASK = 0x0007;  // what the cell holds
// The reader skips records whose low three bits are 4. holds() below has no case that gives 4, so
// a word from lotwkStyleWord is not skipped when read back.
constexpr uint16_t STYLE_IGNORED = 4;
constexpr int STYLE_TYPE_SHIFT = 5;  // the number format's type
constexpr int STYLE_ALIGN_SHIFT = 8;
// Three bits, 10 to 12. Under the date and time types they hold a subcode in place of a count of
// decimals.
constexpr int STYLE_DECIMALS_SHIFT = 10;
constexpr uint16_t STYLE_ITALIC = 0x0010;
constexpr uint16_t STYLE_BOLD = 0x2000;
constexpr uint16_t STYLE_UNDERLINE = 0x4000;
constexpr uint16_t STYLE_PROTECTED = 0x8000;
constexpr int STYLE_FONT_SHIFT = 13;  // bold, underline, protection

// What the writer's style word says the cell holds.
enum : uint16_t { WORKS_HOLDS_INTEGER = 1, WORKS_HOLDS_LABEL = 5, WORKS_HOLDS_NUMBER = 6, WORKS_HOLDS_FORMULA = 7 };

// The borders record.
constexpr uint8_t BORDER_FIRST_SET = 0x08;   // a border code in bits 0 to 2
// The flag bit tells a border that is there from an empty field: a code whose flag is clear is not
// read at all.
constexpr uint8_t BORDER_SECOND_SET = 0x80;  // one in bits 4 to 6
constexpr int BORDER_SECOND_SHIFT = 4;
constexpr int COLOR_SHIFT = 5;
constexpr uint16_t BORDERS_WITH_COLOR = 8;

// Red sits in the low byte, so rgb(0, 0, 255), blue, is 0xFF0000.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// The Works colours a cell can have, by the index of the borders record.
constexpr uint32_t WORKS_COLORS[] = {
    rgb(0, 0, 0), rgb(0, 0, 255), rgb(0, 255, 0), rgb(255, 0, 0), rgb(255, 255, 0), rgb(255, 0, 255), rgb(0, 255, 255),
};
constexpr int WORKS_COLOR_UNSET = 7;

// The palette the writer matches a colour against, and the Works index of
// each of its entries.
constexpr uint32_t WRITER_PALETTE[] = {
    rgb(0, 0, 0),          rgb(255, 255, 255),    rgb(0, 0, 255),   rgb(0, 255, 0),     rgb(255, 0, 0),
    rgb(0, 255, 255),      rgb(255, 0, 255),      rgb(255, 255, 0), rgb(0, 0x5F, 0xAF), rgb(0, 0x65, 0),
    rgb(0x65, 0, 0),       rgb(0x3A, 0x71, 0x90), rgb(0xA5, 0, 0),  rgb(0x80, 0x80, 0), rgb(0xBF, 0xBF, 0xBF),
    rgb(0x7F, 0x7F, 0x7F), SS_PALETTE_END,
};
// Runs parallel to WRITER_PALETTE without its end mark: a colour added there needs its index here
// at the same place. Several entries share an index, so a written colour can read back as another
// one; white, for example, goes out as index 0, black.
constexpr uint8_t WRITER_PALETTE_INDEX[] = {0, 0, 1, 2, 3, 6, 5, 4, 1, 2, 3, 6, 5, 4, 0, 0};

// Works border codes and the block's line styles, both ways.
struct BorderPair {
  uint8_t works;
  uint8_t style;
};
// Searched from either side. A code or style without a pair becomes 1 in both directions, so
// styles 4 and 6 are written as 1 and come back as 1.
constexpr BorderPair BORDERS[] = {{0, 0}, {2, 5}, {3, 7}, {4, 3}, {5, 2}};
constexpr uint8_t WORKS_BORDER_OTHER = 1;

// Types 6 and 7 both end as the one date format. Type 5 is split by the decimals field: the word
// 0x00A0 has 0 there and is general, 0x10A0 has 4 there and is SS_FORMAT_TIME_D9.
int16_t formatOfType(uint16_t style) {
  int type = (style >> STYLE_TYPE_SHIFT) & 7;
  int decimals = (style >> STYLE_DECIMALS_SHIFT) & 7;
  switch (type) {
    case 0: return SS_FORMAT_FIXED;
    case 1: return SS_FORMAT_SCIENTIFIC;
    case 2: return SS_FORMAT_CURRENCY;
    case 3: return SS_FORMAT_PERCENT;
    case 4: return SS_FORMAT_COMMA;
    case 5: return decimals <= 1 ? SS_FORMAT_GENERAL : decimals <= 3 ? SS_FORMAT_TIME_D8 : SS_FORMAT_TIME_D9;
    default: return SS_FORMAT_DATE_D5;
  }
}

// The writer's format bits: the type and the decimals, or a date or time.
uint16_t formatBits(int16_t format, int16_t decimals) {
  // The mask keeps the count inside its three bits; a larger one would spill into the bold bit.
  // The date and time cases leave d out because their constants fill the same bits.
  uint16_t d = static_cast<uint16_t>((decimals & 7) << STYLE_DECIMALS_SHIFT);
  switch (format) {
    case SS_FORMAT_FIXED:
    case SS_FORMAT_PLUS_MINUS: return d;
    case SS_FORMAT_SCIENTIFIC: return 0x20 | d;
    case SS_FORMAT_CURRENCY: return 0x40 | d;
    case SS_FORMAT_PERCENT: return 0x60 | d;
    case SS_FORMAT_COMMA: return 0x80 | d;
    case SS_FORMAT_DATE_D1:
    case SS_FORMAT_DATE_D4: return 0x00C0;
    case SS_FORMAT_DATE_D2:
    case SS_FORMAT_DATE_D5: return 0x10C0;
    case SS_FORMAT_DATE_D3: return 0x08C0;
    case SS_FORMAT_TIME_D6: return 0x0CA0;
    case SS_FORMAT_TIME_D7: return 0x08A0;
    case SS_FORMAT_TIME_D8: return 0x14A0;
    case SS_FORMAT_TIME_D9: return 0x10A0;
    default: return 0x00A0;
  }
}

// Fills the low three bits of the style word; a kind not listed gives 0.
uint16_t holds(int16_t kind) {
  switch (kind) {
    case CELL_NUMBER: return WORKS_HOLDS_NUMBER;
    case CELL_LABEL: return WORKS_HOLDS_LABEL;
    case CELL_FORMULA:
    case CELL_FORMULA_TEXT: return WORKS_HOLDS_FORMULA;
    case CELL_INTEGER: return WORKS_HOLDS_INTEGER;
    default: return 0;
  }
}

// Codes 1 to 3 in bits 8 and 9, the order of ALIGNMENTS in lotwkApplyStyle. Code 0 is not written:
// an alignment other than right or centre goes out as left.
uint16_t alignmentBits(int16_t alignment) {
  switch (alignment) {
    case SS_ALIGN_RIGHT: return 0x0300;
    case SS_ALIGN_CENTER: return 0x0200;
    default: return 0x0100;
  }
}

// Two border codes into one byte of the record.
uint8_t borderByte(uint8_t first, uint8_t second) {
  // Codes 2 and 5 give 0x0A | 0xD0 = 0xDA, and readBorderByte takes the same 2 and 5 out again. A
  // zero code sets no flag.
  uint8_t b = 0;
  if (first) b |= first | BORDER_FIRST_SET;
  if (second) b |= static_cast<uint8_t>(second << BORDER_SECOND_SHIFT) | BORDER_SECOND_SET;
  return b;
}

// A field without its flag leaves the target as it was, so the caller has to clear the borders
// first.
void readBorderByte(uint8_t b, uint8_t* first, uint8_t* second) {
  if (b & BORDER_FIRST_SET) *first = lotwkBorderFromWorks(b & 7);
  if (b & BORDER_SECOND_SET) *second = lotwkBorderFromWorks((b >> BORDER_SECOND_SHIFT) & 7);
}

}  // namespace

// Overwrites format, alignment, decimals and font style together, or nothing at all when the kind
// is the ignored one.
void lotwkApplyStyle(CellBlock* block, uint16_t style) {
  if ((style & STYLE_KIND_MASK) == STYLE_IGNORED) return;
  block->format = formatOfType(style);
  static constexpr int16_t ALIGNMENTS[] = {LOT_WORKS_ALIGN_GENERAL, SS_ALIGN_LEFT, SS_ALIGN_CENTER, SS_ALIGN_RIGHT};
  block->alignment = ALIGNMENTS[(style >> STYLE_ALIGN_SHIFT) & 3];
  block->decimals = static_cast<int16_t>((style >> STYLE_DECIMALS_SHIFT) & 7);
  int16_t font = 0;
  if (style & STYLE_BOLD) font |= SS_STYLE_BOLD;
  if (style & STYLE_ITALIC) font |= SS_STYLE_ITALIC;
  if (style & STYLE_UNDERLINE) font |= SS_STYLE_UNDERLINE;
  block->style = font;
}

void lotwkApplyBorders(CellBlock* block, const uint8_t* body, uint16_t length) {
  // Cleared before the checks, so a skipped or short record still removes borders left in the
  // block from an earlier cell.
  block->borderLeft = block->borderRight = block->borderTop = block->borderBottom = 0;
  ByteCursor r(body, length);
  if ((r.peekU8(0) & STYLE_KIND_MASK) == STYLE_IGNORED) return;
  if (length > 4) readBorderByte(body[4], &block->borderLeft, &block->borderTop);
  if (length > 5) readBorderByte(body[5], &block->borderRight, &block->borderBottom);
  // Only a record of exactly eight bytes carries a colour; with another length the block keeps the
  // one it has.
  if (length != BORDERS_WITH_COLOR) return;
  // The three bits give 0 to 7 and WORKS_COLORS has entries for 0 to 6, so the test for 7 also
  // keeps the index inside the table.
  int color = body[6] >> COLOR_SHIFT;
  if (color != WORKS_COLOR_UNSET) block->color = WORKS_COLORS[color];
}

// The parts occupy separate bits, so they can simply be joined. lotwkBordersRecord takes this word
// apart again for its own layout.
uint16_t lotwkStyleWord(const CellBlock* block) {
  uint16_t w = holds(block->kind) | formatBits(block->format, block->decimals) | alignmentBits(block->alignment);
  if (block->style & SS_STYLE_BOLD) w |= STYLE_BOLD;
  if (block->style & SS_STYLE_UNDERLINE) w |= STYLE_UNDERLINE;
  if (block->style & SS_STYLE_ITALIC) w |= STYLE_ITALIC;
  if (block->locked) w |= STYLE_PROTECTED;
  return w;
}

// The body needs room for eight bytes and is left untouched when the result is false. On true the
// block itself has changed: its four borders hold Works codes and its colour is 0, so a second
// call on the same block would convert codes as if they were styles.
bool lotwkBordersRecord(CellBlock* block, uint16_t style, uint8_t* body) {
  uint8_t* borders[] = {&block->borderLeft, &block->borderRight, &block->borderTop, &block->borderBottom};
  // Colour 0, black, counts as no colour and does not bring about a record by itself.
  bool any = block->color != 0;
  for (uint8_t* b : borders) any = any || *b != 0;
  if (!any) return false;
  std::memset(body, 0, BORDERS_WITH_COLOR);
  body[0] = static_cast<uint8_t>(style);
  // The style word's fields in another order: alignment in bits 5 and 6, italic still in bit 4,
  // the format type in bits 0 to 2.
  body[2] = static_cast<uint8_t>(((style >> STYLE_ALIGN_SHIFT) & 3) << 5 | (style & STYLE_ITALIC) |
                                 ((style >> STYLE_TYPE_SHIFT) & 7));
  // Bold, underline and protection land in bits 5 to 7 here and in bits 0 to 2 of byte 7.
  body[3] = static_cast<uint8_t>((style >> STYLE_FONT_SHIFT) << 5);
  // Has to come before borderByte, which packs Works codes; a style such as 7 would go out as a
  // different border.
  for (uint8_t* b : borders) *b = lotwkBorderToWorks(*b);
  body[4] = borderByte(block->borderLeft, block->borderTop);
  body[5] = borderByte(block->borderRight, block->borderBottom);
  if (block->color != 0)
    body[6] = static_cast<uint8_t>(WRITER_PALETTE_INDEX[ssNearestColor(block->color, WRITER_PALETTE)] << COLOR_SHIFT);
  body[7] = static_cast<uint8_t>(style >> STYLE_FONT_SHIFT);
  block->color = 0;
  return true;
}

uint8_t lotwkBorderFromWorks(uint8_t code) {
  for (const BorderPair& p : BORDERS)
    if (p.works == code) return p.style;
  return WORKS_BORDER_OTHER;
}

uint8_t lotwkBorderToWorks(uint8_t style) {
  for (const BorderPair& p : BORDERS)
    if (p.style == style) return p.works;
  return WORKS_BORDER_OTHER;
}
