// Object characters: a picture kept in the "MN0" stream, or a frame that
// names an embedded object's storage in "MatOST" and carries the object's
// presentation picture.
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/ole_pres.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"
#include "readers/works/wksw3r/wksw3r.h"

namespace {

constexpr int32_t PICTURE_CHUNK = 2048;
constexpr int32_t PRESENTATION_CHUNK = 512;
constexpr int32_t OBJECT_HEAD = 6;  // "MO" and the object number
constexpr char OBJECT_MARK[] = "MO";
constexpr uint16_t FLAG_PAGE = 0x0002;  // the frame is placed on the page
constexpr uint8_t PRESENTATION_BORDERS[8] = {1, 1, 1, 1, 0, 0, 0, 0};

// The temporary file a presentation picture is copied into, closed and
// deleted however its scope ends.
struct TempPicture {
  SizedHandle file = fileCreateTemp();
  ~TempPicture() {
    if (file == 0) return;
    fileClose(file);
    fileDelete(file);
    memFree(file);
  }
};

// An object's storage inside "MatOST", open for one scope.
struct ObjectStorage {
  SizedHandle objects = 0, object = 0;
  explicit ObjectStorage(const std::string& name) {
    objects = oleOpenSubStorage(wksw3.storage, WKSW3_OBJECTS, 0);
    if (objects) object = oleOpenSubStorage(objects, name.c_str(), 0);
  }
  ~ObjectStorage() {
    if (object) oleCloseStorage(object);
    if (objects) oleCloseStorage(objects);
  }
};

// The picture the presentation converter wrote into the file.
void copyPresentation(SizedHandle file, int16_t kind, int16_t height, int16_t width) {
  if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  recEmit(EMIT_GROUP_BEGIN, GROUP_OBJECT_PICTURE);
  Rect16 rect = {0, 0, height, width};
  recEmitPictureFrame(kind, &rect, PRESENTATION_BORDERS);
  uint8_t piece[PRESENTATION_CHUNK];
  for (int32_t left = fileSize(file); left > 0;) {
    int32_t got = fileReadLong(file, piece, left < PRESENTATION_CHUNK ? left : PRESENTATION_CHUNK);
    errThrowFileError(file, rdrCatchPoint());
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    left -= got;
  }
  recEmit(EMIT_GROUP_END, GROUP_OBJECT_PICTURE);
}

void objectPicture(int16_t height, int16_t width, const std::string& name) {
  TempPicture temp;
  if (temp.file == 0) return;
  fileClose(temp.file);
  int16_t kind = PICTURE_METAFILE;
  ResultCode r;
  {
    ObjectStorage s(name);
    if (!s.object) return;
    r = olePresExtractPicture(s.object, temp.file, &kind);
  }
  if (r == 0 && kind != PICTURE_NONE) copyPresentation(temp.file, kind, height, width);
}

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
  objectPicture(o.pictureHeight, o.pictureWidth, name);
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
