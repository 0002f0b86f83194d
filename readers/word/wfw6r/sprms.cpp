// The property interpreter: a grpprl (a run of sprms, each an opcode and
// its operand) applied to the reader's own CHP, PAP, TAP and SEP records.
// Every operand is measured before it is read: a sprm whose operand runs
// past the end of its grpprl ends the walk, and a count inside an operand
// is bounded by the operand.
#include <algorithm>
#include <cstring>

#include "readers/word/common/word_order.h"
#include "readers/word/common/word_prop_sprms.h"
#include "readers/word/common/word_sprm.h"
#include "readers/word/common/word_tabs.h"
#include "readers/word/common/word_tap.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

using Operand = WordOperand;
using Operands = WordOperands;

// Laid out like the opcode tables: paragraph, character, section, table.
constexpr WordOpcodeRange OPCODE_RANGES[] = {
    // clang-format off
    {2, 2, Operand::Fixed, 2},      {3, 3, Operand::Counted, 0},   {4, 11, Operand::Fixed, 1},
    {12, 12, Operand::Fixed, 53},   {13, 14, Operand::Fixed, 1},   {15, 15, Operand::Counted, 0},
    {16, 19, Operand::Fixed, 2},    {20, 20, Operand::Fixed, 4},   {21, 22, Operand::Fixed, 2},
    {23, 23, Operand::Counted, 0},  {24, 25, Operand::Fixed, 1},   {26, 28, Operand::Fixed, 2},
    {29, 29, Operand::Fixed, 1},    {30, 36, Operand::Fixed, 2},   {37, 37, Operand::Fixed, 1},
    {38, 43, Operand::Fixed, 2},    {44, 44, Operand::Fixed, 1},   {45, 45, Operand::Fixed, 2},
    {46, 46, Operand::Fixed, 1},    {47, 49, Operand::Fixed, 2},   {50, 51, Operand::Fixed, 1},

    {65, 67, Operand::Fixed, 1},    {68, 68, Operand::Fixed, 5},   {69, 69, Operand::Fixed, 2},
    {70, 70, Operand::Fixed, 4},    {71, 71, Operand::Fixed, 1},   {72, 72, Operand::Fixed, 2},
    {73, 73, Operand::Fixed, 3},    {74, 74, Operand::Fixed, 4},   {75, 75, Operand::Fixed, 1},
    {80, 80, Operand::Fixed, 2},    {81, 81, Operand::CountedSigned, 0}, {82, 82, Operand::Fixed, 1},
    {83, 83, Operand::Fixed, 0},    {85, 92, Operand::Fixed, 1},   {93, 93, Operand::Fixed, 2},
    {94, 94, Operand::Fixed, 1},    {95, 95, Operand::Fixed, 3},   {96, 97, Operand::Fixed, 2},
    {98, 98, Operand::Fixed, 1},    {99, 99, Operand::Fixed, 2},   {100, 100, Operand::Fixed, 1},
    {101, 101, Operand::Fixed, 2},  {102, 102, Operand::Fixed, 1}, {103, 103, Operand::Counted, 0},
    {104, 104, Operand::Fixed, 1},  {105, 107, Operand::Fixed, 2}, {108, 108, Operand::Counted, 0},
    {109, 110, Operand::Fixed, 2},  {117, 119, Operand::Fixed, 1}, {120, 120, Operand::Fixed, 12},
    {121, 124, Operand::Fixed, 2},

    {131, 132, Operand::Fixed, 1},  {133, 133, Operand::Fixed, 212}, {136, 137, Operand::Fixed, 3},
    {138, 139, Operand::Fixed, 1},  {140, 141, Operand::Fixed, 2}, {142, 143, Operand::Fixed, 1},
    {144, 145, Operand::Fixed, 2},  {146, 147, Operand::Fixed, 1}, {148, 149, Operand::Fixed, 2},
    {150, 153, Operand::Fixed, 1},  {154, 157, Operand::Fixed, 2}, {158, 159, Operand::Fixed, 1},
    {160, 161, Operand::Fixed, 2},  {162, 162, Operand::Fixed, 1}, {164, 171, Operand::Fixed, 2},
    // clang-format on

    {182, 184, Operand::Fixed, 2},
    {185, 186, Operand::Fixed, 1},
    {187, 187, Operand::Fixed, 12},
    {188, 188, Operand::Sized, 0},
    {189, 189, Operand::Fixed, 2},
    {190, 190, Operand::Sized, 0},
    // The shading operand's first byte is its length, its second the cell count.
    {191, 191, Operand::Counted, 0},
    {192, 192, Operand::Fixed, 4},
    {193, 193, Operand::Fixed, 5},
    {194, 194, Operand::Fixed, 4},
    {195, 195, Operand::Fixed, 2},
    {196, 196, Operand::Fixed, 4},
    {197, 198, Operand::Fixed, 2},
    {199, 199, Operand::Fixed, 5},
    {200, 200, Operand::Fixed, 4},
};

// The ranges are spread out at compile time into one entry per opcode, which the walk uses to
// measure operands.
constexpr WordOpcodeTable OPCODES = wordOpcodeTable(OPCODE_RANGES);
// Spot checks that opcodes in the gaps between ranges stay unknown. A range widened by mistake
// over 52, 84, 163 or 201 fails the build.
static_assert(OPCODES.info[52].kind == Operand::None && OPCODES.info[84].kind == Operand::None &&
              OPCODES.info[163].kind == Operand::None && OPCODES.info[201].kind == Operand::None);

// Opcodes by name, where a case refers to them.
enum : uint8_t {
  SPRM_STYLE = 2,
  SPRM_TABS = 15,
  SPRM_TABS_TOLERANCE = 23,
  SPRM_POSITION = 29,
  SPRM_MAJORITY = 103,
  SPRM_MAJORITY_ALT = 108,
};

// The operand is resolved against the style's attributes in toggleBase, not just the current ones,
// so toggleBase must be set before character sprms are applied. applyEntry does so for the style
// sheet.
uint32_t toggled(uint32_t attributes, uint32_t bit, uint8_t operand) {
  return wordToggled(attributes, bit, operand, wfw6.toggleBase.attributes);
}

// The value is shifted up to its field's place first, as the mask describes the field where it
// lies in the packed word.
uint16_t withPacked(uint16_t packed, uint16_t mask, int shift, unsigned value) {
  return wordWithBits(packed, mask, static_cast<uint16_t>(value << shift));
}

// ---- Paragraphs.

void positionReferences(Wfw6Pap* pap, uint8_t b) {
  // These values hold unless one of the four cases below matches, so an unlisted operand still
  // leaves all three fields set.
  pap->frameKind = 2;
  pap->horizontalRef = 1;
  pap->verticalRef = 2;
  // Operands from 192 up, or with both bits of 0x30 set, keep the values above. 0x52 passes both
  // tests and its high half 0x50 selects 1, 1, 1; 0x70 returns here.
  if (b > 191 || (b & 0x30) == 0x30) return;
  switch (b & 0xF0) {
    case 0x40: pap->frameKind = 1, pap->horizontalRef = 1, pap->verticalRef = 0; break;
    case 0x50: pap->frameKind = 1, pap->horizontalRef = 1, pap->verticalRef = 1; break;
    case 0x80: pap->frameKind = 1, pap->horizontalRef = 2, pap->verticalRef = 0; break;
    case 0x90: pap->frameKind = 1, pap->horizontalRef = 2, pap->verticalRef = 1; break;
    default: break;
  }
}

// Deletions, then additions; counts are cut to what the operand holds.
void changeTabs(Wfw6Pap* pap, const Operands& o, bool tolerances) {
  // Both tab sprms come through here and differ only in the tolerances flag. Descriptors are
  // single bytes in this record, so the conversion passes them on unchanged.
  wordChangeTabs(o.p, o.n, WordOrder::Little, tolerances,
                 WordTabs<uint8_t>{&pap->tabCount, pap->tabPositions, pap->tabDescriptors, WFW6_MAX_TABS},
                 [](uint8_t b) { return b; });
}

void paragraph(uint8_t op, const Operands& o, Wfw6Style* record) {
  Wfw6Pap* pap = &record->pap;
  // Fields handled by the common code are finished here. A case added below for such an opcode
  // would not be reached.
  if (wordParagraphField(op, o, pap)) return;
  switch (op) {
    case SPRM_STYLE: {
      // An istd outside the style sheet gives no handle, and the record is then left as it was.
      const Wfw6Style* style = wfw6StyleHandle(o.u8(0));
      if (style == nullptr) break;
      // The assignment replaces the whole record, character properties included. The two table
      // flags belong to the paragraph's place in the text rather than to its style, so they are
      // saved and put back.
      uint8_t inTable = pap->inTable, rowEnd = pap->rowEnd;
      *record = *style;
      record->pap.inTable = inTable;
      record->pap.rowEnd = rowEnd;
      break;
    }
    case 10: pap->brcl = o.u8(0); break;
    case 11: pap->brcp = o.u8(0); break;
    case 14: pap->noLineNumbers = o.u8(0); break;
    case SPRM_TABS: changeTabs(pap, o, false); break;
    // The operand is a signed change to the present indent, not a new value, so the result depends
    // on the sprms applied before it.
    case 18: pap->left = wordLeftIndentMoved(pap->left, o.s16(0)); break;
    case 20:
      // The operand is two words: the spacing itself, then the flag for whether it is a multiple
      // of lines.
      pap->lineSpacing = o.s16(0);
      pap->multipleLine = o.s16(2);
      break;
    case SPRM_TABS_TOLERANCE: changeTabs(pap, o, true); break;
    case SPRM_POSITION: positionReferences(pap, o.u8(0)); break;
    case 37: pap->wrap = o.u8(0); break;
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    // Opcodes 38 to 43 fill border slots 0 to 5 in order.
    case 43: pap->borders[op - 38] = o.s16(0); break;
    // The top bit is not part of the height and is masked off: 0x8168 gives 0x0168, or 360.
    case 45: pap->frameHeight = static_cast<int16_t>(o.u16(0) & 0x7FFF); break;
    case 47: pap->shading = o.s16(0); break;
    case 48: pap->distanceV = o.s16(0); break;
    case 49: pap->distanceH = o.s16(0); break;
    case 50: pap->locked = o.u8(0); break;
    case 51: pap->widowControl = o.u8(0); break;
    default: break;  // 3, 4, 12, 13, 30 to 36, 44, 46: read past, nothing set
  }
}

// ---- Characters.

// The low attribute bits the majority rule looks at.
constexpr uint32_t MAJORITY_BITS = 0x7F;
// The image holds the attributes in bytes 0 and 1, the font in 2 and 3, the size in 4, the raise
// in 5, the spacing in 6 and 7 and the packed fields in 8 and 9.
constexpr int32_t MAJORITY_IMAGE_SIZE = 10;

// The image is a set of values to compare with. Where a run's font, size or raise equals the
// image's, it goes back to the style's value in toggleBase; where it differs, it is kept. With
// image font 5 and style font 3, a run in font 5 becomes 3 and a run in font 7 stays 7. The caller
// must supply at least MAJORITY_IMAGE_SIZE bytes.
void majority(Wfw6Chp* chp, const uint8_t* image) {
  const Wfw6Chp& style = wfw6.toggleBase;
  int16_t font = static_cast<int16_t>(le16(image + 2));
  uint8_t size = image[4];
  int8_t raised = static_cast<int8_t>(image[5]);
  int16_t spacing = static_cast<int16_t>(le16(image + 6));
  uint16_t packed = le16(image + 8);
  chp->attributes = wordBitsToStyle(chp->attributes, le16(image), style.attributes, MAJORITY_BITS);
  if (chp->font == font) chp->font = style.font;
  if (chp->size == size) chp->size = style.size;
  if (chp->raised == raised) chp->raised = style.raised;
  chp->spacing = spacing;
  // Superscript, underline and colour share one packed word but are compared one by one, so a
  // difference in one does not decide the others.
  for (uint16_t mask : {CHP_SUPER_SUB_MASK, CHP_UNDERLINE_MASK, CHP_COLOR_MASK})
    chp->packed = wordFieldToStyle(chp->packed, packed, style.packed, mask);
}

// The order follows opcodes 85 to 92, as the index is the opcode less 85: opcode 87 is CHP_STRIKE.
// Reordering the list would change what files mean.
constexpr uint32_t TOGGLE_BITS[] = {CHP_BOLD,   CHP_ITALIC,     CHP_STRIKE, CHP_OUTLINE,
                                    CHP_SHADOW, CHP_SMALL_CAPS, CHP_CAPS,   CHP_HIDDEN};

// The size an operand in half-points sets; a result below 8 becomes 8.
constexpr int32_t MIN_SIZE_AFTER_CHANGE = 8;

// majorityImage is null unless the opcode is a majority sprm and its whole image lies within the
// grpprl.
void character(uint8_t op, const Operands& o, const uint8_t* majorityImage, Wfw6Chp* chp) {
  switch (op) {
    case 68:
      // Byte 0 of the operand is passed over; the location is the four bytes after it. The
      // character is also marked special here, without a sprm of its own.
      chp->pictureLocation = o.s32(1);
      chp->special = 1;
      break;
    case 69: chp->revisionAuthor = o.s16(0); break;
    case 70: chp->revisionDate = o.s32(0); break;
    case 71: chp->attributes = toggled(chp->attributes, CHP_DATA, o.u8(0)); break;
    case 72: chp->revisionReason = o.s16(0); break;
    case 73:
      chp->charsetFlag = o.u8(0);
      chp->charset = o.s16(1);
      break;
    case 74:
      chp->symbolFont = o.s16(1);
      chp->symbolChar = o.u8(3);
      break;
    case 75: chp->ole = o.u8(0); break;
    case 80: chp->charStyle = o.s16(0); break;
    case 82:
      // Only the low eight attribute bits go, so 0x1FF becomes 0x100. Colour and underline are
      // cleared too, while font, size and the other fields stay.
      chp->attributes &= ~0xFFu;
      chp->packed &= static_cast<uint16_t>(~(CHP_COLOR_MASK | CHP_UNDERLINE_MASK));
      break;
    // Every attribute returns to the style's value except CHP_SPECIAL, which says what the
    // character is rather than how it looks and so is kept from the run.
    case 83: chp->attributes = (wfw6.toggleBase.attributes & ~CHP_SPECIAL) | (chp->attributes & CHP_SPECIAL); break;
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92: chp->attributes = toggled(chp->attributes, TOGGLE_BITS[op - 85], o.u8(0)); break;
    case 93: chp->font = o.s16(0); break;
    case 94: chp->packed = withPacked(chp->packed, CHP_UNDERLINE_MASK, CHP_UNDERLINE_SHIFT, o.u8(0)); break;
    case 95:
      // Zero means no change for both the size and the raise, so this sprm can't set either to 0.
      // Byte 1 is not used.
      if (o.u8(0) != 0) chp->size = o.u8(0);
      if (o.u8(2) != 0) chp->raised = o.s8(2);
      break;
    case 96: chp->spacing = o.s16(0); break;
    case 97: chp->language = o.s16(0); break;
    case 98: chp->packed = withPacked(chp->packed, CHP_COLOR_MASK, CHP_COLOR_SHIFT, o.u8(0)); break;
    // Three opcodes set the size outright, each with a word operand in half-points.
    case 99:
    case 105:
    case 109: chp->size = o.s16(0); break;
    // Opcodes 101 and 102 set the same signed field and differ only in operand width, a word
    // against a byte. Reading 102 as a word would take in the next sprm's opcode.
    case 101: chp->raised = o.s16(0); break;
    case 102: chp->raised = o.s8(0); break;
    case SPRM_MAJORITY:
    case SPRM_MAJORITY_ALT:
      // An image cut short by the end of the grpprl leaves the run unchanged.
      if (majorityImage) majority(chp, majorityImage);
      break;
    case 104: chp->packed = static_cast<uint16_t>((chp->packed & ~CHP_SUPER_SUB_MASK) | o.u8(0)); break;
    case 106: {
      // A change that takes the size below 8 (or below 0) leaves 8.
      int32_t size = chp->size + o.s16(0);
      // The sum is formed in 32 bits, so it can't wrap before it is clamped: 20 with a change of
      // -16 gives 4 and becomes 8, and a sum past 32767 stops there.
      chp->size = static_cast<int16_t>(std::clamp<int32_t>(size, MIN_SIZE_AFTER_CHANGE, INT16_MAX));
      break;
    }
    case 107: chp->kerning = o.s16(0); break;
    case 117: chp->special = o.u8(0); break;
    case 118: chp->object = o.u8(0); break;
    case 121:
    case 122:
    case 123:
    // Picture borders are kept in the reader's state, not in the CHP, so they are written even
    // though the caller passed a CHP to fill. Opcodes 121 to 124 fill slots 0 to 3.
    case 124: wfw6.pictureBorders[op - 121] = o.s16(0); break;
    default: break;  // 65 to 67, 81, 100, 110, 119, 120: read past, nothing set
  }
}

// ---- Sections.

void section(uint8_t op, const Operands& o, Wfw6Sep* sep) {
  switch (op) {
    case 136:
    case 137: {
      // The operand is a column number and then its width or spacing. The number comes from the
      // file, so one past the arrays is dropped before it is used as an index.
      uint8_t column = o.u8(0);
      if (column >= WFW6_MAX_COLUMNS) break;
      if (op == 136)
        sep->columnWidths[column] = o.s16(1);
      else
        sep->columnSpacings[column] = o.s16(1);
      break;
    }
    // While this is set, emitColumns works out equal columns and ignores the widths and spacings
    // stored by 136 and 137.
    case 138: sep->evenlySpaced = o.u8(0); break;
    case 142: sep->breakCode = o.u8(0); break;
    case 143: sep->titlePage = o.u8(0); break;
    // The file stores one less than the number of columns; emitColumns adds the one back.
    case 144: sep->columnsMinusOne = o.u16(0); break;
    case 145: sep->columnSpacing = o.s16(0); break;
    case 147: sep->pageNumberFormat = o.u8(0); break;
    case 150: sep->restartNumbering = o.u8(0); break;
    case 151: sep->endnotesHere = o.u8(0); break;
    case 152: sep->lineNumbering = o.u8(0); break;
    // One bit for each header or footer story the section owns. emitHeaders takes one header table
    // entry per bit, so the value also decides where the next section's stories start.
    case 153: sep->headerFlags = o.u8(0); break;
    case 158: sep->lineBetween = o.u8(0); break;
    case 161: sep->pageNumberStart = o.s16(0); break;
    case 162: sep->orientation = o.u8(0); break;
    case 164: sep->pageWidth = o.s16(0); break;
    case 165: sep->pageHeight = o.s16(0); break;
    case 166: sep->marginLeft = o.s16(0); break;
    case 167: sep->marginRight = o.s16(0); break;
    case 168: sep->marginTop = o.s16(0); break;
    case 169: sep->marginBottom = o.s16(0); break;
    case 170: sep->gutter = o.s16(0); break;
    default: break;
  }
}

// ---- Table rows.

void insertCells(Wfw6Tap* tap, const Operands& o) {
  // The operand is the cell to insert at, the number of cells, and the width of each. The place is
  // cut to the row's limit before it is used as an index.
  int p = std::min<int>(o.u8(0), WFW6_MAX_CELLS);
  int16_t w = o.s16(2);
  int count = tap->cellCount;
  // If the place lies past the row's end, the row is first filled up to it with empty cells of the
  // same width: two cells and a place of 4 add cells 2 and 3.
  for (; count < p; ++count) {
    tap->boundaries[count + 1] = static_cast<int16_t>(tap->boundaries[count] + w);
    tap->cells[count] = {};
  }
  // The number of new cells is cut to the room left. When none fit, the cells added as filling are
  // still recorded.
  int c = std::min<int>(o.u8(1), WFW6_MAX_CELLS - count);
  if (c <= 0) {
    tap->cellCount = static_cast<int16_t>(count);
    return;
  }
  // Boundaries and cells move up from the end backwards, since the old and new ranges overlap and
  // a forward pass would overwrite entries not yet moved. With boundaries 0, 100, 200 and one cell
  // of width 50 inserted at 1, 200 moves to slot 3 as 250 and 100 to slot 2 as 150.
  for (int i = count; i >= p; --i) tap->boundaries[i + c] = static_cast<int16_t>(tap->boundaries[i] + c * w);
  for (int i = count - 1; i >= p; --i) tap->cells[i + c] = tap->cells[i];
  for (int i = 0; i < c; ++i) {
    // The boundary at p was not overwritten by the move, so the new cells are measured from it. In
    // the example above the result is 0, 100, 150, 250.
    tap->boundaries[p + 1 + i] = static_cast<int16_t>(tap->boundaries[p] + (i + 1) * w);
    tap->cells[p + i] = {};
  }
  tap->cellCount = static_cast<int16_t>(count + c);
}

// The merge sprms' bits.
constexpr WordMergeBits MERGE_BITS = {TC_FIRST_MERGED, TC_MERGED};

void table(uint8_t op, const Operands& o, Wfw6Tap* tap) {
  int count = wordCellCount(*tap);
  switch (op) {
    case 182: tap->justification = o.u8(0); break;
    case 183: {
      // The operand places the first boundary plus the half gap, so the shift is the distance from
      // where that sum is now. With a boundary of -108, a half gap of 108 and an operand of 720,
      // the shift is 720.
      int delta = o.s16(0) - (tap->boundaries[0] + tap->halfGap);
      for (int i = 0; i < count; ++i) tap->boundaries[i] = static_cast<int16_t>(tap->boundaries[i] + delta);
      break;
    }
    case 184: wordSetHalfGap(tap, o.s16(0)); break;
    case 187:
      // The six words keep their order from the file, which is the order of the TABLE_ indexes
      // that beginCell uses.
      for (int i = 0; i < 6; ++i) tap->tableBorders[i] = o.s16(2 * i);
      // beginCell looks at the table borders only when this is set.
      wfw6.tableBorders = true;
      break;
    case 189: tap->rowHeight = o.s16(0); break;
    case 190: wordDefineRow(tap, o, true); break;
    case 191: {
      // The count is held to the row's limit and to the bytes really there after the length and
      // count bytes: a count of 8 in an operand of 6 bytes sets 4 cells.
      int n = std::min<int>({o.u8(1), WFW6_MAX_CELLS, std::max<int>(0, o.n - 2)});
      for (int i = 0; i < n; ++i) tap->shading[i] = o.u8(2 + i);
      break;
    }
    case 193:
    // Both opcodes have the same layout: the cell range in the first two bytes, the sides in byte
    // 2, the border word in bytes 3 and 4.
    case 199: wordSetCellBorders(tap->cells, wordCellRange(o, WFW6_MAX_CELLS), o.u8(2), o.s16(3)); break;
    case 194: insertCells(tap, o); break;
    case 195: wordDeleteCells(tap, o, false); break;
    case 196: wordSetCellWidths(tap, o); break;
    case 197: wordMergeCells(tap, wordCellRange(o, WFW6_MAX_CELLS), MERGE_BITS); break;
    case 198: wordSplitCells(tap, wordCellRange(o, WFW6_MAX_CELLS), MERGE_BITS); break;
    case 200: wordShadeCells(tap, wordCellRange(o, WFW6_MAX_CELLS), o.u8(2)); break;
    default: break;  // 185, 186, 188, 192: read past, nothing set
  }
}

}  // namespace

void wfw6InitChp(Wfw6Chp* chp) { *chp = Wfw6Chp{}; }
void wfw6InitPap(Wfw6Pap* pap) { *pap = Wfw6Pap{}; }

// Each target may be null. Sprms for a null target are still measured and stepped over, so a mixed
// grpprl stays in step and the caller picks what it wants by what it passes.
void wfw6ApplySprms(const uint8_t* grpprl, int32_t length, Wfw6Chp* chp, Wfw6Style* para, Wfw6Tap* tap, Wfw6Sep* sep) {
  if (grpprl == nullptr || length <= 0) return;
  int32_t at = 0;
  // A paragraph's exception begins with its style.
  if (para != nullptr && !wfw6.piecePrmMode) {
    if (length < 2) return;
    int32_t istd = le16(grpprl);
    // An istd past the style sheet becomes 0. styleCount must therefore be known before any
    // paragraph exception is applied.
    para->pap.istd = static_cast<int16_t>(istd < wfw6.styleCount ? istd : 0);
    at = 2;
  }
  wordWalkSprms(OPCODES, WordOrder::Little, grpprl + at, length - at, [&](uint8_t op, const Operands& o, int32_t left) {
    // The opcode's range selects the record: below 64 paragraph, below 128 character, below 182
    // section, the rest table.
    if (op < 64) {
      if (para) paragraph(op, o, para);
    } else if (op < 128) {
      // The majority image is read whole when the grpprl holds it, whatever
      // its length byte says.
      const uint8_t* image = nullptr;
      // The operand starts with a length byte, so at least 11 bytes must be left for the 10 of the
      // image, which begins one byte in.
      if ((op == SPRM_MAJORITY || op == SPRM_MAJORITY_ALT) && left - 1 >= MAJORITY_IMAGE_SIZE) image = o.p + 1;
      if (chp) character(op, o, image, chp);
    } else if (op < 182) {
      if (sep) section(op, o, sep);
    } else {
      if (tap) table(op, o, tap);
    }
  });
}
