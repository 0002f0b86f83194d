// Format units: the page, paragraph and tab parameters of a 0xE201, 0xE202
// or 0xE204 field, and the page setup, paragraph and character properties
// the current format gives the record stream.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

constexpr int32_t LINE_SPACING_UNIT = 500;  // the file counts half lines

// Where the values lie in their sub-records, from the sub-record's start.
enum : int32_t {
  PAGE_WIDTH_AT = 9,
  PAGE_DEPTH_AT = 11,
  PAGE_TEXT_TOP_AT = 15,
  PAGE_TEXT_BOTTOM_AT = 17,
  PARA_FONT_AT = 7,
  PARA_CHAR_WIDTH_AT = 9,
  PARA_LEFT_AT = 16,
  PARA_RIGHT_AT = 18,
  PARA_LINE_HEIGHT_AT = 20,
  PARA_SPACING_AT = 22,
  PARA_NEW_LINE_AT = 23,
  PARA_ALIGN_AT = 28,
  TABS_DATA_AT = 6,  // the unit flag, then the entries
};

constexpr int32_t TAB_ENTRY_SIZE = 3;

// A sub-record found in a payload: its bytes, as long as it says.
struct Sub {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;

  // A value that does not lie inside the sub-record leaves the field as it was.
  void word(int32_t at, int16_t* field) const {
    if (at + 2 <= length) *field = static_cast<int16_t>(be16(bytes + at));
  }
  bool byte(int32_t at, uint8_t* value) const {
    if (at >= length) return false;
    *value = bytes[at];
    return true;
  }
};

// The first sub-record of the wanted type, when it ends within the
// payload. A length shorter than a sub-record's own header ends the search,
// which could not move on past it.
bool findSub(const uint8_t* payload, int32_t n, uint16_t wanted, Sub* out) {
  for (int32_t at = 0; at + RFTD_SUB_HEADER <= n;) {
    uint16_t length = be16(payload + at);
    if (be16(payload + at + 2) == wanted) {
      if (at + length > n) return false;
      *out = {payload + at, length};
      return true;
    }
    if (length < RFTD_SUB_HEADER) return false;
    at += length;
  }
  return false;
}

void pageParams(RftFormat* f, const Sub& sub) {
  sub.word(PAGE_WIDTH_AT, &f->pageWidth);
  sub.word(PAGE_DEPTH_AT, &f->pageDepth);
  sub.word(PAGE_TEXT_TOP_AT, &f->textTop);
  int16_t textBottom = 0;
  if (PAGE_TEXT_BOTTOM_AT + 2 <= sub.length) {
    sub.word(PAGE_TEXT_BOTTOM_AT, &textBottom);
    f->bottomMargin = static_cast<int16_t>(f->pageDepth - textBottom);
  }
}

int16_t alignmentOf(uint8_t code) {
  switch (code) {
    case 2: return RFT_ALIGN_RIGHT;
    case 3: return RFT_ALIGN_CENTRE;
    case 4: return RFT_ALIGN_JUSTIFY;
    default: return RFT_ALIGN_LEFT;
  }
}

// What a format always holds, whatever its file gave.
void keepBounds(RftFormat* f) {
  if (f->lineHeight <= 0) f->lineHeight = RFTD_DEFAULT_LINE_HEIGHT;
  f->leftMargin = std::max(f->leftMargin, RFTD_MIN_MARGIN);
  f->rightMargin = std::max(f->rightMargin, RFTD_MIN_MARGIN);
}

void paragraphParams(RftFormat* f, const Sub& sub) {
  sub.word(PARA_FONT_AT, &f->fontId);
  sub.word(PARA_CHAR_WIDTH_AT, &f->charWidth);
  sub.word(PARA_LEFT_AT, &f->leftMargin);
  int16_t fromRight = 0;
  if (PARA_RIGHT_AT + 2 <= sub.length) {
    sub.word(PARA_RIGHT_AT, &fromRight);
    f->rightMargin = static_cast<int16_t>(f->pageWidth - fromRight);
  }
  sub.word(PARA_LINE_HEIGHT_AT, &f->lineHeight);
  uint8_t b = 0;
  if (sub.byte(PARA_SPACING_AT, &b)) f->lineSpacing = static_cast<int16_t>(b * LINE_SPACING_UNIT);
  sub.byte(PARA_NEW_LINE_AT, &f->newLine);
  if (sub.byte(PARA_ALIGN_AT, &b)) f->alignment = alignmentOf(b);
}

TabStop tabOf(uint8_t kind, TabStop t, int8_t* alignChar) {
  switch (kind) {
    case 1:
      t.kind = TAB_DECIMAL;
      *alignChar = '.';
      break;
    case 2:
      t.kind = TAB_DECIMAL;
      *alignChar = ',';
      break;
    case 3: t.kind = TAB_CENTER; break;
    case 4: t.kind = TAB_RIGHT; break;
    case 5:
      t.kind = TAB_DECIMAL;
      *alignChar = ':';
      break;
    default: t.kind = TAB_LEFT; break;
  }
  // A decimal tab's character stays on the stops after it.
  t.alignChar = *alignChar;
  return t;
}

}  // namespace

void rftdParseTabs(RftFormat* f, const uint8_t* data, int32_t n) {
  if (n < 1) {
    f->tabCount = 0;
    return;
  }
  uint8_t unitFlag = data[0];
  // The format keeps the first 48 stops; a control sequence may carry more.
  int32_t count = std::min<int32_t>((n - 1) / TAB_ENTRY_SIZE, RFTD_MAX_TABS);
  int8_t alignChar = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 1 + static_cast<size_t>(i) * TAB_ENTRY_SIZE;
    int32_t word = be16(e + 1);
    TabStop t = tabOf(e[0], f->tabs[i], &alignChar);
    t.position = static_cast<int16_t>(unitFlag != 0 ? word : (word - 1) * f->charWidth);
    f->tabs[i] = t;
  }
  f->tabCount = static_cast<int16_t>(count);
}

void rftdParseParagraphParams(RftFormat* f, const uint8_t* sub, int32_t n) {
  paragraphParams(f, Sub{sub, n});
  keepBounds(f);
}

void rftdParseFormatUnit(RftFormat* f, const uint8_t* payload, int32_t n) {
  Sub sub;
  if (findSub(payload, n, RFT_SUB_PAGE, &sub)) pageParams(f, sub);
  if (findSub(payload, n, RFT_SUB_PARAGRAPH, &sub)) paragraphParams(f, sub);
  if (findSub(payload, n, RFT_SUB_TABS, &sub) && sub.length > TABS_DATA_AT)
    rftdParseTabs(f, sub.bytes + TABS_DATA_AT, sub.length - TABS_DATA_AT);
  keepBounds(f);
}

void rftdLoadFormat() { rftd.current = rftd.units[rftd.unitInForce]; }

void rftdEmitFormat() {
  rftdEmitPageSetup();
  rftdEmitParaProps();
  rftdEmitCharProps();
}

void rftdEmitPageSetup() {
  const RftFormat& f = rftd.current;
  PageSetup page = {};
  page.width = f.pageWidth;
  page.height = f.pageDepth;
  page.marginTop = static_cast<int16_t>(f.textTop - f.lineHeight);
  page.marginLeft = RFTD_MIN_MARGIN;
  page.marginBottom = f.bottomMargin;
  page.marginRight = RFTD_MIN_MARGIN;
  if (std::memcmp(&page, &rftd.lastPage, sizeof page) == 0) return;
  recEmit(EMIT_PAGE_HEIGHT, page.height);
  recEmit(EMIT_PAGE_WIDTH, page.width);
  recEmit(EMIT_MARGIN_TOP, page.marginTop);
  recEmit(EMIT_MARGIN_BOTTOM, page.marginBottom);
  recEmit(EMIT_PAGE_WORD7, 0);
  recEmit(EMIT_MARGIN_LEFT, page.marginLeft);
  recEmit(EMIT_MARGIN_RIGHT, page.marginRight);
  rftd.lastPage = page;
}

void rftdEmitParaProps() {
  const RftFormat& f = rftd.current;
  recEmit(EMIT_LEFT_INDENT, f.leftMargin - RFTD_MIN_MARGIN);
  recEmit(EMIT_RIGHT_INDENT, f.rightMargin - RFTD_MIN_MARGIN);
  recEmit(EMIT_FIRST_INDENT, f.leftMargin - RFTD_MIN_MARGIN);
  recEmit(EMIT_LINE_HEIGHT, f.lineHeight);
  recEmit(EMIT_LINE_SPACING, f.lineSpacing);
  recEmit(EMIT_ALIGN, f.alignment);
  recEmit(EMIT_TABS_CLEAR);
  int count = std::min<int>(f.tabCount, PARA_MAX_TABS);
  for (int i = 0; i < count; ++i) recEmitTab(f.tabs[i].position, f.tabs[i].kind, f.tabs[i].alignChar, f.tabs[i].leader);
}

void rftdEmitCharProps() {
  const RftFormat& f = rftd.current;
  // The character width in twips gives the size: 144 (ten to the inch) is
  // 12 points.
  recEmit(EMIT_SIZE, f.charWidth * 5 / 3);
  recEmit(EMIT_FONT, f.fontId);
  recEmit(EMIT_ATTR_OFF, -1);
  rftdAttr(0, RFTD_ATTR_REEMIT);
}
