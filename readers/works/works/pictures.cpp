// The object table: one entry per object character, in text order, and
// the picture bytes that lie in the document itself.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"

namespace {

enum : int {
  OE_KIND = 0,
  OE_PICTURE_HEIGHT = 6,
  OE_PICTURE_WIDTH = 8,
  OE_FRAME_HEIGHT = 10,
  OE_FRAME_WIDTH = 12,
  OE_LENGTH = 14,
  OE_OFFSET = 18,
  OE_FLAGS = 26,
  OE_PAGE = 28,
  OE_TOP = 30,
  OE_LEFT = 32,
};

// The field is taken as signed, so the bytes FF FF give -1.
int16_t word(const uint8_t* e, int at) { return static_cast<int16_t>(le16(e + at)); }

}  // namespace

bool worksObjectAtHand(WorksObject* object) {
  if ((works.lastChar[0] & WCF_OBJECT) == 0 || works.objectIndex >= works.objectCount) return false;
  // The entries start after objectCount + 1 four-byte positions: with three objects, the entry of
  // index 2 is at 4 * 4 + 36 * 2 = 88. The index is only read here; moving it on is left to the
  // caller.
  const uint8_t* e = works.objects.data() + 4 * static_cast<size_t>(works.objectCount + 1) +
                     WORKS_OBJECT_ENTRY * static_cast<size_t>(works.objectIndex);
  *object = {word(e, OE_KIND),
             word(e, OE_PICTURE_HEIGHT),
             word(e, OE_PICTURE_WIDTH),
             word(e, OE_FRAME_HEIGHT),
             word(e, OE_FRAME_WIDTH),
             static_cast<int32_t>(le32(e + OE_LENGTH)),
             static_cast<int32_t>(le32(e + OE_OFFSET)),
             word(e, OE_FLAGS),
             word(e, OE_PAGE),
             word(e, OE_TOP),
             word(e, OE_LEFT)};
  // Other kinds return their offset and length unchecked. The length is compared with size -
  // offset because offset + length could overflow.
  bool data = object->kind == WORKS_OBJECT_PICTURE || object->kind == WORKS_OBJECT_EMBEDDED;
  // An object's data lies inside the document.
  if (data && (object->offset < 0 || object->length < 0 || object->length > works.size - object->offset))
    rdrThrow(ERR_DAMAGED);
  return true;
}

void worksEmitPictureBytes(int32_t from, int32_t length, int32_t chunk) {
  uint8_t piece[WORKS_WINDOW_MAX];
  // A larger chunk is cut to the buffer, and one of 0 or less would keep the loop from advancing.
  // A length of 5000 with chunk 4096 goes out as 2048, 2048 and 904 bytes.
  chunk = std::min<int32_t>(chunk, sizeof piece);
  for (int32_t done = 0; done < length;) {
    int32_t n = std::min(chunk, length - done);
    if (works.read(from + done, piece, n) != n) rdrThrow(ERR_DAMAGED);
    recEmitPictureData(piece, n);
    done += n;
  }
}
