// Positioned frames: the paragraph's positioning words describe a frame,
// and a picture in such a paragraph is wrapped in a frame group with its
// object frame. The frame ends when the text leaves it.
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int16_t OBJECT_FRAME_KIND = 2;

int16_t add(int16_t a, int32_t b) { return static_cast<int16_t>(a + b); }

// A reference word sets the frame kind; inside a header, footer or note a
// frame relative to the paragraph stays so.
void setKind(RichState& s, RichLoop loop, int16_t kind) {
  if (loop == RichLoop::Sub && s.frameKind == RICH_FRAME_PARAGRAPH) return;
  s.frameKind = kind;
}

void endFrame(RichState& s) {
  richClearFlags(RICH_IN_FRAME);
  richCloseGroup(GROUP_FRAME);
  s.frameOpen = 0;
  s.frameDepth = 0;
}

}  // namespace

bool richFrameWord(int16_t token, RichLoop loop) {
  RichState& s = rich();
  int16_t n = s.param;
  bool main = loop == RichLoop::Main;
  Rect16& r = s.frameRect;
  switch (token) {
    case RICH_TOK_ABSW:
      if (main) s.frameKind = RICH_FRAME_ABSOLUTE;
      r.right = add(r.left, n);
      s.frame.width = n;
      break;
    case RICH_TOK_ABSH:
      if (main) s.frameKind = RICH_FRAME_ABSOLUTE;
      r.bottom = add(r.top, n);
      s.frame.height = n;
      break;
    case RICH_TOK_PHMRG:
    case RICH_TOK_PHCOL:
      r.left = add(r.left, s.page.marginLeft);
      setKind(s, loop, RICH_FRAME_ABSOLUTE);
      s.frame.hRef = token;
      break;
    case RICH_TOK_PHPG:
      setKind(s, loop, RICH_FRAME_ABSOLUTE);
      s.frame.hRef = token;
      return true;  // the frame is not marked changed
    case RICH_TOK_PVMRG:
      r.top = add(r.top, s.page.marginTop);
      setKind(s, loop, RICH_FRAME_ABSOLUTE);
      s.frame.vRef = token;
      break;
    case RICH_TOK_PVPG:
      setKind(s, loop, RICH_FRAME_ABSOLUTE);
      s.frame.vRef = token;
      break;
    case RICH_TOK_PVPARA:
      s.frameKind = RICH_FRAME_PARAGRAPH;
      s.frame.vRef = token;
      break;
    case RICH_TOK_POSX:
    case RICH_TOK_POSNEGX:
      if (main) s.frameKind = RICH_FRAME_ABSOLUTE;
      r.left = add(r.left, n);
      s.frame.hOffset = n;
      break;
    case RICH_TOK_POSY:
    case RICH_TOK_POSNEGY:
      if (main) s.frameKind = RICH_FRAME_ABSOLUTE;
      r.top = add(r.top, n);
      s.frame.vOffset = n;
      break;
    case RICH_TOK_NOWRAP:
      s.wrap = 0;
      s.frame.noWrap = 1;
      break;
    default: return false;
  }
  s.frameChanged = 1;
  return true;
}

void richFrameCheck() {
  RichState& s = rich();
  // The usual case, outside any frame: nothing to do.
  if (!s.frameChanged && !s.frameOpen && !(richFlags() & RICH_IN_FRAME) && s.braceDepth >= s.frameDepth) return;
  if (s.frameChanged && s.frameRequest) {
    richFrameFlush();
    s.frameOpen = 1;
    s.frameRequest = 0;  // granted
    return;
  }
  bool flag = richFlags() & RICH_IN_FRAME;
  bool ends = (flag && !s.frameOpen) || (!flag && s.frameOpen) || s.braceDepth < s.frameDepth ||
              (flag && std::memcmp(&richPara(), &s.framePara, sizeof(ParaProps)) != 0 &&
               std::memcmp(&s.frame, &s.openFrame, sizeof(RichFrameSpec)) != 0);
  if (ends) endFrame(s);
}

void richFrameFlush() {
  RichState& s = rich();
  if (std::memcmp(&s.frame, &s.openFrame, sizeof(RichFrameSpec)) != 0) {
    if (richFlags() & RICH_IN_FRAME) endFrame(s);
    richEmitGroup(EMIT_GROUP_BEGIN, GROUP_FRAME);
    s.wrap = s.frame.noWrap ? 0 : 1;
    if (s.frameKind == RICH_FRAME_NONE) s.frameKind = RICH_FRAME_PARAGRAPH;
    auto placement = static_cast<int32_t>((uint32_t(uint16_t(s.pageBreaks)) << 16) | uint16_t(s.frameKind));
    recEmitObjectFrame(OBJECT_FRAME_KIND, placement, &s.frameRect, &s.frame.borders, s.wrap);
    richSetFlags(RICH_IN_FRAME);
    s.frameDepth = s.braceDepth;
    s.framePara = richPara();
    s.openFrame = s.frame;
    s.frame = RichFrameSpec{};
  }
  s.frameRect = Rect16{};
  s.wrap = 0;
  s.frameKind = RICH_FRAME_NONE;
  s.frameChanged = 0;
}
