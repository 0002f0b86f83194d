// Pictures in hexadecimal (or \bin) form become a picture group with its
// frame and data records; of an embedded object only the pictures of its
// result are kept.
#include <algorithm>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int NIBBLES = 512;           // hexadecimal digits held before a flush
constexpr int16_t PICTURE_POINT = 20;  // twips per point (Macintosh pictures, bitmaps)
constexpr int32_t HIMETRIC_PER_INCH = 2540;
constexpr int32_t TWIPS_PER_INCH = 1440;

struct Picture {
  int16_t kind = RICH_PICT_BITMAP;
  int16_t width = 0;
  int16_t height = 0;
  BorderBlock borders = {};  // the side kinds and the shading; no side bits
  uint8_t nibbles[NIBBLES];
  int count = 0;   // nibbles held
  int nested = 0;  // groups open inside the picture's own
  bool opened = false;
};

// \picw and \pich: a metafile's extent is in hundredths of a millimetre,
// other pictures' in points.
int16_t pictureSize(int16_t kind, int16_t n) {
  if (kind == RICH_PICT_METAFILE)
    return clamp16((int32_t(n) * TWIPS_PER_INCH + HIMETRIC_PER_INCH / 2) / HIMETRIC_PER_INCH);
  return clamp16(int32_t(n) * PICTURE_POINT);
}

int hexDigit(int16_t token) {
  if (token >= '0' && token <= '9') return token - '0';
  if (token >= 'a' && token <= 'f') return token - 'a' + 10;
  if (token >= 'A' && token <= 'F') return token - 'A' + 10;
  return -1;
}

void openPicture(RichState& s, Picture& p) {
  p.opened = true;
  if (s.frameChanged && !s.frameOpen) {
    s.frameRequest = 1;
    s.frameRect.bottom = static_cast<int16_t>(s.frameRect.top + p.height);
    s.frameRect.right = static_cast<int16_t>(s.frameRect.left + p.width);
    richFrameCheck();
  }
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 rect{0, 0, p.height, p.width};
  recEmitPictureFrame(p.kind, &rect, &p.borders);
}

// The digits held, packed in pairs, high nibble first; a lone last digit
// has a zero low half.
void flush(RichState& s, Picture& p) {
  if (!p.opened) openPicture(s, p);
  uint8_t bytes[NIBBLES / 2];
  int n = 0;
  for (int i = 0; i < p.count; i += 2) {
    uint8_t low = i + 1 < p.count ? p.nibbles[i + 1] : 0;
    bytes[n++] = static_cast<uint8_t>(p.nibbles[i] << 4 | low);
  }
  if (n > 0) recEmitPictureData(bytes, n);
  p.count = 0;
}

void addNibble(RichState& s, Picture& p, int value) {
  p.nibbles[p.count++] = static_cast<uint8_t>(value);
  if (p.count == NIBBLES) flush(s, p);
}

void setSides(Picture& p, uint8_t kind) {
  for (uint8_t& k : p.borders.kinds) k = kind;
}

// One control word of a picture; the parameter is the state's.
void pictureWord(Picture& p, int16_t token, int16_t n) {
  switch (token) {
    case RICH_TOK_MACPICT: p.kind = RICH_PICT_MAC; break;
    case RICH_TOK_WMETAFILE: p.kind = RICH_PICT_METAFILE; break;
    case RICH_TOK_WBITMAP: p.kind = RICH_PICT_BITMAP; break;
    case RICH_TOK_PICW: p.width = pictureSize(p.kind, n); break;
    case RICH_TOK_PICH: p.height = pictureSize(p.kind, n); break;
    case RICH_TOK_PICWGOAL: p.width = n; break;
    case RICH_TOK_PICHGOAL: p.height = n; break;
    case RICH_TOK_BRDRS: setSides(p, 1); break;
    case RICH_TOK_BRDRDB: setSides(p, 2); break;
    case RICH_TOK_BRDRDOT: setSides(p, 4); break;
    case RICH_TOK_BRDRTH: setSides(p, 5); break;
    case RICH_TOK_BRDRSH: setSides(p, 6); break;
    case RICH_TOK_BRDRHAIR: setSides(p, 7); break;
    case RICH_TOK_SHADING: p.borders.shading = static_cast<int16_t>(n / 100); break;
    default: break;
  }
}

// The pictures of an object's result; its text is dropped.
void readObjectResult() {
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) {
      count++;
    } else if (token == RICH_TOK_GROUP_END) {
      count--;
    } else if (token == RICH_TOK_PICT) {
      richReadPicture();
      count--;
    }
  }
}

}  // namespace

void richReadPicture() {
  RichState& s = rich();
  if (!(richFlags() & RICH_IN_PARA)) {
    // The picture's paragraph opens with its properties, without a character.
    s.suppress = 1;
    richPutChar(0);
    s.suppress = 0;
  }
  Picture p;
  s.picture = &p;
  for (;;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) {
      p.nested++;
    } else if (token == RICH_TOK_GROUP_END) {
      if (--p.nested < 0) break;
    } else if (richIsChar(token)) {
      int digit = p.nested == 0 ? hexDigit(token) : -1;
      if (digit >= 0) addNibble(s, p, digit);
    } else {
      pictureWord(p, token, s.param);
    }
  }
  s.picture = nullptr;
  s.braceDepth--;
  flush(s, p);
  richCloseGroup(GROUP_PICTURE);
}

void richPictureByte(uint8_t byte) {
  RichState& s = rich();
  auto* p = static_cast<Picture*>(s.picture);
  if (p == nullptr || p->nested != 0) return;
  addNibble(s, *p, byte >> 4);
  addNibble(s, *p, byte & 0x0F);
}

void richReadObject() {
  RichState& s = rich();
  s.frameRequest = 1;
  s.frameChanged = 0;
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    int16_t n = s.param;
    switch (token) {
      case RICH_TOK_GROUP_BEGIN: count++; break;
      case RICH_TOK_GROUP_END: count--; break;
      case RICH_TOK_OBJW:
        s.frameRect.right = static_cast<int16_t>(s.frameRect.left + n);
        s.frame.width = n;
        break;
      case RICH_TOK_OBJH:
        s.frameRect.bottom = static_cast<int16_t>(s.frameRect.top + n);
        s.frame.height = n;
        break;
      case RICH_TOK_RESULT:
        richClearFlags(RICH_IN_FRAME);
        readObjectResult();
        count--;
        break;
      default: break;
    }
  }
  s.frameOpen = 0;
  s.frameDepth = 0;
  s.frameKind = RICH_FRAME_NONE;
  s.frameRequest = 0;
}
