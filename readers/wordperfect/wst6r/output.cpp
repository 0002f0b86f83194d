// What reaches the record stream: the text, whole property sets at each
// paragraph begin, the page setup, and the change list that repeats direct
// changes after the style in force.
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

constexpr uint8_t WS_TEXT_BITS = 0x7F;

// Each byte's lower seven bits.
struct LowerSeven {
  uint8_t of[256];
  constexpr LowerSeven() : of{} {
    for (int b = 0; b < 256; ++b) of[b] = static_cast<uint8_t>(b & WS_TEXT_BITS);
  }
};
constexpr LowerSeven LOWER_SEVEN{};

}  // namespace

void wst6PutChar(int c) { recEmitChar(static_cast<int16_t>(c)); }

void wst6PutText(const uint8_t* bytes, int32_t count) { recEmitText(bytes, count, LOWER_SEVEN.of); }

void wst6PutPageNumber() {
  FieldHeader field = {FIELD_PAGE_NUMBER, 0, 0};
  recEmitField(&field, nullptr);
}

void wst6EmitCharProps() {
  const CharProps& c = wst6.chars;
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(c.attributes));
  recEmit(EMIT_FONT, c.font);
  recEmit(EMIT_SIZE, c.size);
  recEmit(EMIT_COLOR, c.color);
  recEmit(EMIT_BACK_COLOR, c.backColor);
}

void wst6EmitTabs(const ParaProps& para) {
  recEmit(EMIT_TABS_CLEAR);
  for (int i = 0; i < para.tabCount && i < PARA_MAX_TABS; ++i)
    recEmitTab(para.tabs[i].position, para.tabs[i].kind, 0, 0);
}

void wst6EmitParaProps() {
  const ParaProps& p = wst6.para;
  recEmit(EMIT_ALIGN, p.alignment);
  recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
  recEmit(EMIT_LINE_SPACING, p.lineSpacing);
  recEmit(EMIT_FIRST_INDENT, p.firstIndent);
  recEmit(EMIT_LEFT_INDENT, p.leftIndent);
  recEmit(EMIT_RIGHT_INDENT, p.rightIndent);
  wst6EmitTabs(p);
}

void wst6EmitPageSetup() {
  const PageSetup& g = wst6.page;
  recEmit(EMIT_PAGE_HEIGHT, g.height);
  recEmit(EMIT_PAGE_WIDTH, g.width);
  recEmit(EMIT_MARGIN_TOP, g.marginTop);
  recEmit(EMIT_MARGIN_BOTTOM, g.marginBottom);
  recEmit(EMIT_MARGIN_LEFT, g.marginLeft);
  recEmit(EMIT_MARGIN_RIGHT, g.marginRight);
  wst6.pageSetupSent = true;
}

void wst6BeginParagraph() {
  if (!wst6.pageSetupSent) wst6EmitPageSetup();
  recEmit(EMIT_PARA_BEGIN);
  wst6EmitCharProps();
  wst6EmitParaProps();
}

namespace {

// Two changes of which the later makes the earlier void: the same property,
// or for attributes the same bits switched.
bool sameTarget(const Wst6Change& a, int16_t code, int32_t value) {
  bool attribute = code == EMIT_ATTR_ON || code == EMIT_ATTR_OFF;
  if (!attribute) return a.code == code;
  return (a.code == EMIT_ATTR_ON || a.code == EMIT_ATTR_OFF) && a.value == value;
}

}  // namespace

void wst6RecordChange(int16_t code, int32_t value) {
  if (!wst6.styleLibraryPresent || wst6.currentStyle == 0 || wst6.changeList == 0) return;
  if (wst6.inHeader || wst6.inFooter || wst6.inNote) return;
  // Every paragraph replays the list, so it keeps only the changes still in
  // effect: a newer change of a property takes the place of the older one.
  // Replayed in order, the result is the same.
  Wst6Change entry = {code, value};
  {
    MemLock lock(wst6.changeList);
    auto* list = lock.as<Wst6Change>();
    for (int16_t i = 0; i < wst6.changeCount; ++i) {
      if (!sameTarget(list[i], code, value)) continue;
      std::memmove(&list[i], &list[i + 1], sizeof(Wst6Change) * size_t(wst6.changeCount - i - 1));
      list[wst6.changeCount - 1] = entry;
      return;
    }
  }
  SizedHandle grown = memAppend(&entry, wst6.changeList, sizeof entry);
  wst6CheckAlloc(grown);
  wst6.changeList = grown;
  ++wst6.changeCount;
}

void wst6ReplayChanges() {
  if (wst6.changeList == 0 || wst6.changeCount == 0) return;
  MemLock lock(wst6.changeList);
  const auto* list = lock.as<Wst6Change>();
  for (int16_t i = 0; i < wst6.changeCount; ++i) recEmit(list[i].code, list[i].value);
}

void wst6ClearChanges() {
  if (wst6.changeList == 0) return;
  memFree(wst6.changeList);
  wst6.changeList = memAlloc(0);
  wst6CheckAlloc(wst6.changeList);
  wst6.changeCount = 0;
}
