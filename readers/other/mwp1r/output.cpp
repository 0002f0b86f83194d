// Properties and text: a ruler as paragraph properties, a character block
// as character properties, and the one place where the document's
// characters go out.
#include <algorithm>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "framework/reader/mac_styles.h"
#include "readers/other/mwp1r/mwp1r.h"

const uint32_t MWP1_PALETTE[MWP1_PALETTE_SIZE] = {
    0xFFFFFF, 0x000000, 0x222222, 0x444444, 0x555555, 0x888888, 0xBBBBBB, 0xDDDDDD, 0xEEEEEE, 0x440000, 0x663300,
    0x996600, 0x002200, 0x003333, 0x003399, 0x000055, 0x330066, 0x660066, 0x770000, 0x993300, 0xCC9900, 0x004400,
    0x336666, 0x0033FF, 0x000077, 0x660099, 0x990066, 0xAA0000, 0xCC3300, 0xFFCC00, 0x006600, 0x006666, 0x0066FF,
    0x0000AA, 0x663399, 0xCC0099, 0xDD0000, 0xFF3300, 0xFFFF00, 0x008800, 0x009999, 0x0099FF, 0x0000DD, 0x9900CC,
    0xFF0099, 0xFFBB33, 0xFF6666, 0xFFFF33, 0x00EE00, 0x00CCCC, 0x00CCFF, 0x3366FF, 0x9933FF, 0xFF33CC, 0xFF6666,
    0xFF6633, 0xFFFF66, 0x66FF66, 0x66CCCC, 0x66FFFF, 0x3399FF, 0x9966FF, 0xFF66FF, 0xFF9999, 0xFF9966, 0xFFFF99,
    0x99FF99, 0x66FFCC, 0x99FFFF, 0x66CCFF, 0x9999FF, 0xFF99FF, 0xFFCCCC, 0xFFCC99, 0xFFFFCC, 0xCCFFCC, 0x99CCFF,
    0xCCFFFF, 0x99CCFF, 0xCCCCFF, 0xFFCCFF,
};

namespace {

constexpr int32_t DEFAULT_TAB_STEP = 720;  // half an inch
constexpr int32_t FIXED_ONE = 0x10000;
constexpr int FIXED_SHIFT = 16;
constexpr int16_t SIZE_WITHOUT_ONE = 180;  // twips, for a size of 0 or less
constexpr int16_t DEFAULT_SIZE = 240;      // twips: 12 points
constexpr int32_t SINGLE_SPACING = 1000;   // thousandths of a line
constexpr int32_t LINE_TWIPS = 240;        // a line, where spacing counts lines
constexpr int32_t QUARTER_POINT_TWIPS = 5;

// The ruler's alignment byte: bit 0 centre, bit 1 right, both justified.
constexpr uint8_t RULER_CENTER = 1, RULER_RIGHT = 2, RULER_JUSTIFY = 3;

int16_t alignmentOf(uint8_t align) {
  if ((align & RULER_JUSTIFY) == RULER_JUSTIFY) return ALIGN_JUSTIFY;
  if (align & RULER_RIGHT) return ALIGN_RIGHT;
  if (align & RULER_CENTER) return ALIGN_CENTER;
  return ALIGN_LEFT;
}

int16_t tabKindOf(const MwpTabSlot& slot) {
  switch (slot.kind) {
    case 1: return TAB_CENTER;
    case 2: return TAB_RIGHT;
    case 3: return slot.alignChar == '.' ? TAB_DECIMAL : TAB_LEFT;
    default: return TAB_LEFT;  // 0, and kinds the program does not make
  }
}

// One tab stop out, and into the copy of the list the record writer keeps.
void putTab(int32_t position, int16_t kind, uint8_t alignChar, uint8_t leader, ParaProps* mirror) {
  TabStop tab{static_cast<int16_t>(position), kind, static_cast<int8_t>(alignChar), static_cast<int8_t>(leader)};
  recEmitTab(tab.position, kind, alignChar, leader);
  paraInsertTab(&tab, mirror);
}

}  // namespace

int32_t mwp1SpacingTwips(int32_t fixed, uint8_t unit) {
  if (unit == MWP1_UNIT_LINES) return static_cast<int32_t>((static_cast<int64_t>(fixed) * LINE_TWIPS) >> FIXED_SHIFT);
  return mwp1Twips(fixed);
}

void mwp1DefaultProps() {
  recEmit(EMIT_ALIGN, ALIGN_LEFT);
  recEmit(EMIT_LEFT_INDENT, 0);
  recEmit(EMIT_FIRST_INDENT, 0);
  recEmit(EMIT_RIGHT_INDENT, 0);
  recEmit(EMIT_LINE_HEIGHT, 0);
  recEmit(EMIT_SPACE_BEFORE, 0);
  recEmit(EMIT_SPACE_AFTER, 0);
  recEmit(EMIT_LINE_SPACING, SINGLE_SPACING);
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_FONT, 0);
  recEmit(EMIT_SIZE, DEFAULT_SIZE);
  recEmit(EMIT_ATTR_OFF, -1);
}

void mwp1ApplyRuler(const MwpRuler& r) {
  int32_t left = mwp1Twips(r.left);
  int32_t first = mwp1Twips(r.first) + left;
  int32_t right = mwp1Twips(r.right);
  // The spacing field holds the space beyond one line or one point.
  int64_t spacing = int64_t{r.spacing} + FIXED_ONE;
  int32_t lineHeight = 0, lineSpacing = SINGLE_SPACING;
  if (r.spacingUnit == MWP1_UNIT_LINES)
    lineSpacing = static_cast<int32_t>((spacing * SINGLE_SPACING) >> FIXED_SHIFT);
  else
    lineHeight = static_cast<int32_t>((spacing >> FIXED_SHIFT) * MWP1_POINT_TWIPS);
  recEmit(EMIT_ALIGN, alignmentOf(r.align));
  recEmit(EMIT_LEFT_INDENT, left);
  recEmit(EMIT_FIRST_INDENT, first);
  recEmit(EMIT_RIGHT_INDENT, right);
  recEmit(EMIT_LINE_HEIGHT, lineHeight);
  recEmit(EMIT_SPACE_BEFORE, mwp1SpacingTwips(r.before, r.beforeUnit));
  recEmit(EMIT_SPACE_AFTER, mwp1SpacingTwips(r.after, r.afterUnit));
  recEmit(EMIT_LINE_SPACING, lineSpacing);
  recEmit(EMIT_TABS_CLEAR);

  ParaProps mirror{};
  if (first < left) putTab(left, TAB_LEFT, 0, 0, &mirror);
  int32_t last = 0;
  bool anySlot = false;
  for (const MwpTabSlot& slot : r.tabs) {
    if (slot.position == -1) continue;
    last = mwp1Twips(slot.position);
    anySlot = true;
    putTab(last, tabKindOf(slot), slot.alignChar, slot.leader, &mirror);
  }
  // Default stops every half inch to the right margin, as long as the
  // writer's list (24 stops, kept in order) would still take them.
  int32_t from = (!anySlot || last == 0) ? left : last;
  int32_t limit = mwp1.pageWidth - mwp1.marginLeft - mwp1.marginRight - right;
  for (int32_t v = from / DEFAULT_TAB_STEP * DEFAULT_TAB_STEP + DEFAULT_TAB_STEP; v < limit && v <= INT16_MAX;
       v += DEFAULT_TAB_STEP) {
    if (mirror.tabCount == PARA_MAX_TABS && v >= mirror.tabs[PARA_MAX_TABS - 1].position) break;
    putTab(v, TAB_LEFT, 0, 0, &mirror);
  }
}

void mwp1ApplyCharFormat(const MwpCharBlock& chars) {
  char name[sizeof MAC_FONT_TABLE[0].name];
  macFontName(chars.font, name);
  recEmit(EMIT_FONT, name[0] != 0 ? chars.font + 1 : 0);
  recEmit(EMIT_SIZE, chars.size > 0 ? int32_t{chars.size} * QUARTER_POINT_TWIPS : SIZE_WITHOUT_ONE);
  recEmit(EMIT_ATTR_OFF, -1);
  for (const MacStyleBit& bit : MAC_STYLE_BITS)
    if (chars.style & bit.macBit) recEmit(EMIT_ATTR_ON, static_cast<int32_t>(bit.attribute));
  if (chars.color < MWP1_PALETTE_SIZE) recEmit(EMIT_COLOR, static_cast<int32_t>(MWP1_PALETTE[chars.color]));
}

uint8_t mwp1AnsiOf(uint8_t mac) {
  if (mac == MWP1_CH_HYPHEN) return '-';
  if (mac < 0x80) return mac;
  return static_cast<uint8_t>(chrTranslate(int32_t{mac}, CHRSET_MAC_TO_ANSI));
}

void mwp1EmitChar(uint8_t ansi) { recEmitChar(ansi); }

void mwp1MakeTextTable() {
  for (int c = 0; c < CHRSET_TABLE_SIZE; ++c) mwp1.ansiText[c] = mwp1AnsiOf(static_cast<uint8_t>(c));
}

void mwp1EmitText(const uint8_t* macText, int32_t count) { recEmitText(macText, count, mwp1.ansiText); }
