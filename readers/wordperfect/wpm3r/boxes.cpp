// Graphic boxes: a picture resource of the document's resource area goes
// out as a picture group; a box of any other content as a placeholder text.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

constexpr uint32_t LENGTH_WORD = 4;

// A picture whose resource is missing or out of the file gives nothing.
void picture(const WpmCode& code, OSType type) {
  Wpm3ResourceRef ref;
  if (!wpm3ResourceById(type, static_cast<int16_t>(code.wordAt(WPM_BOX_RESOURCE_ID)), &ref)) return;
  uint32_t length = wpm3ResourceLength(ref);
  if (length == 0) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  wpmEmitPictureFrame(code);
  uint8_t piece[WPM_PICTURE_PIECE];
  for (uint32_t done = 0; done < length;) {
    int32_t want = static_cast<int32_t>(std::min<uint32_t>(WPM_PICTURE_PIECE, length - done));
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
  int content = code.byteAt(WPM_BOX_CONTENT);
  if (content == WPM_BOX_PICTURE || content == WPM_BOX_WBOX)
    picture(code, content == WPM_BOX_PICTURE ? WPM3_TYPE_PICTURE : WPM3_TYPE_BOX);
  else
    wpmBoxPlaceholder(content);
}
