// Graphic boxes: a picture resource of the fork goes out as a picture group,
// from memory or, when it is too large to hold, streamed from the fork; a
// box of any other content as a placeholder text.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm2r/wpm2r.h"

namespace {

void picture(const WpmCode& code, OSType type) {
  int32_t resource = wpm2LoadResourceById(type, static_cast<int16_t>(code.wordAt(WPM_BOX_RESOURCE_ID)));
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  wpmEmitPictureFrame(code);
  if (resource >= 0) {
    const std::vector<uint8_t>& data = wpm2ResourceData(resource);
    for (size_t at = 0; at < data.size(); at += WPM_PICTURE_PIECE)
      recEmitPictureData(data.data() + at, static_cast<int32_t>(std::min<size_t>(WPM_PICTURE_PIECE, data.size() - at)));
  } else if (wpm2LastResourceError() == ERR_NO_MEMORY) {
    uint8_t piece[WPM_PICTURE_PIECE];
    for (int32_t got; (got = wpm2ReadForkStream(piece, WPM_PICTURE_PIECE)) > 0;) recEmitPictureData(piece, got);
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
  wpm2ReleaseResource(resource);
}

}  // namespace

void wpm2BoxCode(const WpmCode& code) {
  int content = code.byteAt(WPM_BOX_CONTENT);
  if (content == WPM_BOX_PICTURE || content == WPM_BOX_WBOX)
    picture(code, content == WPM_BOX_PICTURE ? WPM2_TYPE_PICTURE : WPM2_TYPE_BOX);
  else
    wpmBoxPlaceholder(content);
}
