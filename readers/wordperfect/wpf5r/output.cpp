// Property state and text output. Formatting codes change the reader's own
// paragraph and character records; nothing reaches the record stream until
// a paragraph opens or a character goes out, when what changed is sent. Only
// while a style's codes or the initial codes are read does each change go
// out at once.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "framework/reader/styles.h"
#include "readers/wordperfect/common/wp6_shared.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

// The changes that go out as they are made.
bool emitsAtOnce() { return wpf5ReadingStyle() || wpf5.initialCodes; }

bool isCharCode(int16_t code) {
  return code == EMIT_FONT || code == EMIT_SIZE || code == EMIT_COLOR || code == EMIT_ATTR_ON || code == EMIT_ATTR_OFF;
}

bool isPageCode(int16_t code) { return code >= EMIT_PAGE_HEIGHT && code <= EMIT_MARGIN_RIGHT; }

// A code into one set: the framework's own change of the records, and the
// temporary alignment, which the records do not hold.
void applyToSet(Wpf5PropSet* set, int16_t code, int32_t value, const void* data) {
  if (code == WPF5_TEMP_ALIGN)
    set->tempAlign = static_cast<int16_t>(value);
  else
    recApplyCode(code, data != nullptr ? data : &value, &set->para, &set->chars);
}

void applyPage(int16_t code, int16_t v) {
  PageSetup& page = wpf5.page;
  switch (code) {
    case EMIT_PAGE_HEIGHT: page.height = v; break;
    case EMIT_PAGE_WIDTH: page.width = v; break;
    case EMIT_MARGIN_TOP: page.marginTop = v; break;
    case EMIT_MARGIN_BOTTOM: page.marginBottom = v; break;
    case EMIT_MARGIN_LEFT: page.marginLeft = v; break;
    default: page.marginRight = v; break;
  }
}

// The property state part of the setter.
void applyProperty(int16_t code, int32_t value, const void* data) {
  if (isPageCode(code)) {
    if (wpf5.styleInForce || wpf5ReadingStyle()) return;
    applyPage(code, static_cast<int16_t>(value));
    if (!wpf5.initialCodes) wpf5.pageChanged = true;
    return;
  }
  // The additions hold for the working set only, apart from its indents.
  int16_t* addition = code == EMIT_LEFT_INDENT_ADD    ? &wpf5.work.leftAdd
                      : code == EMIT_FIRST_INDENT_ADD ? &wpf5.work.firstAdd
                      : code == EMIT_RIGHT_INDENT_ADD ? &wpf5.work.rightAdd
                                                      : nullptr;
  if (addition != nullptr) {
    *addition = clamp16(*addition + value);
  } else {
    applyToSet(&wpf5.work, code, value, data);
    if (!wpf5.styleInForce) applyToSet(&wpf5.base, code, value, data);
  }
  (isCharCode(code) ? wpf5.charChanged : wpf5.paraChanged) = true;
}

void emitChange(int16_t code, int32_t value, const void* data) {
  if (isPageCode(code)) return;
  switch (code) {
    case WPF5_TEMP_ALIGN: recEmit(EMIT_ALIGN, value); break;
    case EMIT_TAB_SET: {
      const TabStop* t = static_cast<const TabStop*>(data);
      recEmitTab(t->position, t->kind, t->alignChar, t->leader);
      break;
    }
    case EMIT_BORDERS: recEmitExtra(EMIT_BORDERS, data, nullptr); break;
    case EMIT_TABS_CLEAR: recEmit(EMIT_TABS_CLEAR); break;
    default: recEmit(code, value); break;
  }
}

void emitParaChanges() {
  const Wpf5PropSet& w = wpf5.work;
  const ParaProps& p = w.para;
  recEmit(EMIT_ALIGN, w.tempAlign != 0 ? w.tempAlign : p.alignment);
  recEmit(EMIT_FIRST_INDENT, clamp16(p.firstIndent + w.firstAdd));
  recEmit(EMIT_LEFT_INDENT, clamp16(p.leftIndent + w.leftAdd));
  recEmit(EMIT_RIGHT_INDENT, clamp16(p.rightIndent + w.rightAdd));
  recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
  recEmit(EMIT_SPACE_BEFORE, p.spaceBefore);
  recEmit(EMIT_SPACE_AFTER, p.spaceAfter);
  recEmit(EMIT_LINE_SPACING, p.lineSpacing);
  recEmitExtra(EMIT_BORDERS, &p.borders, nullptr);
  wpf5EmitTabList(p);
}

void emitPageIfChanged() {
  if (!wpf5.pageChanged || wpf5.nesting > 0) return;
  recEmitPageSetup(&wpf5.page);
  wpf5.pageChanged = false;
}

// A cell's alignment word: 1 justified, 2 centred, 3 and 4 right.
int16_t cellAlignment(uint16_t word) {
  switch (word & 7) {
    case 1: return ALIGN_JUSTIFY;
    case 2: return ALIGN_CENTER;
    case 3:
    case 4: return ALIGN_RIGHT;
    default: return ALIGN_LEFT;
  }
}

}  // namespace

void wpf5InitProps(Wpf5PropSet* set) {
  *set = Wpf5PropSet{};
  ParaProps& p = set->para;
  p.alignment = wpf5.defaultAlign;
  p.lineSpacing = WPF5_SINGLE_SPACING;
  int16_t count = std::clamp<int16_t>(wpf5.tabTable.count, 0, WPF5_TAB_TABLE_SIZE);
  p.tabCount = count;
  for (int i = 0; i < count; ++i) {
    p.tabs[i] = wpf5.tabTable.tabs[i];
    p.tabs[i].alignChar = 0;
  }
  set->chars = CharProps{};
  set->chars.font = wpf5.defaultFont;
  set->chars.size = wpf5.defaultSize;
  set->chars.backColor = CHAR_PROPS_DEFAULT.backColor;
}

void wpf5SetProperty(int16_t code, int32_t value, const void* data) {
  applyProperty(code, value, data);
  if (emitsAtOnce()) emitChange(code, value, data);
}

void wpf5SetTab(int16_t position, int16_t kind, int8_t leader) {
  TabStop t = {position, kind, 0, leader};
  wpf5SetProperty(EMIT_TAB_SET, 0, &t);
}

void wpf5PutChar(int16_t c) {
  if (wpf5ReadingStyle()) return;
  emitPageIfChanged();
  if (wpf5.paraChanged && !wpf5.styleInForce && !wpf5InCell() && c != WPF5_CR) {
    emitParaChanges();
    wpf5.paraChanged = false;
  }
  if (wpf5.charChanged) {
    wpf6EmitCharRecord(wpf5.work.chars, wpf5.work.sizeBits);
    wpf5.charChanged = false;
  }
  wpf5.lastChar = c;
  recEmitChar(c);
}

bool wpf5TextGoesStraightOut() {
  return wpf5.paraOpen && !wpf5ReadingStyle() && !(wpf5.pageChanged && wpf5.nesting == 0) &&
         !(wpf5.paraChanged && !wpf5.styleInForce && !wpf5InCell()) && !wpf5.charChanged;
}

void wpf5PutText(const uint8_t* chars, int32_t count) {
  if (count <= 0) return;
  wpf5.lastChar = chars[count - 1];
  recEmitText(chars, count);
}

void wpf5EmitTabList(const ParaProps& para) {
  recEmit(EMIT_TABS_CLEAR);
  int count = std::clamp<int>(para.tabCount, 0, PARA_MAX_TABS);
  for (int i = 0; i < count; ++i) {
    const TabStop& t = para.tabs[i];
    recEmitTab(clamp16(t.position + wpf5.tabOffset), t.kind, t.alignChar, t.leader);
  }
}

void wpf5EmitCharState() {
  if (wpf5.styleApplied) return;
  const CharProps& c = wpf5.work.chars;
  recEmit(EMIT_FONT, c.font);
  recEmit(EMIT_COLOR, c.color);
  recEmit(EMIT_SIZE, wpf6RelativeSize(c.size, wpf5.work.sizeBits));
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(c.attributes));
}

void wpf5OpenPara() {
  // A style's codes describe properties only: no paragraph opens in them.
  if (wpf5.paraOpen || wpf5ReadingStyle()) return;
  emitPageIfChanged();
  recEmit(EMIT_PARA_BEGIN);
  wpf5.paraOpen = true;
  if (wpf5InCell()) {
    recEmit(EMIT_ALIGN, cellAlignment(wpf5.table.cellAlignment));
    recEmit(EMIT_LEFT_INDENT, 0);
    recEmit(EMIT_FIRST_INDENT, 0);
    recEmit(EMIT_RIGHT_INDENT, 0);
    uint16_t attributes = wpf5.table.cellAttributes;
    if (attributes == 0) wpf5EmitCharState();
    for (int bit = 0; bit < 16; ++bit) {
      if ((attributes & (1u << bit)) == 0) continue;
      wpf5AttrOn(bit);
      wpf5EmitCharState();
    }
    return;
  }
  if (wpf5.charStyleCount == 0 && wpf5.paraStyle <= 0) return;
  const Wpf5PropSet& b = wpf5.base;
  recEmitParaProps(&b.para);
  wpf5EmitTabList(b.para);
  wpf6EmitCharRecord(b.chars, b.sizeBits);
  wpf5.paraChanged = true;
  wpf5.charChanged = true;
  if (wpf5.paraStyle > 0) recEmit(EMIT_PARA_STYLE, wpf5.paraStyle);
  if (wpf5.charStyleCount > 0) {
    MemLock lock(wpf5.charStyles);
    const int16_t* numbers = lock.as<int16_t>();
    for (int i = 0; numbers != nullptr && i < wpf5.charStyleCount; ++i) recEmit(EMIT_CHAR_STYLE_ON, numbers[i]);
  }
}

void wpf5ClosePara() {
  if (wpf5InCell()) {
    for (int bit = 0; bit < 16; ++bit)
      if (wpf5.table.cellAttributes & (1u << bit)) wpf5AttrOff(bit);
  }
  if (!wpf5.paraOpen) return;
  recEmit(EMIT_PARA_END);
  wpf5.paraOpen = false;
  Wpf5PropSet& b = wpf5.base;
  b.tempAlign = b.leftAdd = b.firstAdd = b.rightAdd = 0;
  Wpf5PropSet& w = wpf5.work;
  if (w.tempAlign != 0 || w.leftAdd != 0 || w.firstAdd != 0 || w.rightAdd != 0) {
    w.tempAlign = w.leftAdd = w.firstAdd = w.rightAdd = 0;
    wpf5.paraChanged = true;
  }
  if (wpf5.pendingLineBreak > 0) --wpf5.pendingLineBreak;
  if (wpf5.restoreFirst != 0) {
    int16_t first = wpf5.restoreFirst == -1 ? int16_t{0} : wpf5.restoreFirst;
    wpf5.restoreFirst = 0;
    wpf5SetProperty(EMIT_FIRST_INDENT, first);
  }
}

namespace {

void changeSizeBit(uint16_t bit, bool on) {
  wpf5.charChanged = true;
  auto change = [&](uint16_t& bits) { bits = on ? (bits | bit) : static_cast<uint16_t>(bits & ~bit); };
  change(wpf5.work.sizeBits);
  if (!wpf5.styleInForce) change(wpf5.base.sizeBits);
}

}  // namespace

uint32_t wpf5AttributeBit(const WpAttribute& a) { return a.number == WPF5_UNDERLINE ? wpf5.underlineBit : a.charBit; }

void wpf5AttrOn(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr) return;
  if (a->sizeBit != 0)
    changeSizeBit(a->sizeBit, true);
  else
    wpf5SetProperty(EMIT_ATTR_ON, static_cast<int32_t>(wpf5AttributeBit(*a)));
}

void wpf5AttrOff(int number) {
  const WpAttribute* a = wpAttribute(number);
  if (a == nullptr) return;
  if (a->sizeBit != 0)
    changeSizeBit(a->sizeBit, false);
  else
    wpf5SetProperty(EMIT_ATTR_OFF, static_cast<int32_t>(wpf5AttributeBit(*a)));
}

void wpf5ExtendedChar() {
  int c = wpf5NextByte() & 0xFF;
  int set = wpf5NextByte() & 0xFF;
  wpf5NextByte();  // the closing 0xC0
  // The WordPerfect sets are indexed by the character number + 1.
  uint16_t out;
  switch (set) {
    case 0: out = static_cast<uint16_t>(c); break;
    case 1: out = chrTranslate(c + 1, CHRSET_WP_SET1); break;
    case 4: out = chrTranslate(c + 1, CHRSET_WP_SET4); break;
    default: out = '_'; break;
  }
  // A character the output cannot hold as one byte has no equivalent.
  if (out == 0 || out > 0xFF) out = '_';
  wpf5OpenPara();
  wpf5PutChar(static_cast<int16_t>(out));
}

void wpf5NewCharStyleStack() {
  wpf5.charStyles = memAlloc(0);
  wpf5.charStyleCount = 0;
  wpf5CheckAlloc(wpf5.charStyles);
}

void wpf5FreeCharStyleStack() {
  memFree(wpf5.charStyles);
  wpf5.charStyles = 0;
  wpf5.charStyleCount = 0;
}

void wpf5PushCharStyle(int16_t number) {
  if (wpf5.charStyles == 0) wpf5NewCharStyleStack();
  SizedHandle grown = memAppend(&number, wpf5.charStyles, sizeof number);
  wpf5CheckAlloc(grown);
  wpf5.charStyles = grown;
  ++wpf5.charStyleCount;
}

void wpf5PopCharStyle(int16_t number) {
  if (wpf5.charStyleCount == 0) return;
  std::vector<int16_t> kept;
  {
    MemLock lock(wpf5.charStyles);
    const int16_t* numbers = lock.as<int16_t>();
    if (numbers == nullptr) return;
    kept.assign(numbers, numbers + wpf5.charStyleCount);
  }
  // The occurrence nearest the top goes.
  auto top = std::find(kept.rbegin(), kept.rend(), number);
  if (top == kept.rend()) return;
  kept.erase(std::next(top).base());
  SizedHandle fresh = memAlloc(static_cast<int32_t>(kept.size() * sizeof(int16_t)));
  wpf5CheckAlloc(fresh);
  if (!kept.empty()) {
    MemLock to(fresh);
    std::memcpy(to.get(), kept.data(), kept.size() * sizeof(int16_t));
  }
  memFree(wpf5.charStyles);
  wpf5.charStyles = fresh;
  wpf5.charStyleCount = static_cast<int16_t>(kept.size());
}
