#include "readers/word/common/word_emit.h"

#include "framework/reader/emit.h"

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
