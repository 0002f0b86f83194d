// Graphic boxes: a picture resource of the document's resource area goes
// out as a picture group; a box of any other content as a placeholder text.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr int32_t BOX_CONTENT = 48;
constexpr int32_t BOX_RESOURCE_ID = 50;
constexpr int32_t BOX_WIDTH = 60;
constexpr int32_t BOX_HEIGHT = 64;
enum : int { CONTENT_TEXT = 0, CONTENT_PICTURE = 1, CONTENT_BOX = 2, CONTENT_UNKNOWN = 3, CONTENT_MOVIE = 6 };
constexpr int32_t PICTURE_PIECE = 512;
constexpr uint32_t LENGTH_WORD = 4;

const char* contentName(int content) {
  switch (content) {
    case CONTENT_TEXT: return "Text Box";
    case CONTENT_UNKNOWN: return "Unknown Object";
    case CONTENT_MOVIE: return "QuickTime Movie";
    default: return "";
  }
}

void picture(const WpmCode& code, OSType type) {
  Wpm3ResourceRef ref;
  if (!wpm3ResourceById(type, static_cast<int16_t>(code.wordAt(BOX_RESOURCE_ID)), &ref)) return;
  uint32_t length = wpm3ResourceLength(ref);
  if (length == 0) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 rect = {0, 0, code.twipsAt(BOX_HEIGHT), code.twipsAt(BOX_WIDTH)};
  FrameBorders borders = {};
  std::copy(wpm.boxBorder.kinds, wpm.boxBorder.kinds + 4, borders.kinds);
  recEmitPictureFrame(PICTURE_PICT, &rect, &borders);
  uint8_t piece[PICTURE_PIECE];
  for (uint32_t done = 0; done < length;) {
    int32_t want = static_cast<int32_t>(std::min<uint32_t>(PICTURE_PIECE, length - done));
    int32_t got = wpmReadAt(ref.dataAt + LENGTH_WORD + done, piece, want);
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    done += static_cast<uint32_t>(got);
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}

}  // namespace

void wpm3BoxCode(const WpmCode& code) {
  if (!wpm3Resources.present) return;
  int content = code.byteAt(BOX_CONTENT);
  if (content == CONTENT_PICTURE || content == CONTENT_BOX) {
    picture(code, content == CONTENT_PICTURE ? WPM3_TYPE_PICTURE : WPM3_TYPE_BOX);
    return;
  }
  wpmOpenParagraph();
  wpmEmitString("[--- Unable To Translate ");
  wpmEmitString(contentName(content));
  wpmEmitString(" ---]\r");
  wpmCloseParagraph();
}
