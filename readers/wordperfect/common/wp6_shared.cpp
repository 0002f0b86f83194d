/*
 * Each function writes a fixed sequence of property records straight to the output stream and
 * keeps nothing between calls.
 */
#include "readers/wordperfect/common/wp6_shared.h"

#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp_units.h"

void wpf6EmitNoteDefaults() {
  recEmit(EMIT_ALIGN, ALIGN_LEFT);
  recEmit(EMIT_LEFT_INDENT, 0);
  recEmit(EMIT_RIGHT_INDENT, 0);
  recEmit(EMIT_FIRST_INDENT, 0);
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_SIZE, 200);
  recEmit(EMIT_ATTR_OFF, -1);
}

void wpf6EmitCharRecord(const CharProps& chars, uint16_t sizeBits) {
  // All attributes go off first, so bits left on by earlier text do not leak into this record.
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(chars.attributes));
  recEmit(EMIT_FONT, chars.font);
  recEmit(EMIT_COLOR, chars.color);
  recEmit(EMIT_SIZE, wpf6RelativeSize(chars.size, sizeBits));
}

void wpf6EmitTabList(const ParaProps* para) {
  recEmit(EMIT_TABS_CLEAR);
  int count = para->tabCount;
  // A larger count is cut to PARA_MAX_TABS; zero leaves the list just cleared.
  if (count > PARA_MAX_TABS) count = PARA_MAX_TABS;
  for (int i = 0; i < count; ++i) {
    const TabStop& t = para->tabs[i];
    recEmitTab(t.position, t.kind, t.alignChar, t.leader);
  }
}
