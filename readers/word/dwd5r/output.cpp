// The properties in force as they go out: a run's character properties (or
// its character style) and a paragraph's properties.
#include "framework/reader/emit.h"
#include "readers/word/dwd5r/dwd5r.h"

void dwd5EmitCharProps() {
  const Dwd5Reading& r = dwd5.r;
  recEmit(EMIT_ATTR_OFF, -1);
  if (r.charStyle != 0) {
    // A styled run starts from plain text and takes the rest from its style.
    recEmit(EMIT_FONT, 0);
    recEmit(EMIT_SIZE, CHAR_PROPS_DEFAULT.size);
    recEmit(EMIT_COLOR, 0);
    recEmit(EMIT_BACK_COLOR, CHAR_PROPS_DEFAULT.backColor);
    recEmit(EMIT_CHAR_STYLE_ON, r.charStyle);
    return;
  }
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(r.chars.attributes));
  recEmit(EMIT_FONT, r.chars.font);
  recEmit(EMIT_SIZE, r.chars.size);
  recEmit(EMIT_COLOR, r.chars.color);
  recEmit(EMIT_BACK_COLOR, r.chars.backColor);
}

void dwd5EmitParaProps() {
  // The paragraph record carries no style of its own: the style goes out
  // by itself when there is one.
  ParaProps p = dwd5.r.para;
  p.stylePresent = 0;
  recEmitParaProps(&p);
}
