// Object characters: a picture kept in the file, or an embedded object
// whose data holds its presentation as a Windows metafile.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "platform/bytes/bytes.h"
#include "readers/works/wksw2r/wksw2r.h"
#include "readers/works/works/works.h"

namespace {

constexpr int32_t PICTURE_CHUNK = 512;
// The presentation's name with its NUL, and 33 bytes after its start the
// metafile, whose header begins with the words of METAFILE_HEAD.
constexpr char PRESENTATION_NAME[] = "METAFILEPICT";
constexpr int32_t METAFILE_AT = 33;
constexpr int32_t MATCH_SPAN = METAFILE_AT + int32_t{sizeof METAFILE_HEAD};  // the bytes one test looks at

bool presentationAt(const uint8_t* p) {
  return std::memcmp(p, PRESENTATION_NAME, sizeof PRESENTATION_NAME) == 0 &&
         le16(p + METAFILE_AT) == METAFILE_HEAD[0] && le16(p + METAFILE_AT + 2) == METAFILE_HEAD[1] &&
         le16(p + METAFILE_AT + 4) == METAFILE_HEAD[2];
}

}  // namespace

int32_t wksw2FindMetafilePict(int32_t offset, int32_t length) {
  uint8_t buf[PICTURE_CHUNK];
  // Each piece read overlaps the one before by the span of one test.
  for (int32_t j = 0; j < length - MATCH_SPAN;) {
    int32_t n = std::min(length - j, PICTURE_CHUNK);
    if (works.read(offset + j, buf, n) != n) rdrThrow(ERR_DAMAGED);
    for (int32_t k = 0; k < n - MATCH_SPAN && j < length - MATCH_SPAN; ++k, ++j)
      if (presentationAt(buf + k)) return j + METAFILE_AT;
  }
  return 0;
}

void wksw2EmitPicture() {
  WorksObject o;
  if (!worksObjectAtHand(&o)) return;
  if (o.kind != WORKS_OBJECT_PICTURE && o.kind != WORKS_OBJECT_EMBEDDED) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 rect = {0, 0, o.frameHeight, o.frameWidth};
  recEmitPictureFrame(PICTURE_METAFILE, &rect, nullptr);
  int32_t from = WORKS_PICTURE_HEADER;
  if (o.kind == WORKS_OBJECT_EMBEDDED) from = wksw2FindMetafilePict(o.offset, o.length);
  // An object without a presentation leaves the frame alone.
  if (from > 0) worksEmitPictureBytes(o.offset + from, o.length - from, PICTURE_CHUNK);
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
  ++works.objectIndex;
}
