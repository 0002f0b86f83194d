// Property differences as EMIT_ codes: a paragraph's or a run's record
// against the one in force, sending only what changed.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

// Word's colour indexes 0 to 16 as 0x00RRGGBB.
constexpr int32_t COLORS[] = {
    0x000000, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
    0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x3F3F3F, 0xBFBFBF,
};

constexpr int TAB_ALIGN_MASK = 0x07;
constexpr int TAB_LEADER_SHIFT = 3;
// A spacing above this is a negative one in the six bits: condensed.
constexpr int MOST_EXPANDED = 56;
// Fifteen has the four low bits set, one for each of the four border kinds sent with it.
constexpr int16_t ALL_SIDES = 15;

// The stop's kind, 0 for a stop that is not sent.
int16_t tabKind(uint8_t descriptor) {
  switch (descriptor & TAB_ALIGN_MASK) {
    case 0:
    case 4: return TAB_LEFT;  // bar stops as left ones
    case 1: return TAB_CENTER;
    case 2: return TAB_RIGHT;
    case 3: return TAB_DECIMAL;
    default: return 0;
  }
}

int8_t tabLeader(uint8_t descriptor) {
  // The leader is the three bits above the alignment: a descriptor of 0x0A has alignment 2, a
  // right stop, and leader 1, dots.
  switch ((descriptor >> TAB_LEADER_SHIFT) & 0x07) {
    case 1: return '.';
    case 2: return '-';
    case 3: return '_';
    default: return 0;
  }
}

// A negative value is an exact height and is sent as its size; it is widened first so that -32768
// can be negated. A positive one is a multiple in 240ths, sent in thousandths: 360 gives 1500.
// Zero sends just the height of 0, which ends an exact height set earlier.
void emitLineSpacing(int16_t v) {
  if (v < 0) {
    recEmit(EMIT_LINE_HEIGHT, -static_cast<int32_t>(v));
    return;
  }
  recEmit(EMIT_LINE_HEIGHT, 0);
  if (v != 0) recEmit(EMIT_LINE_SPACING, static_cast<int32_t>(v) * 1000 / 240);
}

// The list is cleared and sent whole for each paragraph, changed or not, since default stops
// depend on indents and page width too.
void emitTabs(const Wfw2Pap& now, bool defaultTabs) {
  recEmit(EMIT_TABS_CLEAR);
  int32_t left = now.left;
  int32_t firstLine = now.left + now.first;
  // A hanging indent gets a stop at the left indent: with left 720 and first -360 the line starts
  // at 360, and its first tab must reach 720.
  if (firstLine < left) recEmitTab(now.left, TAB_LEFT, 0, 0);
  int n = std::clamp<int>(now.tabCount, 0, WFW2_MAX_TABS);
  int sent = 0;
  // The limit counts stops sent, so a stop of an unknown kind uses up no place.
  for (int i = 0; i < n && sent < PARA_MAX_TABS; ++i) {
    uint8_t d = now.tabDescriptors[i];
    if (int16_t kind = tabKind(d)) {
      recEmitTab(now.tabPositions[i], kind, 0, tabLeader(d));
      ++sent;
    }
  }
  if (!defaultTabs) return;
  int32_t last = n > 0 ? now.tabPositions[n - 1] : std::max(left, firstLine);
  int32_t width = wfw2.sep.pageWidth - wfw2.sep.marginLeft - wfw2.sep.marginRight;
  wordEmitDefaultTabs(last, wfw2.defaultTabWidth, width, firstLine);
}

int colorOf(const Wfw2Chp& chp) { return (chp.packed & CHP2_COLOR_MASK) >> CHP2_COLOR_SHIFT; }
int underlineOf(const Wfw2Chp& chp) { return (chp.packed & CHP2_UNDERLINE_MASK) >> CHP2_UNDERLINE_SHIFT; }
int spacingOf(const Wfw2Chp& chp) { return chp.packed & CHP2_SPACING_MASK; }

}  // namespace

// An index outside the table returns false and leaves rgb as it was.
bool wfw2ColorValue(int index, int32_t* rgb) {
  if (index < 0 || index >= static_cast<int>(std::size(COLORS))) return false;
  *rgb = COLORS[index];
  return true;
}

void wfw2EmitParaDiff(const Wfw2Pap& now, const Wfw2Pap& before, bool defaultTabs) {
  if (now.left != before.left) recEmit(EMIT_LEFT_INDENT, now.left);
  if (now.right != before.right) recEmit(EMIT_RIGHT_INDENT, now.right);
  // The first-line indent is sent from the margin, not from the left indent, so a change of left
  // alone must send it again: left 1440 with first -360 gives 1080.
  if (now.left != before.left || now.first != before.first) recEmit(EMIT_FIRST_INDENT, now.left + now.first);
  if (now.justification != before.justification) recEmit(EMIT_ALIGN, wordAlignment(now.justification));
  if (now.lineSpacing != before.lineSpacing) emitLineSpacing(now.lineSpacing);
  if (now.before != before.before) recEmit(EMIT_SPACE_BEFORE, static_cast<uint16_t>(now.before));
  if (now.after != before.after) recEmit(EMIT_SPACE_AFTER, static_cast<uint16_t>(now.after));
  // One changed side sends all four, because the block replaces the borders together.
  if (!std::equal(now.borders, now.borders + 4, before.borders)) {
    BorderBlock block = {};
    for (int i = 0; i < 4; ++i) block.kinds[i] = static_cast<uint8_t>(wordBorderKind(now.borders[i]));
    block.sides = ALL_SIDES;
    recEmitStruct(EMIT_BORDERS, &block);
  }
  emitTabs(now, defaultTabs);
}

void wfw2EmitCharDiff(const Wfw2Chp& now, const Wfw2Chp& before) {
  if (now == before) return;
  wordEmitAttributeChanges(now.attributes, before.attributes, WORD_WIN_ATTRIBUTES, std::size(WORD_WIN_ATTRIBUTES));
  if (now.font != before.font) recEmit(EMIT_FONT, now.font + WORD_FONT_BASE);
  if (now.size != before.size) recEmit(EMIT_SIZE, now.size * 10);
  wordEmitRaised(now.raised, before.raised);
  if (underlineOf(now) != underlineOf(before)) wordEmitUnderline(underlineOf(now));
  if (spacingOf(now) != spacingOf(before)) {
    // The six bits hold 57 to 63 for -7 to -1.
    if (spacingOf(now) > MOST_EXPANDED)
      recEmit(EMIT_ATTR_ON, ATTR_CONDENSED);
    else if (spacingOf(now) > 0)
      recEmit(EMIT_ATTR_ON, ATTR_EXPANDED);
  }
  int32_t rgb = 0;
  if (colorOf(now) != colorOf(before) && wfw2ColorValue(colorOf(now), &rgb)) recEmit(EMIT_COLOR, rgb);
}
