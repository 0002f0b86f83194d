#include "readers/word/common/word_emit.h"

#include <algorithm>

#include "framework/reader/emit.h"

namespace {

enum : int { BRC_WIDTH_MASK = 0x07, BRC_STYLE_SHIFT = 3, BRC_STYLE_MASK = 0x03 };
constexpr int WIDE_SINGLE_FROM = 3;  // line widths from here are wide

constexpr int MAX_ROW_CELLS = 32;

uint32_t underlineAttribute(int kind) {
  switch (kind) {
    case 2: return ATTR_WORD_UNDERLINE;
    case 3: return ATTR_DOUBLE_UNDERLINE;
    case 4: return ATTR_DOTTED_UNDERLINE;
    default: return ATTR_UNDERLINE;
  }
}

}  // namespace

void wordEmitStartingProperties(int32_t size, int32_t font) {
  recEmit(EMIT_ALIGN, ALIGN_LEFT);
  recEmit(EMIT_LINE_HEIGHT, 0);
  recEmit(EMIT_LINE_SPACING, 1000);
  recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(0xFFFFFFFF));
  recEmit(EMIT_SIZE, size);
  recEmit(EMIT_FONT, font);
}

int32_t wordAlignment(int32_t justification) {
  switch (justification) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
}

int16_t wordBorderKind(int16_t brc) {
  switch ((brc >> BRC_STYLE_SHIFT) & BRC_STYLE_MASK) {
    case 1: return (brc & BRC_WIDTH_MASK) >= WIDE_SINGLE_FROM ? 6 : 1;
    case 2: return 5;
    case 3: return 2;
    default: return 0;
  }
}

void wordEmitAttributeChanges(uint32_t now, uint32_t before, const WordAttribute* table, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if ((now ^ before) & table[i].chp)
      recEmit(now & table[i].chp ? EMIT_ATTR_ON : EMIT_ATTR_OFF, static_cast<int32_t>(table[i].emit));
}

WordRaised wordEmitRaised(int32_t now, int32_t before) {
  if (before < now && now > 0 && before <= 0) {
    recEmit(EMIT_ATTR_ON, ATTR_SUPERSCRIPT);
    recEmit(EMIT_ATTR_OFF, ATTR_SUBSCRIPT);
    return WordRaised::SuperscriptBegins;
  }
  if (before < now && now == 0) {
    recEmit(EMIT_ATTR_OFF, ATTR_SUBSCRIPT);
    return WordRaised::SubscriptEnds;
  }
  if (now < before && now == 0) {
    recEmit(EMIT_ATTR_OFF, ATTR_SUPERSCRIPT);
    return WordRaised::SuperscriptEnds;
  }
  if (now < before && now < 0 && before >= 0) {
    recEmit(EMIT_ATTR_ON, ATTR_SUBSCRIPT);
    recEmit(EMIT_ATTR_OFF, ATTR_SUPERSCRIPT);
    return WordRaised::SubscriptBegins;
  }
  return WordRaised::Unchanged;
}

void wordEmitUnderline(int kind) {
  recEmit(EMIT_ATTR_OFF, ATTR_UNDERLINE_KINDS);
  if (kind != 0) recEmit(EMIT_ATTR_ON, static_cast<int32_t>(underlineAttribute(kind)));
}

int16_t wordEmitBuiltInFonts() {
  int16_t id = 0;
  for (const char* name : {"Tms Rmn", "Symbol", "Helv"}) recEmitFontDef(id++, name);
  return id;
}

void wordEmitPageSetup(const WordPage& page) {
  recEmit(EMIT_PAGE_HEIGHT, page.height);
  recEmit(EMIT_PAGE_WIDTH, page.width);
  recEmit(EMIT_MARGIN_TOP, page.top);
  recEmit(EMIT_MARGIN_BOTTOM, page.bottom);
  recEmit(EMIT_MARGIN_LEFT, page.left);
  recEmit(EMIT_MARGIN_RIGHT, page.right);
  recEmit(EMIT_PAGE_WORD7, page.word7);
  if (page.landscape) recEmit(EMIT_PAGE_FLAG_B_ON);
}

void wordEvenColumns(int count, int32_t textWidth, int32_t gap, TableColumn* columns) {
  int n = std::clamp(count, 1, TABLE_MAX_COLUMNS);
  int32_t width = (textWidth - (n - 1) * gap) / n;
  for (int i = 0; i < n; ++i) {
    columns[i].width = static_cast<int16_t>(width);
    columns[i].spaceBefore = static_cast<int16_t>(i == 0 ? 0 : gap / 2);
    columns[i].spaceAfter = static_cast<int16_t>(i == n - 1 ? 0 : gap / 2);
  }
}

void wordEmitRowDef(int cells, int16_t justification, const int16_t* boundaries, int16_t halfGap) {
  int n = std::clamp(cells, 0, MAX_ROW_CELLS);
  struct {
    RowDefHeader head;
    int16_t widths[MAX_ROW_CELLS];
  } def = {};
  def.head.cells = static_cast<int16_t>(n);
  def.head.alignment = static_cast<int16_t>(justification + 1);
  def.head.textLeft = static_cast<int16_t>(boundaries[0] + halfGap);
  def.head.halfGap = halfGap;
  def.head.halfGap2 = halfGap;
  for (int i = 0; i < n; ++i) def.widths[i] = static_cast<int16_t>(boundaries[i + 1] - boundaries[i]);
  recEmitRowDef(&def);
}

void wordEmitDefaultTabs(int32_t start, int32_t width, int32_t limit, int32_t firstLine) {
  if (width <= 0) width = WORD_DEFAULT_TAB_WIDTH;
  if (start < 0) start = 0;
  int sent = 0;
  for (int32_t p = (start / width + 1) * width; p < limit && sent < WORD_MAX_DEFAULT_TABS; p += width) {
    if (p <= firstLine) continue;
    recEmitTab(static_cast<int16_t>(p), TAB_LEFT, 0, 0);
    ++sent;
  }
}
