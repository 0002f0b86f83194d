// Property differences as EMIT_ codes: a paragraph's or a run's record
// against the one in force, sending only what changed.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

// Word's colour indexes 0 to 16 as 0x00RRGGBB.
constexpr int32_t COLORS[] = {
    0x000000, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
    0x000077, 0x336666, 0x004400, 0x660099, 0x770000, 0xCC9900, 0x3F3F3F, 0xBFBFBF,
};

// A bar stop takes part in no tab movement: tabKind gives 0 for it, and emitTabs leaves its
// position out of the start of the default tabs.
enum : uint8_t { TAB_ALIGN_BAR = 4 };
constexpr int TAB_ALIGN_MASK = 0x07;
constexpr int TAB_LEADER_SHIFT = 3;

// The low three bits hold the alignment and the next three the leader. Descriptor 0x0B, for
// example, is alignment 3 with leader 1: a decimal stop with dots. A result of 0 tells emitTabs to
// send no stop.
int16_t tabKind(uint8_t descriptor) {
  switch (descriptor & TAB_ALIGN_MASK) {
    case 0: return TAB_LEFT;
    case 1: return TAB_CENTER;
    case 2: return TAB_RIGHT;
    case 3: return TAB_DECIMAL;
    default: return 0;  // bar stops and other codes
  }
}

int8_t tabLeader(uint8_t descriptor) {
  switch ((descriptor >> TAB_LEADER_SHIFT) & 0x07) {
    case 1: return '.';
    case 3: return '_';
    case 7: return '-';
    default: return 0;
  }
}

// The stored count is clamped first, so a negative or oversized one from the document cannot take
// the loop outside the array.
bool hasStopAt(const Wfw6Pap& pap, int16_t position) {
  int n = std::clamp<int>(pap.tabCount, 0, WFW6_MAX_TABS);
  for (int i = 0; i < n; ++i)
    if (pap.tabPositions[i] == position) return true;
  return false;
}

void emitLineSpacing(const Wfw6Pap& pap) {
  // A negative spacing without the multiple flag is a fixed height, sent with its sign turned:
  // -240 goes out as 240. In the other cases the height is reset to 0 first, so that an earlier
  // fixed height does not stay in force, and a nonzero spacing follows in thousandths of 240: 360
  // gives 1500.
  if (pap.lineSpacing < 0 && pap.multipleLine == 0) {
    recEmit(EMIT_LINE_HEIGHT, -static_cast<int32_t>(pap.lineSpacing));
    return;
  }
  recEmit(EMIT_LINE_HEIGHT, 0);
  if (pap.lineSpacing != 0) recEmit(EMIT_LINE_SPACING, static_cast<int32_t>(pap.lineSpacing) * 1000 / 240);
}

void emitTabs(const Wfw6Pap& now, const Wfw6Pap& before, bool defaultTabs) {
  recEmit(EMIT_TABS_CLEAR);
  int32_t left = now.left;
  int32_t firstLine = now.left + now.first;
  // With a hanging indent the left indent acts as a tab stop. Left 720 and first -360 put the
  // first line at 360, so a stop is sent at 720 unless one of the two records already has one
  // there.
  if (defaultTabs && firstLine < left && !hasStopAt(now, now.left) && !hasStopAt(before, now.left))
    recEmitTab(now.left, TAB_LEFT, 0, 0);
  int n = std::clamp<int>(now.tabCount, 0, WFW6_MAX_TABS);
  int32_t start = std::max(left, firstLine);
  for (int i = 0; i < n; ++i) {
    uint8_t d = now.tabDescriptors[i];
    // The default tabs begin after the furthest stop that is not a bar. Stops beyond PARA_MAX_TABS
    // are not sent but still count here, which is why the skip comes after this line.
    if ((d & TAB_ALIGN_MASK) != TAB_ALIGN_BAR) start = std::max<int32_t>(start, now.tabPositions[i]);
    if (i >= PARA_MAX_TABS) continue;
    int16_t kind = tabKind(d);
    if (kind != 0) recEmitTab(now.tabPositions[i], kind, 0, tabLeader(d));
  }
  if (!defaultTabs) return;
  int32_t width = wfw6.sep.pageWidth - wfw6.sep.marginLeft - wfw6.sep.marginRight;
  wordEmitDefaultTabs(start, wfw6.defaultTabWidth, width, firstLine);
}

// The superscript and subscript bits for a change of the code (or, with
// the code unchanged, of the raised position).
void emitSuperSub(const Wfw6Chp& now, const Wfw6Chp& before) {
  int g = now.packed & CHP_SUPER_SUB_MASK, f = before.packed & CHP_SUPER_SUB_MASK;
  // Code 1 is superscript and 2 subscript. The old attribute goes off before the new one goes on:
  // from 1 to 2 sends superscript off, then subscript on.
  if (g != f) {
    if (f == 2 && (g == 0 || g == 1)) recEmit(EMIT_ATTR_OFF, ATTR_SUBSCRIPT);
    if (f == 1 && (g == 0 || g == 2)) recEmit(EMIT_ATTR_OFF, ATTR_SUPERSCRIPT);
    if (g == 1 && (f == 0 || f == 2)) recEmit(EMIT_ATTR_ON, ATTR_SUPERSCRIPT);
    if (g == 2 && (f == 0 || f == 1)) recEmit(EMIT_ATTR_ON, ATTR_SUBSCRIPT);
    return;
  }
  wordEmitRaised(now.raised, before.raised);
}

}  // namespace

// False leaves rgb untouched, so a caller must test the result before using the value.
bool wfw6ColorValue(int index, int32_t* rgb) {
  if (index < 0 || index >= static_cast<int>(std::size(COLORS))) return false;
  *rgb = COLORS[index];
  return true;
}

void wfw6EmitParaDiff(const Wfw6Style& nowRecord, const Wfw6Style& beforeRecord, bool defaultTabs) {
  const Wfw6Pap& now = nowRecord.pap;
  const Wfw6Pap& before = beforeRecord.pap;
  if (now.left != before.left) recEmit(EMIT_LEFT_INDENT, now.left);
  if (now.right != before.right) recEmit(EMIT_RIGHT_INDENT, now.right);
  // The first indent is sent as left plus first, so a change of left alone must resend it: with
  // first at -360, moving left from 720 to 1440 moves it from 360 to 1080.
  if (now.left != before.left || now.first != before.first) recEmit(EMIT_FIRST_INDENT, now.left + now.first);
  if (now.justification != before.justification) recEmit(EMIT_ALIGN, wordAlignment(now.justification));
  if (now.lineSpacing != before.lineSpacing || now.multipleLine != before.multipleLine) emitLineSpacing(now);
  if (now.before != before.before) recEmit(EMIT_SPACE_BEFORE, now.before);
  if (now.after != before.after) recEmit(EMIT_SPACE_AFTER, now.after);
  // The four borders travel in one block, so a change in one sends them all.
  if (!std::equal(now.borders, now.borders + 4, before.borders)) {
    BorderBlock block = {};
    for (int i = 0; i < 4; ++i) block.kinds[i] = static_cast<uint8_t>(wordBorderKind(now.borders[i]));
    block.sides = 15;
    recEmitStruct(EMIT_BORDERS, &block);
  }
  // Tabs are not compared: each call clears the list and sends it anew, even when nothing else in
  // the paragraph differs.
  emitTabs(now, before, defaultTabs);
}

void wfw6EmitCharDiff(const Wfw6Chp& now, const Wfw6Chp& before) {
  if (now == before) return;
  wordEmitAttributeChanges(now.attributes, before.attributes, WORD_WIN_ATTRIBUTES, std::size(WORD_WIN_ATTRIBUTES));
  // The records keep the document's own font numbers; the base is added only on the way out.
  if (now.font != before.font) recEmit(EMIT_FONT, now.font + WFW6_FONT_BASE);
  if (now.size != before.size) recEmit(EMIT_SIZE, now.size * 10);
  emitSuperSub(now, before);
  int underline = (now.packed & CHP_UNDERLINE_MASK) >> CHP_UNDERLINE_SHIFT;
  if (underline != (before.packed & CHP_UNDERLINE_MASK) >> CHP_UNDERLINE_SHIFT) wordEmitUnderline(underline);
  if (now.spacing != before.spacing) {
    if (now.spacing < 0)
      recEmit(EMIT_ATTR_ON, ATTR_CONDENSED);
    else if (now.spacing > 0)
      recEmit(EMIT_ATTR_ON, ATTR_EXPANDED);
  }
  int color = (now.packed & CHP_COLOR_MASK) >> CHP_COLOR_SHIFT;
  int32_t rgb = 0;
  // A colour index outside the table sends nothing, and the colour in force stays.
  if (color != (before.packed & CHP_COLOR_MASK) >> CHP_COLOR_SHIFT && wfw6ColorValue(color, &rgb))
    recEmit(EMIT_COLOR, rgb);
}
