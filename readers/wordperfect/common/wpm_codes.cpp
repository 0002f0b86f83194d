// The codes that change character, paragraph and page properties. Each reads
// its code whole and emits the change at once; under a style a change is
// also remembered as local, so that the next paragraph under the style can
// make it again.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/common/util.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

// Tab/indent code kinds.
enum : int { TAB_PLAIN = 0, TAB_CENTER_LINE = 1, TAB_FLUSH_RIGHT = 2, TAB_MARGIN_RELEASE = 3, TAB_PLAIN_B = 6 };
// Indent code kinds.
enum : int { INDENT_LEFT = 0, INDENT_BOTH = 1, INDENT_TAB = 2 };
// Format group subfunctions.
enum : int {
  FORMAT_LINE_HEIGHT = 0,
  FORMAT_MARGINS = 1,
  FORMAT_LINE_SPACING = 2,
  FORMAT_TAB_SET = 4,
  FORMAT_TOP_BOTTOM = 5,
  FORMAT_ALIGNMENT = 6,
  FORMAT_SPACING = 9,
  FORMAT_FIRST_OFFSET = 12,
};
enum : int { FONT_COLOR = 0, FONT_FACE = 1, FONT_SIZE = 2 };
enum : int { BORDER_PARAGRAPH = 1, BORDER_CELL = 2, BORDER_BOX = 4 };

constexpr int16_t LINE_SPACING_CAP = 640;  // 32 lines, in twentieths
// One line is 20 twentieths and goes out as 1000; the cap of 640 goes out as 32000.
constexpr int16_t LINE_SPACING_SCALE = 50;
constexpr uint8_t TAB_LIST_END = 0xFF;
// A type byte from here to 0xFE stands for a run of 256 - type evenly spaced tabs, so 0xFD gives
// three. 0xFF is taken as the list end before this is tested.
constexpr uint8_t TAB_RUN_FIRST = 0x80;
// One type byte and a four-byte position or distance.
constexpr int TAB_ENTRY_SIZE = 5;
constexpr int16_t BORDER_SHADOW = 12;

// Attribute numbers and the CharProps bits they stand for.
struct WpmAttribute {
  int number;
  uint32_t bit;      // 0: the underline attribute or a relative size
  uint16_t sizeBit;  // a relative size
};
constexpr WpmAttribute ATTRIBUTES[] = {
    // clang-format off
    {0, ATTR_BOLD, 0},           {1, ATTR_ITALIC, 0},        {2, 0, 0},
    {3, ATTR_OUTLINE, 0},        {4, ATTR_SHADOW, 0},        {8, ATTR_REDLINE, 0},
    {9, ATTR_STRIKETHROUGH, 0},  {10, ATTR_SUBSCRIPT, 0},    {11, ATTR_SUPERSCRIPT, 0},
    {12, ATTR_DOUBLE_UNDERLINE, 0}, {13, 0, 0x100},         {14, 0, 0x80},
    {15, 0, 0x40},               {16, 0, 0x20},              {17, 0, 0x10},
    // clang-format on
    {18, ATTR_SMALL_CAPS, 0},
};
// Its table entry has no bit because the kind of underline is a setting: wpmAttributeOn takes the
// bit from wpm.underline.
constexpr int UNDERLINE_ATTRIBUTE = 2;

// Relative sizes by their bits, the largest first.
struct RelativeSize {
  uint16_t bit;
  int16_t percent;
};
// The order matters: wpmEmittedSize stops at the first bit that is set, so the largest active size
// wins.
constexpr RelativeSize RELATIVE_SIZES[] = {{0x100, 200}, {0x80, 150}, {0x40, 120}, {0x20, 80}, {0x10, 60}};

const WpmAttribute* attributeOf(int number) {
  for (const WpmAttribute& a : ATTRIBUTES)
    if (a.number == number) return &a;
  return nullptr;
}

int8_t tabSetLeader(int bits) {
  switch (bits) {
    case 1:
    case 2: return '.';
    case 3: return '-';
    case 4: return '_';
    default: return 0;
  }
}

// Differs from tabSetLeader for the values not listed: here they give dots, there no leader.
int8_t flushRightLeader(int bits) {
  switch (bits) {
    case 0: return 0;
    case 3: return '-';
    case 4: return '_';
    default: return '.';
  }
}

// A paragraph is opened only when the input is not a packet; the tab itself goes out either way
// and counts as a character of the run.
void plainTab(int16_t* count) {
  if (wpm.in.packet == nullptr) wpmOpenParagraph();
  recEmitChar(WPM_TAB);
  ++*count;
}

// The position is rounded to whole points before it becomes twips. A tab at or past the page
// width, or one more than WPM_MAX_TABS, is dropped silently.
void addTab(Fixed points, int8_t kind, int8_t leader) {
  int32_t twips = static_cast<int32_t>(utilFixRound(points)) * WPM_POINT;
  if (twips >= wpm.page.width || wpm.tabCount >= WPM_MAX_TABS) return;
  wpm.tabs[wpm.tabCount++] = {static_cast<int16_t>(std::max<int32_t>(twips, INT16_MIN)), kind, 0, leader};
}

void tabSet(const WpmCode& code) {
  WpmState& s = wpm;
  int32_t at = 1;
  // A first byte of 0xFF means the mode byte follows at once. Otherwise the entries from offset 1
  // are stepped over up to their 0xFF: with one entry the end is at 6, the mode at 7 and the list
  // that counts starts at 8.
  if (code.byteAt(0) != TAB_LIST_END) {
    while (at < code.length() && code.byteAt(at) != TAB_LIST_END) at += TAB_ENTRY_SIZE;
    ++at;
  }
  int mode = code.byteAt(at++);
  s.tabsRelative = (mode & 1) != 0;
  // Relative tabs take the left indent as their origin, so the format codes that set indents must
  // renew it; absolute ones take the negated left margin.
  s.tabOrigin = s.tabsRelative ? s.leftIndent : static_cast<int16_t>(-s.page.marginLeft);
  s.tabCount = 0;
  // Carries the last position from entry to entry, since a run continues from the tab before it.
  Fixed p = 0;
  for (; at < code.length(); at += TAB_ENTRY_SIZE) {
    int type = code.byteAt(at);
    if (type == TAB_LIST_END) break;
    Fixed value = static_cast<Fixed>(code.longAt(at + 1));
    // The value is a distance here, not a position: type 0xFD with 36 points after a tab at 72
    // adds tabs at 108, 144 and 180.
    if (type >= TAB_RUN_FIRST) {
      for (int i = 0; i < 256 - type && s.tabCount < WPM_MAX_TABS; ++i) {
        // A run past the range of a position stays at its end, far off any
        // page, where addTab drops it.
        p = static_cast<Fixed>(std::clamp<int64_t>(int64_t{p} + value, INT32_MIN, INT32_MAX));
        addTab(p, TAB_LEFT, 0);
      }
    } else {
      p = value;
      // The low two bits give the kind, 1 to 4, and bits 4 to 6 the leader: type 0x31 is kind 2
      // with a '-' leader.
      addTab(p, static_cast<int8_t>((type & 3) + 1), tabSetLeader((type >> 4) & 7));
    }
  }
  // Nothing is emitted yet; the list waits until wpmEmitTabs is called, so a later margin code can
  // still move its origin.
  s.tabsPending = true;
  wpmMarkChange(WPM_CHANGE_TABS);
}

// Bits 0 to 3 each select one side, so 0x05 sets kinds[0] and kinds[2]. Sides without a bit keep
// what the block already held.
void applyBorderFlags(BorderBlock* block, int f, uint8_t line) {
  for (int side = 0; side < 4; ++side)
    if (f & (1 << side)) block->kinds[side] = line;
  if (f & 0x20) block->sides = BORDER_SHADOW;
}

// Past the optional blocks that the flag word's low bits announce.
int32_t pastOptionalBlocks(int32_t p, uint16_t w) {
  // The blocks add up independently: from 2, a flag word of 5 leads to 2 + 32 + 12 = 46.
  if (w & 1) p += 32;
  if (w & 2) p += 6;
  if (w & 4) p += 12;
  if (w & 8) p += 8;
  return p;
}

// More than one line gives kind 2 whatever g is; otherwise g of 0 or 1 is the kind itself and
// anything higher becomes 5.
uint8_t borderLine(int n, int g) {
  if (n > 1) return 2;
  return static_cast<uint8_t>(g > 1 ? 5 : g);
}

}  // namespace

// Handlers that read their own bytes ask this only after the whole code is consumed; returning
// earlier would leave its remaining bytes to be taken as text or codes.
bool wpmIgnoringProperties() { return wpm.suppressed || wpm.styleCodes; }

// Works from wpm.size without changing it, so clearing the size bits brings the plain size back.
// With bits 0x120 and size 240 the 200 % entry is met first and the result is 480.
int16_t wpmEmittedSize() {
  for (const RelativeSize& r : RELATIVE_SIZES)
    if (wpm.sizeBits & r.bit) return utilFixRound(utilFixMul(utilFixRatio(wpm.size, 1), utilFixRatio(r.percent, 100)));
  return wpm.size;
}

void wpmEmitRelativeSize() { recEmit(EMIT_SIZE, wpmEmittedSize()); }

void wpmTabIndentCode(int16_t* count) {
  int kind = wpmNextByte();
  int flags = wpmNextByte() & 0xFF;
  int16_t amount = static_cast<int16_t>(wpmReadWord());
  // The last three bytes are passed over before any early return, so the next read starts at a new
  // code.
  wpmSkipBytes(3);
  if (wpmIgnoringProperties()) return;
  WpmState& s = wpm;
  // Only a negative amount moves the first line back; zero or more acts as an ordinary tab.
  if (kind == TAB_MARGIN_RELEASE && amount >= 0) kind = TAB_PLAIN;
  switch (kind) {
    case TAB_PLAIN:
    case TAB_PLAIN_B:
      if (s.v2 && kind == TAB_PLAIN && s.tabsPending) wpmEmitTabs();
      plainTab(count);
      break;
    case TAB_CENTER_LINE: recEmit(EMIT_ALIGN, ALIGN_CENTER); break;
    case TAB_FLUSH_RIGHT:
      // With nothing in the run yet the whole paragraph can be right-aligned. After text only the
      // rest of the line may move, which takes a right tab at the right edge.
      if (*count == 0) {
        recEmit(EMIT_ALIGN, ALIGN_RIGHT);
      } else {
        // The text width less the current right indent: 12240 with margins of 1440 each and no
        // indent gives 9360.
        int32_t at = s.page.width - s.page.marginLeft - s.page.marginRight - s.curRight;
        recEmitTab(clamp16(at), TAB_RIGHT, 0, flushRightLeader((flags >> 4) & 7));
        recEmitChar(WPM_TAB);
        ++*count;
      }
      break;
    case TAB_MARGIN_RELEASE:
      s.curFirst = clamp16(s.curFirst + wpmPointsToTwips(amount));
      recEmit(EMIT_FIRST_INDENT, s.curFirst);
      break;
    default: break;
  }
}

void wpmIndentCode(int16_t* count) {
  int kind = wpmNextByte();
  int16_t amount = static_cast<int16_t>(wpmReadWord());
  wpmSkipBytes(3);
  if (wpmIgnoringProperties()) return;
  WpmState& s = wpm;
  // Tells wpmOpenParagraph to send the base indents again, because the additions below would
  // otherwise stay in force for later paragraphs.
  s.indentsByCodes = true;
  int16_t d = wpmPointsToTwips(amount);
  auto add = [](int16_t* v, int16_t by) { *v = clamp16(*v + by); };
  switch (kind) {
    case INDENT_LEFT:
      add(&s.curLeft, d);
      recEmit(EMIT_LEFT_INDENT_ADD, d);
      // At the start the first line has to move with the left indent. Once there is text the first
      // line stays where it is and a tab is sent instead.
      if (*count == 0) {
        add(&s.curFirst, d);
        recEmit(EMIT_FIRST_INDENT_ADD, d);
      } else if (s.v2 || !s.defining) {
        recEmitChar(WPM_TAB);
      }
      break;
    case INDENT_BOTH:
      add(&s.curFirst, d);
      add(&s.curLeft, d);
      add(&s.curRight, d);
      recEmit(EMIT_LEFT_INDENT_ADD, d);
      recEmit(EMIT_FIRST_INDENT_ADD, d);
      recEmit(EMIT_RIGHT_INDENT_ADD, d);
      break;
    case INDENT_TAB: recEmitChar(WPM_TAB); break;
    default: break;
  }
}

void wpmAttributeCode(int attribute, int flags) {
  if (wpmIgnoringProperties()) return;
  // Bit 0 asks for on and bit 7 for off, and equal bits change nothing: 0x01 switches on, 0x80
  // switches off, 0x00 and 0x81 are ignored.
  if (((flags >> 7) & 1) == (flags & 1)) return;
  if (flags & 1)
    wpmAttributeOn(attribute);
  else
    wpmAttributeOff(attribute);
}

void wpmAttributeOn(int attribute) {
  const WpmAttribute* a = attributeOf(attribute);
  if (a == nullptr) return;
  WpmState& s = wpm;
  if (a->sizeBit != 0) {
    s.sizeBits |= a->sizeBit;
    wpmEmitRelativeSize();
    return;
  }
  uint32_t bit = a->bit;
  // The bit used is kept in underlineOn, so that switching off clears the same one even if a
  // field-options code has changed wpm.underline meanwhile.
  if (attribute == UNDERLINE_ATTRIBUTE) bit = s.underlineOn = s.underline;
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(bit));
  s.attributes |= bit;
  if (s.styleId != 0) s.localOn |= bit;
}

void wpmAttributeOff(int attribute) {
  const WpmAttribute* a = attributeOf(attribute);
  if (a == nullptr) return;
  WpmState& s = wpm;
  if (a->sizeBit != 0) {
    // Another size bit may remain set and then takes over: 0x120 without 0x100 falls back to 80 %.
    s.sizeBits = static_cast<uint16_t>(s.sizeBits & ~a->sizeBit);
    wpmEmitRelativeSize();
    return;
  }
  uint32_t bit = attribute == UNDERLINE_ATTRIBUTE ? s.underlineOn : a->bit;
  recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(bit));
  s.attributes &= ~bit;
  if (s.styleId != 0) s.localOff |= bit;
}

void wpmFontCode(const WpmCode& code) {
  if (wpmIgnoringProperties()) return;
  WpmState& s = wpm;
  switch (code.sub) {
    case FONT_COLOR:
      // Packed from high to low: bytes 0x12, 0x34 and 0x56 give 0x123456.
      s.color = code.byteAt(6) << 16 | code.byteAt(8) << 8 | code.byteAt(10);
      recEmit(EMIT_COLOR, s.color);
      wpmMarkChange(WPM_CHANGE_COLOR);
      break;
    case FONT_FACE:
      // Without the hook the current font stays and is emitted again.
      if (wpmHooks.fontOfCode) s.font = wpmHooks.fontOfCode(code);
      recEmit(EMIT_FONT, s.font);
      wpmMarkChange(WPM_CHANGE_FONT);
      break;
    case FONT_SIZE:
      s.size = wpmPointsToTwips(code.wordAt(2));
      recEmit(EMIT_SIZE, s.size);
      wpmMarkChange(WPM_CHANGE_SIZE);
      break;
    default: break;
  }
}

void wpmFormatCode(const WpmCode& code) {
  if (wpmIgnoringProperties()) return;
  WpmState& s = wpm;
  switch (code.sub) {
    case FORMAT_LINE_HEIGHT:
      s.lineHeight = code.twipsAt(4);
      recEmit(EMIT_LINE_HEIGHT, s.lineHeight);
      break;
    case FORMAT_MARGINS: {
      // The code measures from the page edge, while indents count from the page margin: 2160 with
      // a margin of 1440 gives an indent of 720.
      s.leftIndent = static_cast<int16_t>(code.twipsAt(8) - s.page.marginLeft);
      s.rightIndent = static_cast<int16_t>(code.twipsAt(12) - s.page.marginRight);
      s.firstIndent = static_cast<int16_t>(s.leftIndent + s.firstOffset);
      s.curFirst = s.firstIndent;
      s.curLeft = s.leftIndent;
      s.curRight = s.rightIndent;
      // While a version 3 style is being defined, a zero offset says nothing of its own; if the
      // base has a first indent, none is emitted that would override it.
      bool baseFirst = !s.v2 && s.defining && s.firstOffset == 0 && wpmHooks.baseHasOwnFirstIndent &&
                       wpmHooks.baseHasOwnFirstIndent();
      if (!baseFirst) recEmit(EMIT_FIRST_INDENT, s.firstIndent);
      recEmit(EMIT_LEFT_INDENT, s.leftIndent);
      recEmit(EMIT_RIGHT_INDENT, s.rightIndent);
      if (s.tabsRelative) s.tabOrigin = s.leftIndent;
      // Version 3 sends the tabs again after a margin change, except in a style whose base has
      // tabs.
      if (!s.v2 && !(s.defining && wpmHooks.baseHasTabs && wpmHooks.baseHasTabs())) s.tabsPending = true;
      s.indentsByCodes = false;
      wpmMarkChange(WPM_CHANGE_INDENTS);
      break;
    }
    case FORMAT_LINE_SPACING: {
      int32_t spacing = std::min<int32_t>(code.twipsAt(4), LINE_SPACING_CAP) * LINE_SPACING_SCALE;
      recEmit(EMIT_LINE_SPACING, spacing);
      break;
    }
    case FORMAT_TAB_SET: tabSet(code); break;
    case FORMAT_TOP_BOTTOM: {
      int16_t top = code.twipsAt(8), bottom = code.twipsAt(12);
      bool changed = top != s.page.marginTop || bottom != s.page.marginBottom;
      s.page.marginTop = top;
      s.page.marginBottom = bottom;
      // Repeated margins that match the current ones do not produce another page setup.
      if (changed) wpmEmitPageSetup();
      break;
    }
    case FORMAT_ALIGNMENT: {
      int a = code.byteAt(1);
      s.align = a == 1 ? ALIGN_CENTER : a == 2 ? ALIGN_RIGHT : a == 3 ? ALIGN_JUSTIFY : ALIGN_LEFT;
      recEmit(EMIT_ALIGN, s.align);
      wpmMarkChange(WPM_CHANGE_ALIGN);
      break;
    }
    case FORMAT_SPACING:
      // A zero here leaves the spacing as it was, rather than setting it to zero.
      if (code.byteAt(9) == 0) break;
      s.spaceBefore = code.twipsAt(10);
      s.spaceAfter = code.twipsAt(14);
      recEmit(EMIT_SPACE_BEFORE, s.spaceBefore);
      recEmit(EMIT_SPACE_AFTER, s.spaceAfter);
      wpmMarkChange(WPM_CHANGE_SPACING);
      break;
    case FORMAT_FIRST_OFFSET:
      s.firstOffset = code.twipsAt(4);
      // The offset is relative to the left indent, so a negative one makes a hanging first line.
      s.firstIndent = static_cast<int16_t>(s.leftIndent + s.firstOffset);
      s.curFirst = s.firstIndent;
      if (s.tabsRelative) s.tabOrigin = s.leftIndent;
      s.indentsByCodes = false;
      recEmit(EMIT_FIRST_INDENT, s.firstIndent);
      wpmMarkChange(WPM_CHANGE_FIRST);
      break;
    default: break;
  }
}

void wpmBorderCode(const WpmCode& code) {
  WpmState& s = wpm;
  if (s.suppressed) return;
  auto parse = s.v2 ? wpm2ParseBorder : wpmParseBorder;
  switch (code.sub) {
    case BORDER_PARAGRAPH:
      parse(&s.paraBorder, code);
      // An open paragraph needs the new border at once; otherwise wpmOpenParagraph sends it with
      // the next paragraph that has no style.
      if (!s.v2 && s.paraOpen) recEmitStruct(EMIT_BORDERS, &s.paraBorder);
      wpmMarkChange(WPM_CHANGE_BORDERS);
      break;
    case BORDER_CELL:
      parse(&s.cellBorder, code);
      if (!s.v2) wpmApplyCellBorder();
      break;
    case BORDER_BOX: parse(&s.boxBorder, code); break;
    default: break;
  }
}

void wpmApplyCellBorder() {
  // Each column cell keeps its border as raw bytes in more; the check ensures that the copy fills
  // that area exactly.
  static_assert(sizeof(TableColumn::more) == sizeof(BorderBlock));
  for (TableColumn& c : wpm.columnCells) std::memcpy(c.more, &wpm.cellBorder, sizeof(BorderBlock));
}

// The code holds two descriptions in a row. The first is applied only if its flag word has 0x8000,
// and the second is then laid over it. If the second word lacks 0x8000, the block is cleared
// whatever the first one set.
void wpmParseBorder(BorderBlock* block, const WpmCode& code) {
  *block = BorderBlock{};
  uint16_t w = code.wordAt(0);
  int32_t p = pastOptionalBlocks(2, w);
  if (w & 0x10) {
    int n = code.byteAt(p + 1), f = code.byteAt(p + 2), g = code.byteAt(p + 3);
    uint8_t line = borderLine(n, g);
    // Steps over n line entries of ten bytes: one line moves p by 12, two lines by 22.
    p = p + 4 + (n - 1) * 10 + 8;
    if (w & 0x8000) applyBorderFlags(block, f, line);
  }
  uint16_t v = code.wordAt(p);
  p += 2;
  if (!(v & 0x8000)) {
    *block = BorderBlock{};
    return;
  }
  p = pastOptionalBlocks(p, v);
  if (!(v & 0x10)) return;
  int n = code.byteAt(p + 1), f = code.byteAt(p + 2), g = code.byteAt(p + 3);
  applyBorderFlags(block, f, borderLine(n, g));
  if (v & 0x800) block->kinds[0] = block->kinds[2] = 0;
}

void wpm2ParseBorder(BorderBlock* block, const WpmCode& code) {
  uint16_t w = code.wordAt(0);
  int32_t p = pastOptionalBlocks(2, w);
  // The first description is only stepped over here, by the same distance as in wpmParseBorder;
  // the second alone fills the block.
  if (w & 0x10) p = p + 2 + 10 * code.byteAt(p + 1);
  uint16_t v = code.wordAt(p);
  p += 2;
  *block = BorderBlock{};
  if (!(v & 0x8000)) return;
  p = pastOptionalBlocks(p, v);
  if (!(v & 0x10)) return;
  int a = code.signedAt(p), n = code.signedAt(p + 1), f = code.byteAt(p + 2), g = code.byteAt(p + 3);
  uint8_t line = 1;
  if (n > 1) {
    if (a > 0) {
      line = 2;
    } else {
      int shade = code.byteAt(p + 12);
      // Each set bit overwrites the one before, so the highest of the four wins: 0x06 gives a
      // shading of 4.
      for (int bit = 0; bit < 4; ++bit)
        if (shade & (1 << bit)) block->shading = static_cast<int16_t>(1 << bit);
    }
  } else {
    // Unlike borderLine, a g of 0 still draws a line of kind 1.
    line = g > 1 ? 5 : 1;
  }
  applyBorderFlags(block, f, line);
}

// Runs the property codes of a style until its input ends. The count starts at zero, so an indent
// code before any tab is treated as standing at the start of a paragraph.
void wpmReadStyleCodes() {
  int16_t count = 0;
  for (;;) {
    int b = wpmNextByte();
    if (b < 0) break;
    switch (b) {
      case WPM_TAB_INDENT: wpmTabIndentCode(&count); break;
      case WPM_INDENT: wpmIndentCode(&count); break;
      case WPM_ATTRIBUTE: {
        int attribute = wpmNextByte();
        int flags = wpmNextByte();
        wpmNextByte();
        wpmAttributeCode(attribute, flags);
        break;
      }
      case WPM_FORMAT_GROUP:
      case WPM_FONT_GROUP: {
        WpmCode code;
        wpmReadCode(b, &code);
        if (b == WPM_FORMAT_GROUP)
          wpmFormatCode(code);
        else
          wpmFontCode(code);
        break;
      }
      case WPM_BORDER_GROUP:
        if (!wpm.v2) {
          WpmCode code;
          wpmReadCode(b, &code);
          wpmBorderCode(code);
          // Sent here because wpmBorderCode emits a paragraph border only while a paragraph is
          // open.
          recEmitStruct(EMIT_BORDERS, &wpm.paraBorder);
          break;
        }
        [[fallthrough]];
      default: wpmSkipCode(b); break;
    }
  }
  // Tabs still waiting go out last, when the margin codes have settled their origin.
  if (wpm.tabsPending) wpmEmitTabs();
}
