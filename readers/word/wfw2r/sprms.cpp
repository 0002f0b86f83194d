// The property exceptions and the two sprm interpreters: character
// exceptions onto a CHP, paragraph exceptions through the quick path that
// knows only paragraph and table opcodes, and the full interpreter for the
// pieces' PRMs and the sections' exceptions. Every operand is measured
// against its exception before it is read; one that runs past it ends the
// walk, and a cell index or count inside an operand is bounded by the 32
// cells a row holds.
#include <algorithm>
#include <cstring>

#include "readers/word/common/word_prop_sprms.h"
#include "readers/word/common/word_sprm.h"
#include "readers/word/common/word_tabs.h"
#include "readers/word/common/word_tap.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

using Operand = WordOperand;

// The full interpreter's operands, laid out like its opcode table:
// paragraph, character, section, table.
constexpr WordOpcodeRange FULL_RANGES[] = {
    {2, 2, Operand::Fixed, 1},     {3, 3, Operand::Counted, 0},   {4, 11, Operand::Fixed, 1},
    {14, 14, Operand::Fixed, 1},   {15, 15, Operand::Counted, 0}, {16, 22, Operand::Fixed, 2},
    {23, 23, Operand::Counted, 0}, {24, 25, Operand::Fixed, 1},   {26, 28, Operand::Fixed, 2},
    {29, 29, Operand::Fixed, 1},   {30, 36, Operand::Fixed, 2},   {38, 43, Operand::Fixed, 2},
    {45, 45, Operand::Fixed, 2},   {47, 49, Operand::Fixed, 2},   {53, 55, Operand::Fixed, 1},

    {57, 57, Operand::Fixed, 1},   {58, 58, Operand::Fixed, 0},   {60, 67, Operand::Fixed, 1},
    {68, 68, Operand::Fixed, 2},   {69, 69, Operand::Fixed, 1},   {70, 70, Operand::Fixed, 3},
    {71, 71, Operand::Fixed, 1},   {72, 72, Operand::Fixed, 2},   {73, 77, Operand::Fixed, 1},
    {78, 78, Operand::Counted, 0}, {94, 94, Operand::Fixed, 1},   {95, 95, Operand::Fixed, 12},
    {96, 99, Operand::Fixed, 2},   {115, 116, Operand::Fixed, 2},

    {117, 118, Operand::Fixed, 1}, {119, 120, Operand::Fixed, 2}, {121, 122, Operand::Fixed, 1},
    {123, 124, Operand::Fixed, 2}, {125, 128, Operand::Fixed, 1}, {129, 132, Operand::Fixed, 2},
    {133, 134, Operand::Fixed, 1}, {135, 136, Operand::Fixed, 2}, {137, 137, Operand::Fixed, 1},
    {139, 145, Operand::Fixed, 2},

    {146, 148, Operand::Fixed, 2}, {152, 152, Operand::Sized, 0}, {153, 153, Operand::Fixed, 2},
    {154, 154, Operand::Sized, 0}, {157, 157, Operand::Fixed, 5}, {158, 158, Operand::Fixed, 4},
    {159, 159, Operand::Fixed, 2}, {160, 160, Operand::Fixed, 4}, {161, 162, Operand::Fixed, 2},
    {163, 163, Operand::Fixed, 5}, {165, 165, Operand::Fixed, 4},
};

// The quick path's operands: paragraph opcodes and a few of the table's.
constexpr WordOpcodeRange QUICK_RANGES[] = {
    {2, 2, Operand::Fixed, 1},     {5, 14, Operand::Fixed, 1},    {15, 15, Operand::Counted, 0},
    {16, 17, Operand::Fixed, 2},   {19, 22, Operand::Fixed, 2},   {24, 25, Operand::Fixed, 1},
    {26, 28, Operand::Fixed, 2},   {29, 29, Operand::Fixed, 1},   {30, 36, Operand::Fixed, 2},
    {37, 37, Operand::Fixed, 1},   {38, 43, Operand::Fixed, 2},   {45, 45, Operand::Fixed, 2},
    {46, 46, Operand::Fixed, 1},   {47, 49, Operand::Fixed, 2},   {146, 146, Operand::Fixed, 2},
    {148, 148, Operand::Fixed, 2}, {152, 152, Operand::Sized, 0}, {153, 153, Operand::Fixed, 2},
    {154, 155, Operand::Sized, 0}, {157, 157, Operand::Fixed, 5},
};

constexpr WordOpcodeTable FULL = wordOpcodeTable(FULL_RANGES);
constexpr WordOpcodeTable QUICK = wordOpcodeTable(QUICK_RANGES);
// The two tables differ on purpose: 155 has an operand just in the quick one, 18 and 147 just in
// the full one. The assertion fails the build if a changed range starts to cover one of these
// gaps.
static_assert(FULL.info[12].kind == Operand::None && FULL.info[155].kind == Operand::None &&
              QUICK.info[18].kind == Operand::None && QUICK.info[147].kind == Operand::None);

// Opcodes by name, where a case or a bound refers to them.
enum : uint8_t {
  SPRM_STYLE = 2,
  SPRM_TABS = 15,
  SPRM_TABS_TOLERANCE = 23,
  SPRM_POSITION = 29,
  SPRM_BORDER_TOP = 38,
  SPRM_FURTHER_FIRST = 47,
  SPRM_PARA_LAST = 29,
  SPRM_CHAR_FIRST = 57,
  SPRM_CHAR_LAST = 99,
  SPRM_MAJORITY = 78,
  SPRM_PICTURE_BORDER_TOP = 96,
  SPRM_SECTION_FIRST = 117,
  SPRM_SECTION_LAST = 145,
  SPRM_TABLE_FIRST = 146,
  SPRM_TABLE_LAST = 165,
};

// The paragraph exception's sprms start after its style code and six bytes.
constexpr int32_t PAPX_SPRMS = 7;
// The attribute bits an exception may flip: the low twelve without bit 8.
constexpr uint32_t CHPX_TOGGLED = 0x0EFF;
enum : uint32_t {
  // Bits 16 to 22 of the exception's flags say which of the values after them count; a value whose
  // bit is clear is ignored.
  CHPX_COLOR = 1u << 16,
  CHPX_FONT = 1u << 17,
  CHPX_SIZE = 1u << 18,
  CHPX_UNDERLINE = 1u << 19,
  CHPX_RAISED = 1u << 20,
  CHPX_SPACING = 1u << 21,
  CHPX_WORD12 = 1u << 22,
};
// clang-format off
enum : int { IMAGE_FLAGS = 0, IMAGE_FONT = 4, IMAGE_SIZE = 6, IMAGE_PACKED = 8, IMAGE_RAISED = 10, IMAGE_WORD12 = 12,
             IMAGE_PICTURE = 14 };
// clang-format on

using Operands = WordOperands;

// ---- Paragraphs.

void position(Wfw2Pap* pap, uint8_t b) {
  // The byte holds two fields, each with a value meaning "leave alone". For the high one that is
  // both bits set: operand 0x0E on a position of 0x05 keeps the 4 and sets the low field to 2,
  // giving 0x06.
  constexpr uint8_t HIGH = 0x0C, LOW = 0x03;
  if ((b & HIGH) != HIGH) pap->position = static_cast<uint8_t>((pap->position & ~HIGH) | (b & HIGH));
  if (b != 1) pap->position = static_cast<uint8_t>((pap->position & ~LOW) | (b & LOW));
}

// The stops are edited in place in the PAP's own arrays, with WFW2_MAX_TABS as their capacity.
// Descriptors are stored as the file has them; wfw2EmitTabs' callers decode nothing, the output
// code does.
void changeTabs(Wfw2Pap* pap, const Operands& o, bool tolerances) {
  wordChangeTabs(o.p, o.n, o.order, tolerances,
                 WordTabs<uint8_t>{&pap->tabCount, pap->tabPositions, pap->tabDescriptors, WFW2_MAX_TABS},
                 [](uint8_t b) { return b; });
}

// What both interpreters do to a PAP alike; false for an opcode they treat apart.
bool paragraphCommon(uint8_t op, const Operands& o, Wfw2Pap* pap) {
  // The shared helper goes first, and the switch sees what it declines. False from here passes the
  // opcode on to the calling interpreter's own switch.
  if (wordParagraphField(op, o, pap)) return true;
  switch (op) {
    case 10: pap->brcl = o.u8(0); break;
    case 11: pap->brcp = o.u8(0); break;
    case 14: pap->noLineNumbers = o.u8(0); break;
    case SPRM_TABS: changeTabs(pap, o, false); break;
    case 20: pap->lineSpacing = o.s16(0); break;
    case SPRM_POSITION: position(pap, o.u8(0)); break;
    default: return false;
  }
  return true;
}

void paragraphQuick(uint8_t op, const Operands& o, Wfw2Pap* pap) {
  if (paragraphCommon(op, o, pap)) return;
  switch (op) {
    case SPRM_STYLE:
      // The style replaces the whole PAP, so whatever earlier sprms in the same exception set is
      // lost and later ones build on the style. A code without a style changes nothing.
      if (const Wfw2Style* style = wfw2StyleHandle(o.u8(0))) *pap = style->pap;
      break;
      // clang-format off
    case 38: case 39: case 40: case 41: case 42: case 43: pap->borders[op - SPRM_BORDER_TOP] = o.s16(0); break;
    // Opcodes 47 to 49 fill further[0] to further[2].
    case 47: case 48: case 49: pap->further[op - SPRM_FURTHER_FIRST] = o.s16(0); break;
      // clang-format on
    default: break;  // 12, 13, 30 to 37, 45, 46: read past, nothing set
  }
}

void paragraphFull(uint8_t op, const Operands& o, Wfw2Pap* pap) {
  if (paragraphCommon(op, o, pap)) return;
  switch (op) {
    case SPRM_STYLE:
      if (const Wfw2Style* style = wfw2StyleHandle(o.u8(0))) {
        // Unlike the quick path, a style set here must not change whether the paragraph belongs to
        // a table or ends a row, so both marks are saved across the copy.
        uint8_t inTable = pap->inTable, rowEnd = pap->rowEnd;
        *pap = style->pap;
        pap->inTable = inTable;
        pap->rowEnd = rowEnd;
      }
      break;
    // The operand is a movement of the present left indent, not a new indent, so the result
    // depends on the sprms applied before it.
    case 18: pap->left = wordLeftIndentMoved(pap->left, o.s16(0)); break;
    case SPRM_TABS_TOLERANCE: changeTabs(pap, o, true); break;
    default: break;  // 3, 4: read past; the borders and frame words are not applied here
  }
}

// ---- Characters.

uint32_t toggled(uint32_t attributes, uint32_t bit, uint8_t operand) {
  // Toggles are measured against the attributes in wfw2.toggleBase, not against the run's current
  // ones, so that record must hold the right style before character sprms are applied.
  return wordToggled(attributes, bit, operand, wfw2.toggleBase.attributes);
}

// The bits of opcodes 60 to 67 (64 toggles nothing).
constexpr uint32_t TOGGLE_BITS[] = {CHP_BOLD, CHP_ITALIC,     CHP_STRIKE, CHP_OUTLINE,
                                    0,        CHP_SMALL_CAPS, CHP_CAPS,   CHP_HIDDEN};
// The opcode less 60 is the index: 65 gives entry 5, small capitals. The zero entry for 64 keeps
// the later ones in step.
constexpr int SPRM_TOGGLE_FIRST = 60;

// The low attribute bits the majority rule looks at, and its operand after
// the length byte.
constexpr uint32_t MAJORITY_BITS = 0x7F;
// The operand counts its length byte as offset 0: attributes at 1, font at 3, size at 5, raised at
// 6 and the packed word at 7, nine bytes in all.
constexpr int32_t MAJORITY_OPERAND = 1 + 8;

void majority(Wfw2Chp* chp, const Operands& o) {
  // An operand without all its fields compares nothing.
  if (o.n < MAJORITY_OPERAND) return;
  // Each property that equals the operand's value goes back to the style's; one that differs is
  // the run's own and stays. With 20 in the operand and 24 in the style, a run of size 20 becomes
  // 24 and a run of size 28 keeps 28.
  const Wfw2Chp& style = wfw2.toggleBase;
  chp->attributes = wordBitsToStyle(chp->attributes, o.u16(1), style.attributes, MAJORITY_BITS);
  if (chp->font == o.s16(3)) chp->font = style.font;
  if (chp->size == o.u8(5)) chp->size = style.size;
  if (chp->raised == o.s8(6)) chp->raised = style.raised;
  uint16_t packed = o.u16(7);
  // The packed fields are compared one at a time, so a matching underline returns to the style
  // even where the colour differs.
  for (uint16_t mask : {CHP2_SPACING_MASK, CHP2_UNDERLINE_MASK, CHP2_COLOR_MASK})
    chp->packed = wordFieldToStyle(chp->packed, packed, style.packed, mask);
}

void character(uint8_t op, const Operands& o, Wfw2Chp* chp) {
  switch (op) {
    // Clears the low eight attributes, the colour and the underline; font, size, raising and
    // spacing stay.
    case 57:
      chp->attributes &= ~0xFFu;
      chp->packed &= static_cast<uint16_t>(~(CHP2_COLOR_MASK | CHP2_UNDERLINE_MASK));
      break;
    // The attributes return to the style's, except CHP_SPECIAL, which is taken from the run: it
    // says what the character is, not how it looks, and the style must not change it.
    case 58: chp->attributes = (wfw2.toggleBase.attributes & ~CHP_SPECIAL) | (chp->attributes & CHP_SPECIAL); break;
    case 60:
    case 61:
    case 62:
    case 63:
    case 65:
    case 66:
    case 67: chp->attributes = toggled(chp->attributes, TOGGLE_BITS[op - SPRM_TOGGLE_FIRST], o.u8(0)); break;
    case 68: chp->font = o.s16(0); break;
    case 69:
      chp->packed =
          wordWithBits(chp->packed, CHP2_UNDERLINE_MASK, static_cast<uint16_t>(o.u8(0) << CHP2_UNDERLINE_SHIFT));
      break;
    case 70:
      // Zero in the size or the raised byte means no change, so this opcode cannot bring raising
      // back to 0; 76 and 77 can. The middle byte is not used.
      if (o.u8(0) != 0) chp->size = o.u8(0);
      if (o.u8(2) != 0) chp->raised = o.s8(2);
      break;
    case 74: chp->size = o.u8(0); break;
    case 76:
    case 77: chp->raised = o.s8(0); break;
    case SPRM_MAJORITY: majority(chp, o); break;
    case 96:
    case 97:
    case 98:
    // Picture borders go to the reader's state, not the CHP; wfw2InlinePicture reads them there
    // when it sends the frame.
    case 99: wfw2.pictureBorders[op - SPRM_PICTURE_BORDER_TOP] = o.s16(0); break;
    default: break;  // 64, 71 to 73, 75, 94, 95: read past, nothing set
  }
}

// ---- Sections.

void section(uint8_t op, const Operands& o, Wfw2Sep* sep) {
  switch (op) {
    case 117: sep->breakCode = o.u8(0); break;
    case 118: sep->byte1 = o.u8(0); break;
    case 119: sep->columnsMinusOne = o.u16(0); break;
    case 120: sep->columnGap = o.s16(0); break;
    case 122: sep->byte7 = o.u8(0); break;
    case 125:
    case 126:
    // The three opcodes fill bytes12[0] to bytes12[2].
    case 127: sep->bytes12[op - 125] = o.u8(0); break;
    // In a complex document wfw2StartSection clears these flags before the piece's PRM and takes a
    // 0 afterwards to mean that the PRM set none.
    case 128: sep->headerFlags = o.u8(0); break;
    case 136: sep->firstPage = o.u16(0); break;
    case 137: sep->orientation = o.u8(0); break;
    case 139: sep->pageWidth = o.s16(0); break;
    case 140: sep->pageHeight = o.s16(0); break;
    case 141: sep->marginLeft = o.s16(0); break;
    case 142: sep->marginRight = o.s16(0); break;
    case 143: sep->marginTop = o.s16(0); break;
    case 144: sep->marginBottom = o.s16(0); break;
    case 145: sep->word7 = o.s16(0); break;
    default: break;
  }
}

// ---- Table rows.

void insertCells(Wfw2Tap* tap, const Operands& o) {
  int count = wordCellCount(*tap);
  // A place past the row's end inserts at the end, and the number of new cells is cut to the room
  // left in the row, so the shifted entries stay inside the arrays.
  int at = std::min<int>(o.u8(0), count);
  int c = std::min<int>(o.u8(1), WFW2_MAX_CELLS - count);
  int16_t w = o.s16(2);
  if (c <= 0) return;
  // The shift runs from the right so that no boundary is overwritten before it is moved. With
  // boundaries 0, 100, 200 and one cell of width 50 put in at 1, the old 200 becomes 250, the old
  // 100 is copied to 150, and the row ends as 0, 100, 150, 250.
  for (int i = count; i >= at; --i) tap->boundaries[i + c] = static_cast<int16_t>(tap->boundaries[i] + c * w);
  for (int i = count - 1; i >= at; --i) {
    tap->cells[i + c] = tap->cells[i];
    tap->shading[i + c] = tap->shading[i];
  }
  for (int k = 0; k < c; ++k) {
    // The boundary at the insertion point has kept its value and is the left edge of the first new
    // cell; the others are counted from it. New cells start with no properties and no shading.
    tap->boundaries[at + k + 1] = static_cast<int16_t>(tap->boundaries[at] + (k + 1) * w);
    tap->cells[at + k] = {};
    tap->shading[at + k] = 0;
  }
  tap->cellCount = static_cast<int16_t>(count + c);
}

// The merge sprms' own bits.
constexpr WordMergeBits MERGE_BITS = {TC_MERGE_FIRST, TC_MERGE_REST};

void table(uint8_t op, const Operands& o, Wfw2Tap* tap, bool quick) {
  int count = wordCellCount(*tap);
  switch (op) {
    case 146: tap->justification = static_cast<int16_t>(o.u16(0) & 0xFF); break;
    case 147: {
      // Moves the whole row so that its first boundary plus the half gap equals the operand: with
      // operand 0, a first boundary of 100 and a half gap of 108, delta is -208 and the row starts
      // at -108. It is worked out before the loop, which changes boundaries[0].
      int delta = o.s16(0) - tap->boundaries[0] - tap->halfGap;
      // A row of count cells has count + 1 boundaries, hence the <=.
      for (int i = 0; i <= count; ++i) tap->boundaries[i] = static_cast<int16_t>(tap->boundaries[i] + delta);
      break;
    }
    case 148: wordSetHalfGap(tap, o.s16(0)); break;
    case 153: tap->rowHeight = o.s16(0); break;
    case 154: wordDefineRow(tap, o, quick); break;
    case 155: {
      int n = std::min<int>(o.u8(2), WFW2_MAX_CELLS);
      tap->cellCount = static_cast<int16_t>(n);
      // A shading word is read just when both its bytes lie in the operand. With a count of 4 and
      // 7 operand bytes, two cells are shaded, the other two keep what they had, and the row still
      // has 4 cells.
      for (int i = 0; i < n && 3 + 2 * i + 1 < o.n; ++i) tap->shading[i] = o.s16(3 + 2 * i);
      break;
    }
    case 157:
    // The five bytes are the cell range in the first two, the sides in the third and the border
    // word in the last two.
    case 163: wordSetCellBorders(tap->cells, wordCellRange(o, WFW2_MAX_CELLS), o.u8(2), o.s16(3)); break;
    case 158: insertCells(tap, o); break;
    case 159: wordDeleteCells(tap, o, true); break;
    case 160: wordSetCellWidths(tap, o); break;
    case 161: wordMergeCells(tap, wordCellRange(o, WFW2_MAX_CELLS), MERGE_BITS); break;
    case 162: wordSplitCells(tap, wordCellRange(o, WFW2_MAX_CELLS), MERGE_BITS); break;
    case 165: wordShadeCells(tap, wordCellRange(o, WFW2_MAX_CELLS), o.s16(2)); break;
    default: break;  // 152: read past, nothing set
  }
}

}  // namespace

void wfw2ApplyChpx(Wfw2Chp* chp, const uint8_t* chpx, int32_t length) {
  if (chpx == nullptr || length <= 0) return;
  // Bytes the exception does not reach count as 0; past the CHP it has none.
  uint8_t image[WFW2_CHPX_IMAGE] = {};
  // The copy into a zeroed image lets the fixed offsets below be read whatever the exception's
  // length, and the min keeps a long one from running past the image.
  std::memcpy(image, chpx, static_cast<size_t>(std::min(length, WFW2_CHPX_IMAGE)));
  Operands o{image, WFW2_CHPX_IMAGE, WordOrder::Little};
  uint32_t flags = static_cast<uint32_t>(o.s32(IMAGE_FLAGS));
  // The bits flip what the CHP already has: a bold bit on a bold style gives plain text. The CHP
  // must therefore hold the style's properties, and applying the same exception twice undoes this
  // step.
  chp->attributes ^= flags & CHPX_TOGGLED;
  if (length <= 2) return;
  uint16_t packed = o.u16(IMAGE_PACKED);
  if (flags & CHPX_COLOR) chp->packed = wordWithBits(chp->packed, CHP2_COLOR_MASK, packed);
  if (flags & CHPX_FONT) chp->font = o.s16(IMAGE_FONT);
  if (flags & CHPX_SIZE) chp->size = o.s16(IMAGE_SIZE);
  if (flags & CHPX_UNDERLINE) chp->packed = wordWithBits(chp->packed, CHP2_UNDERLINE_MASK, packed);
  if (flags & CHPX_RAISED) chp->raised = o.s8(IMAGE_RAISED);
  if (flags & CHPX_SPACING) chp->packed = wordWithBits(chp->packed, CHP2_SPACING_MASK, packed);
  if (flags & CHPX_WORD12) chp->word12 = o.u16(IMAGE_WORD12);
  // The location counts just for a special character or an object; for other runs the CHP keeps
  // the one it had.
  if (flags & (CHP_SPECIAL | CHP_OBJECT)) chp->pictureLocation = static_cast<uint32_t>(o.s32(IMAGE_PICTURE));
}

void wfw2ApplyPapx(Wfw2Pap* pap, Wfw2Tap* tap, const uint8_t* papx, int32_t length) {
  // An exception of seven bytes or fewer has no sprms and leaves both records as they were.
  if (papx == nullptr || length <= PAPX_SPRMS) return;
  wordWalkSprms(QUICK, WordOrder::Little, papx + PAPX_SPRMS, length - PAPX_SPRMS,
                [&](uint8_t op, const Operands& o, int32_t /*left*/) {
                  if (op >= SPRM_TABLE_FIRST) {
                    // Without a TAP the table opcodes are still walked over, so the paragraph
                    // sprms after them are found. The quick table has no character or section
                    // opcodes, so whatever is below 146 belongs to the paragraph.
                    if (tap) table(op, o, tap, true);
                  } else {
                    paragraphQuick(op, o, pap);
                  }
                });
}

// One list may mix all four groups, and a null record skips its group. That lets wfw2ApplyPiecePrm
// run the same PRM for a paragraph and again for a section, each time taking the part it asks for.
void wfw2ApplySprms(const uint8_t* grpprl, int32_t length, Wfw2Chp* chp, Wfw2Pap* pap, Wfw2Tap* tap, Wfw2Sep* sep) {
  if (grpprl == nullptr) return;
  wordWalkSprms(FULL, WordOrder::Little, grpprl, length, [&](uint8_t op, const Operands& o, int32_t /*left*/) {
    // Paragraph opcodes above 29 have operand sizes in the full table but match no branch here:
    // they are stepped over and set nothing.
    if (op >= SPRM_STYLE && op <= SPRM_PARA_LAST) {
      if (pap) paragraphFull(op, o, pap);
    } else if (op >= SPRM_CHAR_FIRST && op <= SPRM_CHAR_LAST) {
      if (chp) character(op, o, chp);
    } else if (op >= SPRM_SECTION_FIRST && op <= SPRM_SECTION_LAST) {
      if (sep) section(op, o, sep);
    } else if (op >= SPRM_TABLE_FIRST && op <= SPRM_TABLE_LAST) {
      if (tap) table(op, o, tap, false);
    }
  });
}
