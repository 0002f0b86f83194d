// Tags (Ami Pro's paragraph styles), the font table, style definitions and
// the tab stops of a paragraph. A tag is a "[tag]" section, in the document
// or in its style sheet, with the sub-sections "[fnt]", "[algn]", "[spc]",
// "[brk]", "[line]", "[spec]" and "[nfmt]" in that order; its style id is its
// index in the tag table.
#include <algorithm>
#include <cstring>

#include "framework/common/util.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// Both sizes serve local buffers in amp3ReadTag whose text is read just to get past its line.
constexpr int AMI_SPEC_TEXT_SIZE = 32;
constexpr int AMI_CURRENCY_SIZE = 4;

// Thresholds of a custom line spacing's ratio to the style's size, 16.16.
constexpr Fixed AMI_RATIO_ONE_AND_QUARTER = 0x14000;
// Each threshold lies halfway between two neighbouring spacings: 0x1C000 is 1.75, between one and
// a half and double.
constexpr Fixed AMI_RATIO_ONE_AND_THREE_QUARTERS = 0x1C000;
constexpr Fixed AMI_RATIO_TWO_AND_QUARTER = 0x24000;
constexpr Fixed AMI_RATIO_TWO_AND_THREE_QUARTERS = 0x2C000;

// Pairs one attribute bit of a tag with the character attribute it turns on, so that
// amp3CharPropsFromTag can translate the flags in a loop.
struct AttrMapping {
  uint32_t tag;
  uint32_t chars;
};

// The attributes other than the underlines, which exclude one another.
constexpr AttrMapping AMI_TAG_ATTRIBUTES[] = {
    {AMI_ATTR_BOLD, ATTR_BOLD},
    {AMI_ATTR_ITALIC, ATTR_ITALIC},
    {AMI_ATTR_STRIKE, ATTR_STRIKETHROUGH},
    {AMI_ATTR_SUPERSCRIPT, ATTR_SUPERSCRIPT},
    {AMI_ATTR_SUBSCRIPT, ATTR_SUBSCRIPT},
    {AMI_ATTR_SMALL_CAPS, ATTR_SMALL_CAPS},
    {AMI_ATTR_CAPS, ATTR_CAPS},
};

}  // namespace

// Reads one whole tag at the reader's position. The fields have no labels, so the order and number
// of reads and skips is the format itself: one line too many or too few shifts every later field
// of its sub-section. The caller clears the record first if it needs zeros in what a short tag
// leaves unread.
void amp3ReadTag(AmiTextReader& r, AmiTagRecord* tag) {
  amp3RequireSection(AMI_SECTION_TAG, r);
  amp3ReadTokenLine(r, tag->name, AMP3_NAME_SIZE);
  amp3ReadShort(r);  // the tag's number; the next section scan passes its line

  amp3RequireSection(AMI_SECTION_FNT, r);
  amp3ReadTokenLine(r, tag->font, AMP3_FONT_NAME_SIZE);
  tag->size = amp3ReadNumberLine(r);
  tag->colour = amp3ReadLongLine(r);
  tag->attributes = amp3ReadLongLine(r);

  amp3RequireSection(AMI_SECTION_ALGN, r);
  tag->alignFlags = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 1);
  tag->baseIndent = amp3ReadNumberLine(r);
  tag->firstIndent = amp3ReadNumberLine(r);
  tag->otherIndent = amp3ReadNumberLine(r);
  tag->autoTab = (tag->alignFlags & AMI_ALIGN_AUTO_TAB) != 0;

  amp3RequireSection(AMI_SECTION_SPC, r);
  tag->spacingFlags = amp3ReadNumberLine(r);
  tag->customSpacing = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 1);
  tag->spaceBefore = amp3ReadNumberLine(r);
  tag->spaceAfter = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 2);

  amp3RequireSection(AMI_SECTION_BRK, r);
  tag->breakFlags = amp3ReadNumberLine(r);

  amp3RequireSection(AMI_SECTION_LINE, r);
  tag->lineFlags = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 2);
  // This line holds a long, so it is passed with the long reader and its value dropped.
  amp3ReadLongLine(r);
  amp3SkipNumberLines(r, 1);
  tag->lineAboveStyle = amp3ReadNumberLine(r);
  tag->lineBelowStyle = amp3ReadNumberLine(r);
  amp3SkipNumberLines(r, 3);

  amp3RequireSection(AMI_SECTION_SPEC, r);
  amp3SkipNumberLines(r, 2);
  char text[AMI_SPEC_TEXT_SIZE];
  amp3ReadTokenLine(r, text, sizeof text);
  amp3SkipNumberLines(r, 3);
  amp3ReadLongLine(r);
  amp3SkipNumberLines(r, 3);

  amp3RequireSection(AMI_SECTION_NFMT, r);
  amp3SkipNumberLines(r, 3);
  amp3ReadFirstChar(r);  // the decimal separator
  amp3SkipLine(r);
  amp3ReadFirstChar(r);  // the thousands separator
  amp3SkipLine(r);
  char currency[AMI_CURRENCY_SIZE];
  amp3ReadTokenLine(r, currency, sizeof currency);

  // A tag may end here; the next section's "[" is left for its scan.
  int16_t c = amp3ReadFirstChar(r);
  // A tag that stops here leaves nextStyle, ruler and rightIndent untouched, which are zero when
  // amp3LoadTag is the caller.
  if (c == '[') {
    amp3PushBack(r, c);
    return;
  }
  // A leading blank is dropped; anything else is already the first character of the next style's
  // name and goes back.
  if (c != ' ') amp3PushBack(r, c);
  amp3ReadTokenLine(r, tag->nextStyle, AMP3_NAME_SIZE);
  // The number of tab stops stands on its own line and is read before the stops themselves.
  amp3ReadTabLines(r, amp3ReadNumberLine(r), &tag->ruler);
  tag->rightIndent = amp3ReadNumberLine(r);
}

namespace {

// The first bit found decides when several are set, in the order left, right, centre, justified.
// No bit at all gives 0.
int16_t tagAlignment(int16_t flags) {
  if (flags & AMI_ALIGN_LEFT) return 1;
  if (flags & AMI_ALIGN_RIGHT) return 3;
  if (flags & AMI_ALIGN_CENTRE) return 2;
  if (flags & AMI_ALIGN_JUSTIFIED) return 4;
  return 0;
}

// Spacing in thousandths of a line, 0 when the tag sets none. A custom spacing is judged against
// amp3->styleSize, not tag.size, so amp3CharPropsFromTag has to run before this for the ratio to
// use the same tag's size.
int16_t tagSpacing(const AmiTagRecord& tag) {
  if (tag.spacingFlags & AMI_SPACING_SINGLE) return 1000;
  if (tag.spacingFlags & AMI_SPACING_ONE_HALF) return 1500;
  if (tag.spacingFlags & AMI_SPACING_DOUBLE) return 2000;
  if (tag.spacingFlags & AMI_SPACING_CUSTOM) return amp3SpacingFromRatio(tag.customSpacing, amp3->styleSize);
  return 0;
}

// The two leader bits together mean an underscore, so that pair is tested before either bit alone.
int8_t tabLeader(int32_t flags) {
  bool dash = (flags & AMI_TAB_LEADER_DASH) != 0;
  bool dot = (flags & AMI_TAB_LEADER_DOT) != 0;
  if (dash && dot) return '_';
  if (dot) return '.';
  if (dash) return '-';
  return 0;
}

// Appends without a bounds check: the caller makes sure that tabCount is below PARA_MAX_TABS.
void addTab(ParaProps* para, int16_t position, int16_t kind, int8_t alignChar, int8_t leader) {
  para->tabs[para->tabCount++] = {position, kind, alignChar, leader};
}

}  // namespace

// Makes amp3->tag the record of the named tag. It is a single shared slot, so a reference to it
// shows another tag after the next load; callers that still need the name copy it first.
void amp3LoadTag(const char* name) {
  AmiTagRecord& tag = amp3->tag;
  if (std::strcmp(tag.name, name) == 0) return;
  int16_t i = amp3FindName(amp3->tags, amp3->tagCount, name);
  if (i < 0) {
    // An unknown tag reads as "Body Text".
    if (std::strcmp(tag.name, AMI_BODY_TEXT) != 0) tag = amp3->defaultTag;
    return;
  }
  AmiNameEntry& entry = amp3->tags[i];
  if (amp3TakeRead(entry, &tag, sizeof tag)) return;
  std::memset(&tag, 0, sizeof tag);
  // The style id is not in the file. It is set before the record is kept, so that a kept copy
  // brings it back too.
  tag.styleId = i;
  // Loading has a reader of its own, so the section scan or body text that asked for the tag keeps
  // its place.
  amp3ReaderPosition(amp3->loadReader, entry.position, entry.file);
  amp3ReadTag(amp3->loadReader, &tag);
  amp3KeepRead(&entry, &tag, sizeof tag);
}

// Compares just the length of the name asked for, so "Helv" also finds "Helvetica", and the
// earliest match in the table wins. An empty name would match every entry and is turned away
// first.
int16_t amp3FindFont(const char* name) {
  size_t length = std::strlen(name);
  if (length == 0) return -1;
  for (int16_t i = 0; i < amp3->fontCount; ++i)
    if (std::strncmp(amp3->fonts[i], name, length) == 0) return i;
  return -1;
}

// Gives a font its id and emits its definition the first time it is added. Once the table is full,
// further fonts share id 0.
int16_t amp3FontId(const char* name) {
  int16_t id = amp3FindFont(name);
  if (id >= 0) return id;
  if (amp3->fontCount >= AMP3_MAX_FONTS) return 0;
  id = amp3->fontCount++;
  std::strncpy(amp3->fonts[id], name, AMP3_FONT_NAME_SIZE - 1);
  amp3->fonts[id][AMP3_FONT_NAME_SIZE - 1] = '\0';
  recEmitFontDef(id, amp3->fonts[id]);
  return id;
}

void amp3CharPropsFromTag(const char* name, CharProps* chars) {
  std::memset(chars, 0, sizeof *chars);
  amp3LoadTag(name);
  const AmiTagRecord& tag = amp3->tag;
  int16_t font = amp3FindFont(tag.font);
  // A font that is not in the table (-1) falls back to id 0.
  chars->font = static_cast<int16_t>(font > 0 ? font : 0);
  chars->size = tag.size;
  uint32_t bgr = static_cast<uint32_t>(tag.colour);
  // Swaps the red and blue bytes and keeps the other two in place: 0x00112233 becomes 0x00332211.
  chars->color = static_cast<int32_t>((bgr & 0xFF00FF00u) | ((bgr & 0xFF) << 16) | ((bgr >> 16) & 0xFF));
  // The style's own values stay in shared state; tagSpacing later reads the size from there.
  amp3->styleFont = chars->font;
  amp3->styleSize = chars->size;
  amp3->styleColour = chars->color;

  uint32_t flags = static_cast<uint32_t>(tag.attributes);
  uint32_t bits = 0;
  // At most one underline is set: single goes before word, and word before double.
  if (flags & AMI_ATTR_UNDERLINE)
    bits |= ATTR_UNDERLINE;
  else if (flags & AMI_ATTR_WORD_UNDERLINE)
    bits |= ATTR_WORD_UNDERLINE;
  else if (flags & AMI_ATTR_DOUBLE_UNDERLINE)
    bits |= ATTR_DOUBLE_UNDERLINE;
  for (const AttrMapping& m : AMI_TAG_ATTRIBUTES)
    if (flags & m.tag) bits |= m.chars;
  chars->attributes = bits;
}

// Fills everything but the tabs, whose count stays zero until amp3BuildTabs runs.
void amp3ParaPropsFromTag(const char* name, ParaProps* para) {
  std::memset(para, 0, sizeof *para);
  amp3LoadTag(name);
  const AmiTagRecord& tag = amp3->tag;
  para->alignment = tagAlignment(tag.alignFlags);
  // Both indents are measured from the same edge: base 200, first 0 and other 300 give a left
  // indent of 500 and a first-line indent of 200.
  para->leftIndent = static_cast<int16_t>(tag.baseIndent + tag.otherIndent);
  para->firstIndent = static_cast<int16_t>(tag.baseIndent + tag.firstIndent);
  para->rightIndent = (tag.alignFlags & AMI_ALIGN_RIGHT_AT_BASE) ? tag.baseIndent : tag.rightIndent;
  para->lineSpacing = tagSpacing(tag);
  // Border kinds are indexed top, left, bottom, right, as in amp3FrameBorders.
  if (tag.lineFlags & AMI_LINE_ABOVE) para->borders.kinds[0] = amp3LineKind(tag.lineAboveStyle);
  if (tag.lineFlags & AMI_LINE_BELOW) para->borders.kinds[2] = amp3LineKind(tag.lineBelowStyle);
  para->spaceBefore = tag.spaceBefore;
  para->spaceAfter = tag.spaceAfter;
}

// The tabs come from amp3->indents and amp3->ruler, not from the named tag, so the caller sets
// those two beforehand.
void amp3ParaPropsAndTabs(const char* name, ParaProps* para) {
  amp3ParaPropsFromTag(name, para);
  amp3BuildTabs(para);
}

// Character properties go first because they set the size that a custom line spacing needs. The
// current ruler and indents are left alone.
void amp3ResetToBodyText() {
  amp3CharPropsFromTag(AMI_BODY_TEXT, &amp3->chars);
  amp3ParaPropsAndTabs(AMI_BODY_TEXT, &amp3->para);
}

uint8_t amp3LineKind(int16_t style) {
  if (style <= 0) return 0;
  if (style == 1) return 1;
  if (style == 2) return 7;
  if (style <= 5) return 6;
  if (style <= 7) return 5;
  return 2;
}

// Rounds a custom spacing to the nearest half line, from 1000 to 3000. A ratio on a threshold goes
// up: 300 against a size of 240 is 1.25 and gives 1500, while 299 gives 1000.
int16_t amp3SpacingFromRatio(int32_t twips, int16_t styleSize) {
  // Without a size there is no ratio: single spacing.
  if (styleSize == 0) return 1000;
  Fixed r = utilFixRatio(static_cast<int16_t>(twips), static_cast<uint16_t>(styleSize));
  if (r < AMI_RATIO_ONE_AND_QUARTER) return 1000;
  if (r < AMI_RATIO_ONE_AND_THREE_QUARTERS) return 1500;
  if (r < AMI_RATIO_TWO_AND_QUARTER) return 2000;
  if (r < AMI_RATIO_TWO_AND_THREE_QUARTERS) return 2500;
  return 3000;
}

// Rebuilds the tab list from the current ruler. With auto tab and a hanging indent, the left
// indent itself becomes the first stop. For base 0, first 0, other 360 and ruler stops at 180, 360
// and 720, the result is 360 and 720.
void amp3BuildTabs(ParaProps* para) {
  const AmiIndents& in = amp3->indents;
  const AmiColumnEntry& ruler = amp3->ruler;
  para->tabCount = 0;
  int32_t base = in.base;
  int32_t left = base + in.other;
  bool hangs = base + in.first < left;
  bool autoTab = amp3->tag.autoTab && hangs;
  auto rulerTabs = static_cast<int16_t>(std::clamp<int>(ruler.tabCount, 0, AMP3_MAX_TABS));
  if (autoTab) {
    int8_t leader = 0;
    for (int16_t i = 0; i < rulerTabs; ++i) {
      // The automatic stop borrows the leader of a ruler stop at exactly the same position, if
      // there is one.
      if (ruler.tabs[i].position != left) continue;
      leader = tabLeader(ruler.tabs[i].flags);
      break;
    }
    addTab(para, static_cast<int16_t>(left), TAB_LEFT, 0, leader);
  }
  for (int16_t i = 0; i < rulerTabs && para->tabCount < PARA_MAX_TABS; ++i) {
    const AmiTab& t = ruler.tabs[i];
    // Stops at or before the base indent are dropped, and with an automatic stop also those up to
    // it, which keeps it from appearing twice.
    if (t.position <= base || (autoTab && t.position <= left)) continue;
    int32_t flags = t.flags;
    int16_t kind = static_cast<int16_t>(flags & AMI_TAB_KIND);
    int8_t alignChar = 0;
    // The decimal bit overrides whatever the kind bits say.
    if (flags & AMI_TAB_DECIMAL) {
      kind = TAB_DECIMAL;
      alignChar = '.';
    }
    addTab(para, t.position, kind, alignChar, tabLeader(flags));
  }
}

// Emits the definition of the tag now in amp3->tag. Its ruler and indents become current first,
// since amp3BuildTabs reads them from there.
void amp3EmitStyle() {
  const AmiTagRecord& tag = amp3->tag;
  amp3->ruler = tag.ruler;
  amp3->indents = {tag.baseIndent, tag.firstIndent, tag.otherIndent};
  char name[AMP3_NAME_SIZE];
  // The calls below may reload amp3->tag, so they get a copy of the name rather than a pointer
  // into it.
  std::strcpy(name, tag.name);
  CharProps chars;
  ParaProps para;
  amp3CharPropsFromTag(name, &chars);
  amp3ParaPropsFromTag(name, &para);
  if (amp3->tag.breakFlags & AMI_BREAK_OWN_RULER) amp3BuildTabs(&para);
  if (int16_t r = recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE)) rdrThrow(r);
  recEmitStyleDef(amp3->tag.styleId, name, 0, STYLE_KIND_PARA, 0);
  amp3EmitParaProps(&para);
  amp3EmitCharProps(&chars);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

// Starts a paragraph in the loaded tag's style: the style id, then the tabs. A tag without a ruler
// of its own gets its tabs from the ruler already in force, such as the column's, measured against
// the tag's indents.
void amp3ApplyStyle() {
  const AmiTagRecord& tag = amp3->tag;
  recEmit(EMIT_PARA_STYLE, tag.styleId);
  amp3->indents = {tag.baseIndent, tag.firstIndent, tag.otherIndent};
  char name[AMP3_NAME_SIZE];
  std::strcpy(name, tag.name);
  amp3ParaPropsFromTag(name, &amp3->para);
  if (amp3->tag.breakFlags & AMI_BREAK_OWN_RULER) amp3->ruler = amp3->tag.ruler;
  amp3BuildTabs(&amp3->para);
  amp3EmitTabs(&amp3->para);
}
