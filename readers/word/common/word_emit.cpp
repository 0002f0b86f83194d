#include "readers/word/common/word_emit.h"

#include "framework/reader/emit.h"
#include "framework/reader/records.h"

int32_t wordAlignment(int32_t justification) {
  switch (justification) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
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

void wordEmitAttributeChanges(uint32_t now, uint32_t before, const WordAttribute* table, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if ((now ^ before) & table[i].chp) recEmit(now & table[i].chp ? EMIT_ATTR_ON : EMIT_ATTR_OFF, table[i].emit);
}

uint32_t wordUnderlineAttribute(int kind) {
  switch (kind) {
    case 2: return ATTR_WORD_UNDERLINE;
    case 3: return ATTR_DOUBLE_UNDERLINE;
    case 4: return ATTR_DOTTED_UNDERLINE;
    default: return ATTR_UNDERLINE;
  }
}
