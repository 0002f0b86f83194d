// Object characters: a picture kept in the "MN0" stream, or a frame that
// names an embedded object's storage in "MatOST" and carries the object's
// presentation picture.
#include <cstring>
#include <string>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/ole_pres.h"
#include "platform/bytes/bytes.h"
#include "readers/works/wksw3r/wksw3r.h"
#include "readers/works/works/works.h"

namespace {

constexpr int32_t PICTURE_CHUNK = 2048;
constexpr int32_t OBJECT_HEAD = 6;  // "MO" and the object number
constexpr char OBJECT_MARK[] = "MO";
constexpr uint16_t FLAG_PAGE = 0x0002;  // the frame is placed on the page

void picture(const WorksObject& o) {
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 rect = {0, 0, o.frameHeight, o.frameWidth};
  recEmitPictureFrame(PICTURE_METAFILE, &rect, nullptr);
  worksEmitPictureBytes(o.offset + WORKS_PICTURE_HEADER, o.length - WORKS_PICTURE_HEADER, PICTURE_CHUNK);
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}

void embedded(const WorksObject& o) {
  if (o.length < OBJECT_HEAD) {
    Rect16 rect = {0, 0, o.frameHeight, o.frameWidth};
    recEmitPictureFrame(PICTURE_NONE, &rect, nullptr);
    return;
  }
  uint8_t head[OBJECT_HEAD];
  if (works.read(o.offset, head, OBJECT_HEAD) != OBJECT_HEAD) rdrThrow(ERR_DAMAGED);
  if (std::memcmp(head, OBJECT_MARK, 2) != 0) return;
  std::string name = WKSW3_OBJECT_PREFIX + std::to_string(static_cast<int16_t>(le16(head + 2)));
  Rect16 frame = {o.top, o.left, static_cast<int16_t>(o.top + o.frameHeight),
                  static_cast<int16_t>(o.left + o.frameWidth)};
  int32_t placement = (o.flags & FLAG_PAGE ? OBJECT_POS_PAGE : OBJECT_POS_INLINE) |
                      static_cast<int32_t>(static_cast<uint16_t>(o.page)) << 16;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FRAME);
  recEmitObjectFrame(OBJECT_EMBEDDED, placement, &frame, nullptr, 0);
  recEmit(EMIT_GROUP_BEGIN, GROUP_OBJECT_REF);
  recEmitObjectName(1, name.c_str());
  recEmit(EMIT_GROUP_END, GROUP_OBJECT_REF);
  // Without a temporary file the frame goes without its picture.
  olePresEmitObjectPicture(wksw3.storage, WKSW3_OBJECTS, name, Rect16{0, 0, o.pictureHeight, o.pictureWidth});
  recEmit(EMIT_GROUP_END, GROUP_FRAME);
}

}  // namespace

void wksw3EmitObject() {
  WorksObject o;
  if (!worksObjectAtHand(&o)) return;
  if (o.kind == WORKS_OBJECT_PICTURE)
    picture(o);
  else if (o.kind == WORKS_OBJECT_EMBEDDED)
    embedded(o);
  else
    return;  // the entry waits for the next object character
  ++works.objectIndex;
}
