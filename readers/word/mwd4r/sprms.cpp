// The property interpreter: runs of sprms (an opcode byte and its operand,
// every number big-endian) applied to the reader's CHP, PAP, TAP and SEP,
// the paragraph exceptions' own walk, and the CHPX, a masked CHP image.
// Every operand is measured before it is read: one that runs past its run
// ends the walk, and a count inside an operand is bounded by the operand
// and by the record it fills.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/reader/clamp16.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_prop_sprms.h"
#include "readers/word/common/word_sprm.h"
#include "readers/word/common/word_tabs.h"
#include "readers/word/common/word_tap.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

using Operand = WordOperand;
using Operands = WordOperands;

// Laid out like the opcode table: paragraph, character, section, table.
constexpr WordOpcodeRange OPCODE_RANGES[] = {
    {2, 2, Operand::Fixed, 1},     {3, 3, Operand::Counted, 0},     {4, 11, Operand::Fixed, 1},
    {14, 14, Operand::Fixed, 1},   {15, 15, Operand::Counted, 0},   {16, 22, Operand::Fixed, 2},
    {23, 23, Operand::Counted, 0}, {24, 25, Operand::Fixed, 1},     {26, 28, Operand::Fixed, 2},
    {29, 29, Operand::Fixed, 1},   {30, 36, Operand::Fixed, 2},     {56, 56, Operand::Counted, 0},

    {57, 57, Operand::Fixed, 1},   {58, 58, Operand::None, 0},      {60, 67, Operand::Fixed, 1},
    {68, 68, Operand::Fixed, 2},   {69, 69, Operand::Fixed, 1},     {70, 70, Operand::Fixed, 3},
    {71, 71, Operand::Fixed, 1},   {73, 77, Operand::Fixed, 1},     {78, 81, Operand::Counted, 0},
    {83, 83, Operand::Counted, 0}, {94, 94, Operand::Fixed, 1},     {95, 95, Operand::Fixed, 9},
    {104, 104, Operand::Fixed, 1},

    {117, 118, Operand::Fixed, 1}, {119, 120, Operand::Fixed, 2},   {121, 122, Operand::Fixed, 1},
    {123, 124, Operand::Fixed, 2}, {125, 128, Operand::Fixed, 1},   {129, 132, Operand::Fixed, 2},

    {146, 148, Operand::Fixed, 2}, {150, 150, Operand::Fixed, 2},   {152, 152, Operand::SizedPlusOne, 0},
    {153, 153, Operand::Fixed, 2}, {154, 154, Operand::Counted, 0}, {157, 157, Operand::Counted, 0},
    {158, 158, Operand::Fixed, 4}, {159, 159, Operand::Fixed, 2},   {160, 160, Operand::Fixed, 4},
    {161, 162, Operand::Fixed, 2}, {163, 163, Operand::Fixed, 5},
};

constexpr WordOpcodeTable OPCODES = wordOpcodeTable(OPCODE_RANGES);
// Opcodes in the gaps between ranges take no operand, so the walk moves over them by one byte.
static_assert(OPCODES.info[12].kind == Operand::None && OPCODES.info[72].kind == Operand::None &&
              OPCODES.info[82].kind == Operand::None && OPCODES.info[149].kind == Operand::None &&
              OPCODES.info[164].kind == Operand::None);

// The opcodes a paragraph exception's own walk knows; any other is passed
// as one byte.
constexpr bool papxKnows(uint8_t op) {
  return op == 2 || (op >= 5 && op <= 11) || (op >= 14 && op <= 17) || (op >= 19 && op <= 22) ||
         (op >= 24 && op <= 36) || op == 56 || op == 146 || op == 148 || op == 150 || op == 152 || op == 153 ||
         op == 154 || op == 157;
}
// Operand sizes must come from this subset too, not just the filtering: for an opcode left out,
// such as 18, the walk steps one byte and takes the following byte as the next opcode.
constexpr WordOpcodeTable PAPX_OPCODES = wordOpcodeSubset(OPCODES, papxKnows);

enum : uint8_t {
  SPRM_STYLE = 2,
  SPRM_STYLE_MAP = 3,
  SPRM_STYLE_ADD = 4,
  SPRM_TABS = 15,
  SPRM_TABS_TOLERANCE = 23,
  SPRM_SHADING = 56,
  SPRM_CLEAR_TOGGLES = 57,
  SPRM_STYLE_CHP = 58,
  SPRM_BOLD = 60,
  SPRM_HIDDEN = 67,
  SPRM_SIZE_POSITION = 70,
  SPRM_TO_STYLE = 78,
  SPRM_SIZE_WORD = 79,
  SPRM_SIZE_WORD_ADD = 80,
  SPRM_TO_STYLE_SIZE = 81,
  SPRM_TO_STYLE_SIZE_IF = 83,
  SPRM_SCALE_FLAG = 94,
  SPRM_SCALE = 95,
  SPRM_CELLS = 152,
  SPRM_CELL_SHADING = 154,
  SPRM_INSERT_CELLS = 158,
  SPRM_DELETE_CELLS = 159,
  SPRM_CELL_WIDTH = 160,
  SPRM_MERGE_CELLS = 161,
  SPRM_SPLIT_CELLS = 162,
  SPRM_CELL_BORDER = 163,
};
// Opcodes 60 to 67 map to these eight bits from the top: 60 is 0x8000 and 67 is 0x0100.
constexpr uint16_t TOGGLE_BITS = 0xFF00;    // bold down to hidden
// Leaves out 0x0100, so the return to the style's values in toStyle does not cover hidden.
constexpr uint16_t STYLE_TOGGLES = 0xFE00;  // bold down to all caps
constexpr int TAB_DESCRIPTOR_SHIFT = 8;
constexpr int CELL_DESCRIPTOR_SIZE = 10;
constexpr int PAPX_SPRMS = 7;  // the sprms start at byte 8, the seventh after the style code

// ---- Tabs: the file's descriptor byte is the high byte of the PAP's.

void changeTabs(Mwd4Pap* pap, const Operands& o, bool tolerances) {
  // Edits the PAP's tab arrays in place, bounded by MWD4_MAX_TABS. The shift turns a descriptor
  // byte 0x40 into 0x4000.
  wordChangeTabs(o.p, o.n, WordOrder::Big, tolerances,
                 WordTabs<uint16_t>{&pap->tabCount, pap->tabPositions, pap->tabDescriptors, MWD4_MAX_TABS},
                 [](uint8_t b) { return static_cast<uint16_t>(b << TAB_DESCRIPTOR_SHIFT); });
}

// ---- Paragraphs.

// Opcode 2: the style's PAP in place of the paragraph's.
void takeStyle(Mwd4Pap* pap, uint8_t code, bool keepTableFlags) {
  // The whole PAP is replaced, so whatever earlier sprms set is lost. The two table flags are
  // saved first because, outside a paragraph exception, they describe where the paragraph stands
  // and must outlive a change of style. A code without a style gets Normal's PAP, or the null
  // style's if Normal is not loaded.
  uint8_t inTable = pap->inTable, rowEnd = pap->rowEnd;
  *pap = mwd4StyleHandle(code).pap;
  if (keepTableFlags) {
    pap->inTable = inTable;
    pap->rowEnd = rowEnd;
  }
}

void paragraph(uint8_t op, const Operands& o, Mwd4Pap* pap, bool fromPapx) {
  // The shared handler goes first; the switch sees just the opcodes it does not take.
  if (wordParagraphField(op, o, pap)) return;
  switch (op) {
    case SPRM_STYLE: takeStyle(pap, o.u8(0), !fromPapx); break;
    case SPRM_STYLE_MAP: {
      int s = pap->style;
      // Byte 0 is the count, so style s finds its new code at byte s and style 0 is never mapped.
      // With operand 4, 10, 11, 12, 13, style 3 becomes 12. Just the code changes; the properties
      // stay.
      if (s != 0 && s <= o.u8(0) && s < o.n) pap->style = o.u8(s);
      break;
    }
    // The sum wraps at 8 bits: 250 plus 10 gives 4.
    case SPRM_STYLE_ADD: pap->style = static_cast<uint8_t>(pap->style + o.u8(0)); break;
    case 10: pap->borderLineKind = o.u8(0); break;
    case 11: pap->borderLineStyle = o.u8(0); break;
    case 14: pap->flag14 = o.u8(0); break;
    case SPRM_TABS: changeTabs(pap, o, false); break;
    case 18: pap->left = wordLeftIndentMoved(pap->left, o.s16(0)); break;
    // The sign is dropped. Widening first lets -32768 become 32768, which is then clamped to fit
    // 16 bits.
    case 20: pap->lineSpacing = clamp16(std::abs(int32_t{o.s16(0)})); break;
    case SPRM_TABS_TOLERANCE: changeTabs(pap, o, true); break;
    case 29: pap->positionCode = o.u8(0); break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35: pap->borders[op - 30] = o.s16(0); break;
    case 36: pap->distance = o.s16(0); break;
    // Byte 0 is the operand's count, so the value starts at byte 1.
    case SPRM_SHADING: pap->shading = o.s16(1); break;
    default: break;
  }
}

// ---- Characters.

void setStyleBits(Mwd4Chp* chp, uint16_t mask, int shift, int value) {
  chp->style = wordWithBits(chp->style, mask, static_cast<uint16_t>(value << shift));
}

// Opcodes 78, 81 and 83: what the operand's image names and the CHP still
// has goes back to the paragraph style's value.
void toStyle(Mwd4Chp* chp, uint8_t op, const Operands& o) {
  uint8_t image[CHP_IMAGE_SIZE] = {};
  // The copy is held to the smallest of the stated count, the bytes really there and the image's
  // size. The image starts as zeros, so fields missing from a short operand are compared as zero.
  std::memcpy(image, o.p + 1, static_cast<size_t>(std::min<int32_t>({o.u8(0), o.n - 1, CHP_IMAGE_SIZE})));
  uint16_t attributes = be16(image);
  uint16_t font = be16(image + 2);
  uint8_t size = image[4];
  auto position = static_cast<int8_t>(image[5]);
  uint16_t style = be16(image + 6);
  const Mwd4Chp& s = mwd4.paraStyleChp;
  chp->attributes = wordBitsToStyle(chp->attributes, attributes, s.attributes, STYLE_TOGGLES);
  if (chp->font == font) chp->font = s.font;
  // Opcode 78 takes back the size byte alone. Opcode 81 also takes the size word, and 83 does so
  // just when the low 16 bits of the extension are zero.
  if (chp->size == size) {
    if (op == SPRM_TO_STYLE_SIZE || (op == SPRM_TO_STYLE_SIZE_IF && (chp->extension & 0xFFFF) == 0)) {
      chp->setSizeWord(s.sizeWord());
      // A size word too large for the byte leaves the marker CHP_SIZE_IN_WORD there, which tells
      // readers to look at the word.
      chp->size = s.sizeWord() > CHP_SIZE_IN_WORD ? CHP_SIZE_IN_WORD : s.size;
    } else {
      chp->size = s.size;
    }
  }
  if (chp->position == position) chp->position = s.position;
  // Spacing and underline are each compared as a whole field, so one can go back to the style
  // while the other stays. Colour is not touched.
  for (uint16_t mask : {CHP_SPACING_MASK, CHP_UNDERLINE_MASK})
    chp->style = wordFieldToStyle(chp->style, style, s.style, mask);
}

void character(uint8_t op, const Operands& o, Mwd4Chp* chp) {
  if (op >= SPRM_BOLD && op <= SPRM_HIDDEN) {
    // The bit follows from the opcode: 62 gives 0x8000 >> 2 = 0x2000. The paragraph style's
    // attributes go along so that the operand can be resolved against them.
    chp->attributes = wordToggled(chp->attributes, static_cast<uint16_t>(0x8000 >> (op - SPRM_BOLD)), o.u8(0),
                                  mwd4.paraStyleChp.attributes);
    return;
  }
  switch (op) {
    case SPRM_CLEAR_TOGGLES: chp->attributes &= static_cast<uint16_t>(~TOGGLE_BITS); break;
    case SPRM_STYLE_CHP: {
      // Saved before the copy, because whether a character is special belongs to the text and not
      // to the style.
      uint16_t special = chp->attributes & CHP_SPECIAL;
      *chp = mwd4.paraStyleChp;
      chp->attributes = static_cast<uint16_t>((chp->attributes & ~CHP_SPECIAL) | special);
      break;
    }
    case 68: chp->font = o.u16(0); break;
    case 69: setStyleBits(chp, CHP_UNDERLINE_MASK, CHP_UNDERLINE_SHIFT, o.u8(0)); break;
    case SPRM_SIZE_POSITION:
      // A zero byte means no change, so this opcode cannot set the position back to 0. The
      // position is stored signed: 0xFA becomes -6.
      if (o.u8(0) != 0) chp->size = o.u8(0);
      if (o.u8(2) != 0) chp->position = o.s8(2);
      break;
    case 73: setStyleBits(chp, CHP_COLOR_MASK, CHP_COLOR_SHIFT, o.u8(0)); break;
    case 74: chp->size = o.u8(0); break;
    case 76:
    case 77: chp->position = o.s8(0); break;
    case SPRM_TO_STYLE:
    case SPRM_TO_STYLE_SIZE:
    case SPRM_TO_STYLE_SIZE_IF: toStyle(chp, op, o); break;
    case SPRM_SIZE_WORD:
      // Special characters are passed over: in the CHPX image the bytes that hold the size word
      // belong to the extension for them.
      if ((chp->attributes & CHP_SPECIAL) == 0) chp->setSizeWord(o.u16(1));
      break;
    // The addition wraps at 16 bits, which lets it subtract: 24 plus 0xFFFE gives 22.
    case SPRM_SIZE_WORD_ADD: chp->setSizeWord(static_cast<uint16_t>(chp->sizeWord() + o.u16(1))); break;
    case SPRM_SCALE_FLAG:
      // The scale state is kept on the reader and not in the CHP, so it outlasts the run that set
      // it; the flag is set here and not cleared.
      if (o.u8(0) == 1) mwd4.scaleFlag1 = true;
      break;
    case SPRM_SCALE:
      mwd4.scaleFlag2 = true;
      // The four numbers lie at bytes 1, 3, 5 and 7 of the nine-byte operand.
      for (int i = 0; i < 4; ++i) mwd4.scale[i] = o.s16(1 + 2 * i);
      break;
    default: break;
  }
}

// ---- Sections.

void section(uint8_t op, const Operands& o, Mwd4Sep* sep) {
  // Section opcodes without a case, such as 123 or 129, have their operands stepped over and leave
  // the SEP alone.
  switch (op) {
    case 117: sep->breakKind = o.u8(0); break;
    case 118: sep->titlePage = o.u8(0); break;
    case 119: sep->columnsMinusOne = o.u16(0); break;
    case 120: sep->columnSpacing = o.s16(0); break;
    case 121: sep->byte121 = o.u8(0); break;
    case 122: sep->pageNumberFormat = o.u8(0); break;
    case 125: sep->pageNumberRestart = o.u8(0); break;
    case 126: sep->byte126 = o.u8(0); break;
    case 127: sep->byte127 = o.u8(0); break;
    case 128: sep->headerBits = o.u8(0); break;
    default: break;
  }
}

// ---- Table rows. A TAP holds 32 cells: counts and indexes from the file
// are cut to them.

void readCells(Mwd4Tap* tap, const Operands& o) {
  // The count is at byte 2, followed by count + 1 boundaries of two bytes and count descriptors of
  // ten. For two cells the boundaries are at 3, 5 and 7 and the descriptors at 9 and 19.
  int count = std::min<int>(o.u8(2), MWD4_MAX_CELLS);
  tap->cellCount = static_cast<int16_t>(count);
  int32_t at = 3;
  for (int i = 0; i <= count; ++i, at += 2) tap->boundaries[i] = o.s16(at);
  for (int i = 0; i < count; ++i, at += CELL_DESCRIPTOR_SIZE) {
    tap->cells[i].flags = o.u16(at);
    // Two bytes of flags and four borders of two bytes make up the ten of a descriptor.
    for (int side = 0; side < 4; ++side) tap->cells[i].borders[side] = o.s16(at + 2 + 2 * side);
  }
}

void insertCells(Mwd4Tap* tap, int index, int k, int16_t width) {
  int count = wordCellCount(*tap);
  index = std::min(index, MWD4_MAX_CELLS);
  // Space is counted from the larger of index and count, so the result stays within 32 cells: with
  // 30 cells, inserting 10 at index 5 adds 2.
  k = std::max(0, std::min(k, MWD4_MAX_CELLS - std::max(index, count)));
  if (index < count) {
    if (k == 0) return;
    // Runs from the top down so that no boundary is overwritten before it has moved. Boundaries 0,
    // 1000, 2000 with one cell of 500 inserted at index 1 become 0, 1000, 1500, 2500.
    for (int i = count; i >= index; --i) tap->boundaries[i + k] = clamp16(tap->boundaries[i] + k * width);
    for (int i = count - 1; i >= index; --i) tap->cells[i + k] = tap->cells[i];
    for (int j = 1; j <= k; ++j) tap->boundaries[index + j] = clamp16(tap->boundaries[index] + j * width);
    for (int j = 0; j < k; ++j) tap->cells[index + j] = WordCell{};
    tap->cellCount = static_cast<int16_t>(count + k);
    return;
  }
  // Past the count: the missing cells w wide, then the k new ones.
  for (int i = count + 1; i <= index + k; ++i) {
    // With two cells, index 4 and k 1, this makes cells 2, 3 and 4, each starting where the one
    // before ends, and the count becomes 5.
    tap->boundaries[i] = clamp16(tap->boundaries[i - 1] + width);
    tap->cells[i - 1] = WordCell{};
  }
  tap->cellCount = static_cast<int16_t>(index + k);
}

void deleteCells(Mwd4Tap* tap, int first, int limit) {
  int count = wordCellCount(*tap);
  // The limit is exclusive, and one beyond the row deletes up to its end.
  limit = std::min(limit, count);
  int n = limit - first;
  if (first < 0 || n <= 0) return;
  // Later cells keep their place on the page and the cell before the gap widens: deleting cell 1
  // from 0, 1000, 2000, 3000 leaves 0, 2000, 3000. This loop goes one step further than the next
  // because a row has one more boundary than cells.
  for (int i = first; i + n <= count; ++i) tap->boundaries[i] = tap->boundaries[i + n];
  for (int i = first; i + n < count; ++i) tap->cells[i] = tap->cells[i + n];
  tap->cellCount = static_cast<int16_t>(count - n);
}

void setCellWidth(Mwd4Tap* tap, int first, int limit, int16_t width) {
  int count = wordCellCount(*tap);
  limit = std::min(limit, count);
  if (first < 0 || first >= limit) return;
  // Taken before the loops, which overwrite the old boundary at limit. Setting cells 0 and 1 of 0,
  // 1000, 2000, 3000 to 600 gives a change of -800, so the result is 0, 600, 1200, 2200.
  int32_t change = tap->boundaries[first] + (limit - first) * width - tap->boundaries[limit];
  for (int i = first + 1; i <= limit; ++i) tap->boundaries[i] = clamp16(tap->boundaries[i - 1] + width);
  for (int i = limit + 1; i <= count; ++i) tap->boundaries[i] = clamp16(tap->boundaries[i] + change);
}

void mergeCells(Mwd4Tap* tap, int first, int limit, bool merge) {
  limit = std::min(limit, wordCellCount(*tap));
  // A split clears at least the cell at first, even when limit does not exceed it or the row has
  // no count yet; the next line then keeps the index inside the array.
  if (!merge) limit = std::max(limit, first + 1);
  limit = std::min(limit, MWD4_MAX_CELLS);
  for (int i = std::max(first, 0); i < limit; ++i) {
    uint16_t& flags = tap->cells[i].flags;
    // Both flags are cleared first, so an earlier merge leaves nothing behind. Merging from 1 to
    // limit 4 marks cell 1 as the first and cells 2 and 3 as merged into it.
    flags = static_cast<uint16_t>(flags & ~(CELL_FIRST_MERGED | CELL_MERGED));
    if (merge) flags = static_cast<uint16_t>(flags | (i == first ? CELL_FIRST_MERGED : CELL_MERGED));
  }
}

void cellBorders(Mwd4Tap* tap, int first, int limit, uint8_t which, int16_t code) {
  wordSetCellBorders(tap->cells, {std::max(first, 0), std::min(limit, wordCellCount(*tap))}, which, code);
}

void tableRow(uint8_t op, const Operands& o, Mwd4Tap* tap, bool fromPapx) {
  switch (op) {
    case 146: tap->justification = static_cast<int16_t>(o.u16(0) & 0xFF); break;
    case 147: {
      // A new left edge: the row's text starts at the value, every boundary
      // moving with the first.
      int32_t shift = o.s16(0) - tap->halfGap - tap->boundaries[0];
      for (int i = 0; i <= wordCellCount(*tap); ++i) tap->boundaries[i] = clamp16(tap->boundaries[i] + shift);
      break;
    }
    case 148:
      // Moves the first boundary against the change in half gap, so the text's left edge, their
      // sum, stays put: -108 with 108 becomes -200 with 200. The old half gap is needed here and
      // so is replaced afterwards.
      tap->boundaries[0] = clamp16(tap->boundaries[0] + tap->halfGap - o.s16(0));
      tap->halfGap = o.s16(0);
      break;
    case 150:
    case 153: tap->rowHeight = o.s16(0); break;
    case SPRM_CELLS: readCells(tap, o); break;
    case SPRM_CELL_SHADING:
      // Cell shading counts just in a paragraph exception. The operand's first byte counts bytes,
      // two for each cell.
      if (!fromPapx) break;
      for (int i = 0; i < std::min<int>(o.u8(0) / 2, MWD4_MAX_CELLS); ++i) tap->shading[i] = o.s16(1 + 2 * i);
      break;
    case SPRM_INSERT_CELLS: insertCells(tap, o.u8(0), o.u8(1), o.s16(2)); break;
    case SPRM_DELETE_CELLS: deleteCells(tap, o.u8(0), o.u8(1)); break;
    case SPRM_CELL_WIDTH: setCellWidth(tap, o.u8(0), o.u8(1), o.s16(2)); break;
    case SPRM_MERGE_CELLS: mergeCells(tap, o.u8(0), o.u8(1), true); break;
    case SPRM_SPLIT_CELLS: mergeCells(tap, o.u8(0), o.u8(1), false); break;
    case SPRM_CELL_BORDER: cellBorders(tap, o.u8(0), o.u8(1), o.u8(2), o.s16(3)); break;
    default: break;
  }
}

// Which record an opcode changes.
enum class Target { Paragraph, Character, Section, TableRow };
constexpr Target targetOf(uint8_t op) {
  // Tested from the highest group down, so each bound needs no upper limit.
  if (op >= 146) return Target::TableRow;
  if (op >= 117) return Target::Section;
  if (op >= SPRM_CLEAR_TOGGLES) return Target::Character;
  return Target::Paragraph;
}

// Walks a run of sprms; the paragraph exception's walk knows fewer opcodes
// and passes the others as one byte.
void walk(const uint8_t* run, int32_t length, Mwd4Chp* chp, Mwd4Pap* pap, Mwd4Tap* tap, Mwd4Sep* sep, bool fromPapx) {
  // Operands are measured even when the record they would change is null. A caller can thus ask
  // for one kind of property and the walk still stays in step.
  wordWalkSprms(fromPapx ? PAPX_OPCODES : OPCODES, WordOrder::Big, run, length,
                [&](uint8_t op, const Operands& o, int32_t /*left*/) {
                  if (fromPapx && !papxKnows(op)) return;
                  switch (targetOf(op)) {
                      // clang-format off
                    case Target::Paragraph: if (pap) paragraph(op, o, pap, fromPapx); break;
                    case Target::Character: if (chp) character(op, o, chp); break;
                    case Target::Section: if (sep) section(op, o, sep); break;
                    case Target::TableRow: if (tap) tableRow(op, o, tap, fromPapx); break;
                      // clang-format on
                  }
                });
}

}  // namespace

// Any record may be null, and its sprms are then skipped. Section exceptions and piece PRMs come
// in here, with the full opcode table.
void mwd4ApplySprms(const uint8_t* run, int32_t length, Mwd4Chp* chp, Mwd4Pap* pap, Mwd4Tap* tap, Mwd4Sep* sep) {
  if (run == nullptr || length <= 0) return;
  walk(run, length, chp, pap, tap, sep, false);
}

void mwd4ApplyPapx(Mwd4Pap* pap, Mwd4Tap* tap, const uint8_t* papx, int32_t length) {
  // An exception with no bytes after the first seven changes nothing; those seven are not looked
  // at here.
  if (papx == nullptr || length <= PAPX_SPRMS) return;
  walk(papx + PAPX_SPRMS, length - PAPX_SPRMS, nullptr, pap, tap, nullptr, true);
}

void mwd4ApplyChpx(Mwd4Chp* chp, const uint8_t* chpx, int32_t length) {
  if (chpx == nullptr || length <= 0) return;
  uint8_t image[CHP_IMAGE_SIZE] = {};
  std::memcpy(image, chpx, static_cast<size_t>(std::min(length, CHP_IMAGE_SIZE)));
  uint16_t present = be16(image);
  // Exclusive or, not assignment: the bits are differences from the CHP so far, so a bold bit over
  // a bold style gives plain text.
  chp->attributes ^= present & CHP_TOGGLES;
  if (present & 0x10) chp->font = be16(image + 2);
  if (present & 0x08) {
    chp->size = image[4];
    // For word5 files the marker in the size byte means that the real size is the word at byte 8.
    if (mwd4.word5 && chp->size == CHP_SIZE_IN_WORD) chp->setSizeWord(be16(image + 8));
  }
  uint16_t style = be16(image + 6);
  // The image's style word is laid out like the CHP's, so its bits go in under the mask without a
  // shift.
  if (present & 0x20) chp->style = wordWithBits(chp->style, CHP_COLOR_MASK, style);
  if (present & 0x04) chp->style = wordWithBits(chp->style, CHP_UNDERLINE_MASK, style);
  if (present & 0x02) chp->position = static_cast<int8_t>(image[5]);
  if (present & 0x01) chp->style = wordWithBits(chp->style, CHP_SPACING_MASK, style);
  // A special character uses bytes 8 to 11 as one 32-bit value, so this comes after the size word
  // has been read from the same place.
  if (present & CHP_SPECIAL) chp->extension = be32(image + 8);
}
