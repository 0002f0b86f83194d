// Property differences as EMIT_ codes: a paragraph's or a run's record
// against the one in force, sending only what changed.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

// The carried bit and the special-character bit are not sent.
constexpr WordAttribute ATTRIBUTES[] = {
    {CHP_BOLD, ATTR_BOLD},       {CHP_ITALIC, ATTR_ITALIC}, {CHP_STRIKE, ATTR_STRIKETHROUGH},
    {CHP_OUTLINE, ATTR_OUTLINE}, {CHP_SHADOW, ATTR_SHADOW}, {CHP_SMALL_CAPS, ATTR_SMALL_CAPS},
    {CHP_CAPS, ATTR_CAPS},       {CHP_HIDDEN, ATTR_HIDDEN},
};

// The eight colours of the Macintosh's original palette, as 0x00RRGGBB;
// colours 8 to 15 are not sent.
constexpr int32_t COLORS[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF};

constexpr int16_t SINGLE_LINE = 240;  // a line spacing of 0 means one line
constexpr int16_t SHADING_DIVISOR = 100;
constexpr int16_t CELL_BORDER_EXTRAS = 0x7E00;  // a cell border with any of these is not drawn
constexpr int16_t BORDER_CODE_MASK = 0x01FF;

int16_t tabKind(uint16_t descriptor) {
  switch ((descriptor & TAB_ALIGN_MASK) >> TAB_ALIGN_SHIFT) {
    case 0:
    case 4: return TAB_LEFT;  // a bar stop becomes a left one
    case 1: return TAB_CENTER;
    case 2: return TAB_RIGHT;
    case 3: return TAB_DECIMAL;
    default: return 0;
  }
}

int8_t tabLeader(uint16_t descriptor) {
  switch ((descriptor & TAB_LEADER_MASK) >> TAB_LEADER_SHIFT) {
    case 1: return '.';
    case 2: return '-';
    case 3: return '_';
    default: return 0;
  }
}

void emitBorders(const Mwd4Pap& now, const Mwd4Pap& before) {
  bool borders = !std::equal(now.borders, now.borders + 4, before.borders);
  bool shading = now.shading != before.shading;
  if (!borders && !shading) return;
  BorderBlock block = {};
  if (borders) {
    for (int side = 0; side < 4; ++side) block.kinds[side] = mwd4BorderStyle(now.borders[side], true);
    block.sides = mwd4BorderBits(now.borders);
  }
  if (shading) block.shading = static_cast<int16_t>(now.shading / SHADING_DIVISOR);
  recEmitStruct(EMIT_BORDERS, &block);
}

void emitTabs(const Mwd4Pap& now, int32_t firstLine, bool defaultTabs) {
  recEmit(EMIT_TABS_CLEAR);
  // A hanging indent stops at the left indent first.
  if (now.left > firstLine) recEmitTab(now.left, TAB_LEFT, 0, 0);
  int n = std::min<int>(std::clamp<int>(now.tabCount, 0, MWD4_MAX_TABS), PARA_MAX_TABS);
  int32_t last = std::max<int32_t>(firstLine, now.left);
  for (int i = 0; i < n; ++i) {
    uint16_t d = now.tabDescriptors[i];
    last = now.tabPositions[i];
    if (int16_t kind = tabKind(d)) recEmitTab(now.tabPositions[i], kind, 0, tabLeader(d));
  }
  if (!defaultTabs) return;
  const Mwd4Dop& dop = mwd4.dop;
  wordEmitDefaultTabs(last, dop.tabWidth, int32_t{dop.pageWidth} - dop.marginLeft - dop.marginRight, firstLine);
}

// The position's change as superscript and subscript; raised text that
// begins or ends is what the note logic watches.
void emitPosition(int n, int o) {
  WordRaised change = wordEmitRaised(n, o);
  if (change == WordRaised::SuperscriptBegins) {
    mwd4.superscript = true;
    return;
  }
  if (change != WordRaised::SuperscriptEnds && change != WordRaised::SubscriptBegins) return;
  mwd4.superscript = false;
  mwd4.noteSeen = false;
  if (!mwd4.noteReading) mwd4.autoReference = false;
}

}  // namespace

uint8_t mwd4BorderStyle(int16_t code, bool paragraph) {
  if (!paragraph && (code & CELL_BORDER_EXTRAS)) return 0;
  switch (code & BORDER_CODE_MASK) {
    case 0x40: return 1;
    case 0x49: return 2;
    case 0x80: return 5;
    case 0x180: return 4;
    case 0x1C0: return 7;
    default: return 0;
  }
}

int16_t mwd4BorderBits(const int16_t* fourCodes) {
  int16_t bits = 0;
  for (int side = 0; side < 4; ++side)
    if (static_cast<uint16_t>(fourCodes[side]) & BORDER_SHADOW_BIT) bits = static_cast<int16_t>(bits | 1 << side);
  return bits;
}

void mwd4EmitCharDiff(const Mwd4Chp& now, const Mwd4Chp& before) {
  if (now == before) return;
  wordEmitAttributeChanges(now.attributes, before.attributes, ATTRIBUTES, std::size(ATTRIBUTES));
  if (now.font != before.font) recEmit(EMIT_FONT, now.font + 1);
  bool inWord = mwd4.word5 && now.size == CHP_SIZE_IN_WORD;
  if (now.size != before.size || (inWord && now.sizeWord() != before.sizeWord()))
    recEmit(EMIT_SIZE, (inWord ? now.sizeWord() : now.size) * 10);
  emitPosition(now.position, before.position);
  if (now.underline() != before.underline()) wordEmitUnderline(now.underline());
  if (now.spacing() != before.spacing()) {
    if (now.spacing() < 0)
      recEmit(EMIT_ATTR_ON, ATTR_CONDENSED);
    else if (now.spacing() > 0)
      recEmit(EMIT_ATTR_ON, ATTR_EXPANDED);
  }
  if (now.color() != before.color() && now.color() < static_cast<int>(std::size(COLORS)))
    recEmit(EMIT_COLOR, COLORS[now.color()]);
}

void mwd4EmitParaDiff(const Mwd4Pap& now, const Mwd4Pap& before, Mwd4DiffFor what) {
  bool paragraph = what == Mwd4DiffFor::Paragraph;
  if (now.left != before.left) recEmit(EMIT_LEFT_INDENT, now.left);
  if (now.right != before.right) recEmit(EMIT_RIGHT_INDENT, now.right);
  int32_t firstLine = now.left;
  if (now.first != before.first || now.left != before.left) {
    firstLine = now.left + now.first;
    recEmit(EMIT_FIRST_INDENT, firstLine);
  }
  // The break belongs to the paragraph, whether its style or it asks for it.
  if (paragraph && now.pageBreakBefore != 0) recEmit(EMIT_PAGE_BREAK);
  if (now.justification != before.justification) recEmit(EMIT_ALIGN, wordAlignment(now.justification));
  if (now.lineSpacing != before.lineSpacing)
    recEmit(EMIT_LINE_HEIGHT, now.lineSpacing != 0 ? now.lineSpacing : SINGLE_LINE);
  if (now.before != before.before) recEmit(EMIT_SPACE_BEFORE, now.before);
  if (now.after != before.after) recEmit(EMIT_SPACE_AFTER, now.after);
  emitBorders(now, before);
  emitTabs(now, firstLine, paragraph);
}
