// Paragraphs and characters: a paragraph's ruler as paragraph properties,
// style runs as character properties, and the text codes of a zone.
#include <algorithm>

#include "framework/common/chrset.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/mac_styles.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwr2r/mwr2r.h"

namespace {

// A colour number of the file and the value sent for it.
struct ColorEntry {
  uint8_t number;
  uint32_t rgb;
};

constexpr ColorEntry COLORS[] = {
    {0, 0xFFFFFF}, {2, 0xFF0000}, {3, 0x00FF00}, {4, 0x0000FF}, {5, 0x00FFFF}, {6, 0xFF00FF}, {7, 0xFFFF00},
};

// Ruler measures are 16.16 fixed point: 0x10000 is one, and 0x18000 would be one and a half.
constexpr int32_t FIXED_ONE = 0x10000;
constexpr double FIXED_SCALE = 65536.0;
constexpr double TWIPS_PER_LINE = 240.0;
constexpr double TWIPS_PER_POINT = 20.0;

// The enumerators stand in the order of the file's values, 0 to 4, so they must not be rearranged.
enum : uint8_t { TAB_FILE_LEFT, TAB_FILE_CENTER, TAB_FILE_RIGHT, TAB_FILE_LEFT_OR_DECIMAL, TAB_FILE_DECIMAL };

// The ruler a paragraph names; one that is not in the table reads as a
// plain ruler (single spacing, no tab stops).
std::vector<uint8_t> rulerOf(int16_t index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  if (index >= 0 && static_cast<size_t>(index) < mwr2.rulers.size()) return mwr2.rulers[size_t(index)];
  std::vector<uint8_t> plain(MWR2_RULER_SIZE, 0);
  putBe32(plain.data() + MWR2_RULER_SPACING_UNIT, static_cast<uint32_t>(MWR2_UNIT_LINES * FIXED_ONE));
  // A position of 0xFFFF reads as -1 and ends the tab list at its first slot. Left at zero, every
  // slot would pass as a left tab at position 0.
  putBe16(plain.data() + MWR2_TAB_AT + 2, 0xFFFF);
  return plain;
}

int32_t fixedAt(const std::vector<uint8_t>& r, int at) { return static_cast<int32_t>(be32(r.data() + at)); }

// A kind outside 0 to 4 repeats that of the tab before it. Kind 3 is decimal only when its
// alignment character is a period.
int16_t tabKindOf(uint8_t kind, uint8_t alignChar, int16_t previous) {
  switch (kind) {
    case TAB_FILE_LEFT: return TAB_LEFT;
    case TAB_FILE_CENTER: return TAB_CENTER;
    case TAB_FILE_RIGHT: return TAB_RIGHT;
    case TAB_FILE_LEFT_OR_DECIMAL: return alignChar == '.' ? TAB_DECIMAL : TAB_LEFT;
    case TAB_FILE_DECIMAL: return TAB_DECIMAL;
    default: return previous;
  }
}

void emitRuler(const std::vector<uint8_t>& r) {
  // File values 0 to 3 become 1 to 4; anything larger falls back to 1.
  uint16_t align = be16(r.data() + MWR2_RULER_ALIGN);
  recEmit(EMIT_ALIGN, align <= 3 ? align + 1 : 1);
  // The ruler holds only what is added to single spacing, so one is added in the ruler's own unit:
  // 0 lines give 240 twips, and 12 points give 13 * 20 = 260.
  recEmit(EMIT_LINE_HEIGHT,
          mwr2UnitToTwips(fixedAt(r, MWR2_RULER_SPACING) + FIXED_ONE, mwr2FixInt(fixedAt(r, MWR2_RULER_SPACING_UNIT))));
  recEmit(EMIT_SPACE_BEFORE,
          mwr2UnitToTwips(fixedAt(r, MWR2_RULER_BEFORE), mwr2FixInt(fixedAt(r, MWR2_RULER_BEFORE_UNIT))));
  recEmit(EMIT_SPACE_AFTER,
          mwr2UnitToTwips(fixedAt(r, MWR2_RULER_AFTER), mwr2FixInt(fixedAt(r, MWR2_RULER_AFTER_UNIT))));
  recEmit(EMIT_LINE_SPACING, 1000);
  int32_t left = mwr2FixInt(fixedAt(r, MWR2_RULER_LEFT)) * 20;
  // The first line is measured from the left indent: with left 36 and first -18 points, this is
  // 720 - 360 = 360 twips.
  int32_t first = left + mwr2FixInt(fixedAt(r, MWR2_RULER_FIRST)) * 20;
  int32_t right = mwr2FixInt(fixedAt(r, MWR2_RULER_RIGHT)) * 20;
  recEmit(EMIT_FIRST_INDENT, first);
  recEmit(EMIT_LEFT_INDENT, left);
  recEmit(EMIT_RIGHT_INDENT, right);
  recEmit(EMIT_TABS_CLEAR);
  // A hanging first line reaches the text at the left indent by a tab.
  if (first < left) recEmitTab(clamp16(left), TAB_LEFT, 0, 0);
  int16_t kind = 0;
  for (int i = 0; i < MWR2_TAB_SLOTS; ++i) {
    const uint8_t* t = r.data() + MWR2_TAB_AT + static_cast<size_t>(i) * MWR2_TAB_SIZE;
    int16_t position = static_cast<int16_t>(be16(t + 2));
    // The first position out of range ends the list, so later slots are not looked at.
    if (position < 0 || position > MWR2_TAB_LAST_POSITION) break;
    kind = tabKindOf(t[0], t[6], kind);
    recEmitTab(static_cast<int16_t>(position * 20), kind, t[6], t[1]);
  }
}

void emitField(int16_t kind, int16_t option) {
  FieldHeader header{kind, option, 0};
  recEmitField(&header, nullptr);
}

// What one text code puts out; a picture's result.
int16_t emitCode(uint8_t c, Mwr2Zone* z) {
  switch (c) {
    case MWR2_CH_PAGE_NUMBER: emitField(FIELD_PAGE_NUMBER, 0); return 0;
    case MWR2_CH_PICTURE: return z->main ? mwr2Picture() : int16_t{0};
    case MWR2_CH_NOTE:
      // Notes are read from the main text only: one inside a note or a
      // header would nest without end.
      if (z->main) mwr2Note();
      return 0;
    case MWR2_CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); return 0;
    case MWR2_CH_TAB: recEmitChar(MWR2_CH_TAB); return 0;
    case MWR2_CH_PAGE_BREAK: recEmit(EMIT_PAGE_BREAK); return 0;
    case MWR2_CH_RETURN: recEmitChar(MWR2_CH_RETURN); return 0;
    case MWR2_CH_DATE_LONG: emitField(FIELD_DATE, 2); return 0;
    case MWR2_CH_DATE_ABBREVIATED:
    case MWR2_CH_DATE_ABBREVIATED_2: emitField(FIELD_DATE, 3); return 0;
    case MWR2_CH_DATE_SHORT:
    case MWR2_CH_DATE_SHORT_2: emitField(FIELD_DATE, 1); return 0;
    case MWR2_CH_TIME: emitField(FIELD_TIME, 0); return 0;
    case MWR2_CH_HYPHEN: recEmitChar('-'); return 0;
    default: break;
  }
  // Upper-half bytes go through the Macintosh table and printable ASCII goes out unchanged.
  // Control codes without a case above, and 0x7F, put out nothing.
  if (c >= 0x80)
    recEmitChar(static_cast<int16_t>(chrTranslate(int32_t{c}, CHRSET_MAC_TO_ANSI)));
  else if (c >= 0x20 && c < 0x7F)
    recEmitChar(c);
  return 0;
}

}  // namespace

// Numbers missing from the table, 1 among them, give 0.
uint32_t mwr2ColorOf(uint8_t color) {
  for (const ColorEntry& e : COLORS)
    if (e.number == color) return e.rgb;
  return 0;
}

// The result is cut toward zero and held to 16 bits: 200 lines would be 48000 twips and come back
// as 32767. Units not listed give 0.
int16_t mwr2UnitToTwips(int32_t value, int32_t unit) {
  double scale = 0;
  switch (unit) {
    case MWR2_UNIT_LINES: scale = TWIPS_PER_LINE; break;
    case 0:
    case 2:
    case 3:
    case 4: scale = TWIPS_PER_POINT; break;
    default: return 0;
  }
  double twips = value / FIXED_SCALE * scale;
  return static_cast<int16_t>(std::clamp<double>(twips, INT16_MIN, INT16_MAX));
}

// Every known attribute is sent as on or off, so none set by an earlier run stays in force.
void mwr2EmitStyleFlags(uint16_t flags) {
  for (const MacStyleBit& bit : MAC_STYLE_BITS)
    recEmit((flags & bit.macBit) ? EMIT_ATTR_ON : EMIT_ATTR_OFF, static_cast<int32_t>(bit.attribute));
}

// Sizes are in quarter points, so times 5 gives twips: 56 is 14 points, or 280. Font numbers go
// out one higher than the style holds them.
void mwr2EmitStyle(const Mwr2Style& s) {
  recEmit(EMIT_FONT, int32_t{s.font} + 1);
  recEmit(EMIT_SIZE, int32_t{s.size} * 5);
  mwr2EmitStyleFlags(s.flags);
  recEmit(EMIT_COLOR, static_cast<int32_t>(mwr2ColorOf(s.color)));
}

// Sends the next paragraph's ruler and returns its character count, or -1 when the list is used
// up. A negative count becomes 0 so that it cannot pass for that end.
int32_t mwr2BeginParagraph(Mwr2Zone* z) {
  if (z->paraIndex >= z->paragraphs.size()) return -1;
  const Mwr2Run& p = z->paragraphs[z->paraIndex++];
  emitRuler(rulerOf(p.index));
  return std::max<int32_t>(p.count, 0);
}

int16_t mwr2NextChar(Mwr2Zone* z) {
  // Runs with no characters are passed over without sending their style. Once the runs are used up
  // the last style stays in force for the remaining text.
  while (z->runLeft <= 0 && z->runIndex < z->styleRuns.size()) {
    const Mwr2Run& run = z->styleRuns[z->runIndex++];
    z->runLeft = run.count;
    if (run.count <= 0) continue;
    z->style = run.index;
    // A style the table does not hold leaves the properties as they were.
    if (run.index >= 0 && static_cast<size_t>(run.index) < mwr2.styles.size()) {
      const Mwr2Style& s = mwr2.styles[size_t(run.index)];
      mwr2EmitStyle(s);
      // Only the main text updates this, so reading a note or header leaves it alone.
      if (z->main) mwr2.mainStyle = s;
    }
  }
  int16_t c = mwr2NextTextByte(z);
  if (c < 0) return c;
  --z->runLeft;
  ++z->charsRead;
  return c;
}

// The ruler goes out before the paragraph begins. A text that ends early still gets its paragraph
// end, and the first nonzero picture result is the one returned.
int16_t mwr2ReadParagraph(Mwr2Zone* z) {
  int32_t count = mwr2BeginParagraph(z);
  if (count < 0) return -1;
  recEmit(EMIT_PARA_BEGIN);
  int16_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    int16_t c = mwr2NextChar(z);
    if (c < 0) break;  // the text ends before the paragraph list does
    int16_t r = emitCode(static_cast<uint8_t>(c), z);
    if (result == 0) result = r;
  }
  recEmit(EMIT_PARA_END);
  return result;
}

// Opening the zone as not main makes picture and note codes do nothing, so every paragraph read
// returns 0 and -1 can only mean the end of the list.
void mwr2EmitZone(int16_t firstBlock) {
  Mwr2Zone zone;
  mwr2ZoneStart(firstBlock, false, &zone);
  while (mwr2ReadParagraph(&zone) != -1) {
  }
}
