/*
 * Emits a fixed run of records that puts paragraph and character properties back to plain,
 * left-aligned text in the caller's font.
 */
#include "readers/wordperfect/common/wpm3_shared.h"

#include "framework/reader/emit.h"

namespace {

constexpr int16_t DEFAULT_SIZE = 240;

}  // namespace

void wpm3EmitDefaultProps(int16_t defaultFont) {
  recEmit(EMIT_ALIGN, ALIGN_LEFT);
  recEmit(EMIT_LEFT_INDENT, 0);
  recEmit(EMIT_RIGHT_INDENT, 0);
  recEmit(EMIT_FIRST_INDENT, 0);
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_FONT, defaultFont);
  recEmit(EMIT_SIZE, DEFAULT_SIZE);
  recEmit(EMIT_ATTR_OFF, -1);
}
