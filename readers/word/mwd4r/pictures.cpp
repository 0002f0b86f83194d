// Inline pictures: a special character 1 whose CHP holds the file offset of
// a picture: two headers, the frame in points, then the picture's data.
#include <algorithm>

#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr int HEADER_A_SIZE = 14;
constexpr int HEADER_B_SIZE = 16;
constexpr int32_t NO_PICTURE_LENGTH = 14;  // a first header claiming no more than itself
constexpr int FRAME_AT = 8;                // in header B: top, left, bottom, right
constexpr int32_t DATA_PIECE = 512;
constexpr int32_t TWIPS_PER_POINT = 20;
constexpr uint8_t OUTLINE_BORDER = 1, OUTLINE_BOLD_BORDER = 5;
constexpr int16_t OUTLINE_BOLD_WORD = 12;

enum : int { SCALE_H_NUM = 0, SCALE_H_DEN = 1, SCALE_V_NUM = 2, SCALE_V_DEN = 3 };

int16_t twips(int32_t points) { return clamp16(points * TWIPS_PER_POINT); }

// Both scaling sprms scale the frame's right and bottom, the division
// first; a denominator of 0 leaves its side as it is.
void scale(int32_t* bottom, int32_t* right) {
  const int16_t* s = mwd4.scale;
  if (s[SCALE_H_DEN] != 0) *right = *right / s[SCALE_H_DEN] * s[SCALE_H_NUM];
  if (s[SCALE_V_DEN] != 0) *bottom = *bottom / s[SCALE_V_DEN] * s[SCALE_V_NUM];
}

void emitData(uint32_t from, int32_t length) {
  length = static_cast<int32_t>(std::min<int64_t>(length, std::max<int64_t>(0, int64_t{mwd4.fileSize} - from)));
  // Pictures that claim more of the file than it holds share their bytes:
  // damage, or a file made to multiply its size.
  if (length > mwd4.pictureBytesLeft) rdrThrow(ERR_DAMAGED);
  mwd4.pictureBytesLeft -= length;
  uint8_t piece[DATA_PIECE];
  while (length > 0) {
    int32_t got = wordReadAt(mwd4.source, from, piece, std::min(length, DATA_PIECE));
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    from += static_cast<uint32_t>(got);
    length -= got;
  }
}

}  // namespace

void mwd4InlinePicture(Mwd4Cursor* c) {
  bool scaled = mwd4.complex && mwd4.scaleFlag1 && mwd4.scaleFlag2;
  mwd4.scaleFlag1 = mwd4.scaleFlag2 = false;
  // The same run's PRM sets the flags again for a picture after this one.
  c->runLim = c->runFirst;
  uint32_t at = c->chp.extension & CHP_PICTURE_MASK;
  uint8_t a[HEADER_A_SIZE], b[HEADER_B_SIZE];
  wordReadAt(mwd4.source, at, a, HEADER_A_SIZE);
  wordReadAt(mwd4.source, at + HEADER_A_SIZE, b, HEADER_B_SIZE);
  if (static_cast<int32_t>(be32(a)) <= NO_PICTURE_LENGTH) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  // A length below the header's own is no data.
  int32_t length = std::max<int32_t>(0, static_cast<int32_t>(be32(b)) - HEADER_B_SIZE);
  int32_t frame[4];
  for (size_t i = 0; i < 4; ++i) frame[i] = static_cast<int16_t>(be16(b + FRAME_AT + 2 * i));
  if (scaled) scale(&frame[2], &frame[3]);
  Rect16 rect = {twips(frame[0]), twips(frame[1]), twips(frame[2]), twips(frame[3])};
  uint8_t borders[8] = {};
  if (c->chp.attributes & CHP_OUTLINE) {
    bool bold = (c->chp.attributes & CHP_BOLD) != 0;
    std::fill(borders, borders + 4, bold ? OUTLINE_BOLD_BORDER : OUTLINE_BORDER);
    if (bold) putLe16(borders + 4, OUTLINE_BOLD_WORD);
  }
  recEmitPictureFrame(PICTURE_PICT, &rect, borders);
  emitData(at + HEADER_A_SIZE + HEADER_B_SIZE, length);
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}
