// Pictures and embedded objects: an inline picture's header and data from
// the document stream, a positioned paragraph's frame around it, and an
// object's frame, reference and presentation picture from "ObjectPool".
#include <algorithm>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/ole_pres.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_pic.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

// Byte offsets of the two extents in the "\3PIC" stream, and the number of bytes objectSize must
// get before it uses them.
constexpr int PIC3_WIDTH = 20, PIC3_HEIGHT = 24, PIC3_SIZE = 76;
constexpr uint8_t WRAP_AROUND = 2;

// The PICT a Macintosh document's metafile may carry.
constexpr int32_t PICT_WALK_START = 18;
constexpr int32_t PICT_WALK_END = 1021;
constexpr int32_t PICT_OFFSET = 266;
constexpr uint16_t META_ESCAPE = 0x0626;
constexpr uint32_t PICT_ESCAPE_SIZE = 14;

// The two axes number their references differently: 1 is the page vertically but the margin
// horizontally. A code may be compared only with the names of its own axis.
enum : uint8_t { REF_MARGIN_V = 0, REF_PAGE_V = 1, REF_MARGIN_H = 1, REF_PAGE_H = 2 };

// Both frame sizes must be nonzero; a paragraph with only one of them set is treated as not
// positioned.
bool positioned(const Wfw6Pap& pap) { return pap.frameKind == 1 && pap.frameWidth != 0 && pap.frameHeight != 0; }

int16_t option(const Wfw6Pap& pap) { return pap.wrap == WRAP_AROUND ? 2 : 0; }

// The frame rectangle of a positioned paragraph for a content of height by
// width; the sides of other references stay 0.
Rect16 frameRect(const Wfw6Pap& pap, int32_t height, int32_t width) {
  // Margin references are turned into page positions by adding the section's margin. With frameY
  // 300, a top margin of 1440 and a height of 500, top is 1740 and bottom 2240.
  Rect16 r = {};
  if (pap.verticalRef == REF_PAGE_V)
    r.top = pap.frameY;
  else if (pap.verticalRef == REF_MARGIN_V)
    r.top = static_cast<int16_t>(pap.frameY + wfw6.sep.marginTop);
  if (pap.verticalRef == REF_PAGE_V || pap.verticalRef == REF_MARGIN_V) r.bottom = static_cast<int16_t>(r.top + height);
  if (pap.horizontalRef == REF_PAGE_H)
    r.left = pap.frameX;
  else if (pap.horizontalRef == REF_MARGIN_H)
    r.left = static_cast<int16_t>(pap.frameX + wfw6.sep.marginLeft);
  if (pap.horizontalRef == REF_PAGE_H || pap.horizontalRef == REF_MARGIN_H)
    r.right = static_cast<int16_t>(r.left + width);
  return r;
}

// The PICT inside a Macintosh document's metafile: its start and length.
bool pictFromMetafile(uint32_t dataStart, uint32_t* pictStart, int32_t* pictLength) {
  uint8_t window[PICT_WALK_END + 8] = {};
  wordReadAt(wfw6.source, dataStart, window, sizeof window);
  int32_t at = PICT_WALK_START;
  // The walk starts past the 18-byte metafile header and goes from record to record, each opening
  // with a 4-byte size and a 2-byte function number.
  while (at + 6 <= PICT_WALK_END) {
    uint32_t size = le32(window + at);
    uint16_t function = le16(window + at + 4);
    if (size == PICT_ESCAPE_SIZE && function == META_ESCAPE) {
      // The escape record must itself name the offset where the PICT is expected; with another
      // value there the metafile counts as holding none.
      if (le32(window + at + 4 + 14) != static_cast<uint32_t>(PICT_OFFSET)) return false;
      *pictLength = static_cast<int32_t>(le32(window + at + 4 + 18));
      *pictStart = dataStart + PICT_OFFSET;
      return true;
    }
    // A record of no length would hold the walk in place.
    if (size == 0 || size > PICT_WALK_END) return false;
    // Record sizes count 16-bit words, so a size of 5 moves the walk 10 bytes.
    at += static_cast<int32_t>(2 * size);
  }
  return false;
}

// The picture location doubles as the object's storage name in decimal: 1234 gives "_1234".
std::string objectName(const Wfw6Chp& chp) { return "_" + std::to_string(chp.pictureLocation); }

// 0 when the object's storage opens (its size from "\3PIC" when that is
// there, else none), 1 when it does not.
int objectSize(const Wfw6Chp& chp, Rect16* rect, bool* sized) {
  OleObjectStorage s(wfw6.storage, WFW6_OBJECT_POOL, objectName(chp));
  *sized = false;
  // This result makes wfw6EmbeddedObject return before it opens a group, so an object without
  // storage leaves no trace in the output.
  if (!s.object()) return 1;
  int16_t slot = -1;
  if (oleOpenStream(s.object(), OLE_PRES_PIC, &slot, 0) == 0) {
    uint8_t pic[PIC3_SIZE] = {};
    // A short read or a layer error leaves sized false, yet the object still counts as found and
    // is sent without this size.
    if (oleReadStream(s.object(), slot, pic, PIC3_SIZE) == PIC3_SIZE && oleLastError(s.object()) == 0) {
      *rect = {0, 0, static_cast<int16_t>(le32(pic + PIC3_HEIGHT)), static_cast<int16_t>(le32(pic + PIC3_WIDTH))};
      *sized = true;
    }
    oleCloseStream(s.object(), slot);
  }
  return 0;
}

void objectPicture(const Wfw6Chp& chp, const Rect16& rect) {
  // Only the lack of a temporary file ends the command; after other outcomes the object goes on
  // without an error.
  if (olePresEmitObjectPicture(wfw6.storage, WFW6_OBJECT_POOL, objectName(chp), rect) == OlePresOutcome::NO_TEMP_FILE)
    rdrThrow(ERR_NO_MEMORY);
}

}  // namespace

// Pages count from 1, while lastPage keeps the index from 0. With starts at 0, 1000 and 2500,
// position 1200 is on page 2 and 3000 on page 3. Without a page table everything is on page 1.
int32_t wfw6PageOf(int32_t pos) {
  const std::vector<int32_t>& starts = wfw6.pageStarts;
  if (starts.empty()) return 1;
  // The search resumes at the page found last, since text is mostly read forward. It starts over
  // at 0 when pos lies before that page, and for each lookup in a complex document.
  int32_t from = !wfw6.complex && wfw6.lastPage < static_cast<int32_t>(starts.size()) &&
                         pos >= starts[static_cast<size_t>(wfw6.lastPage)]
                     ? wfw6.lastPage
                     : 0;
  // The last page has no following start to bound it, so it is the answer when the loop finds no
  // range.
  int32_t page = static_cast<int32_t>(starts.size()) - 1;
  for (int32_t i = from; i + 1 < static_cast<int32_t>(starts.size()); ++i)
    if (pos >= starts[static_cast<size_t>(i)] && pos < starts[static_cast<size_t>(i) + 1]) {
      page = i;
      break;
    }
  wfw6.lastPage = page;
  return page + 1;
}

void wfw6InlinePicture(Wfw6Cursor* c, int32_t pos) {
  const Wfw6Pap& pap = c->para.pap;
  uint32_t at = static_cast<uint32_t>(c->chp.pictureLocation) & WORD_PIC_LOCATION_MASK;
  WordPic pic;
  bool shows = wordReadPic(wfw6.source, at, WordOrder::Little, &pic);
  bool frame = positioned(pap);
  if (frame) {
    Rect16 r = frameRect(pap, pap.frameHeight, pap.frameWidth);
    recEmit(EMIT_GROUP_BEGIN, GROUP_FRAME);
    // The position kind sits in the low 16 bits and the page number above it.
    recEmitObjectFrame(OBJECT_PICTURE_FRAME, OBJECT_POS_PAGE | wfw6PageOf(pos) << 16, &r, OLE_PRES_FRAME_BORDERS,
                       option(pap));
    recEmit(EMIT_GROUP_BEGIN, GROUP_FRAME_PICTURE);
  }
  // The picture group is sent even when the header gives nothing to show; it is then empty.
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  if (shows) {
    // The stated total includes the header, which is taken off to leave the length of the data
    // behind it.
    int32_t length = pic.total - WORD_PIC_HEADER_SIZE;
    uint8_t borders[8];
    wordPictureBorders(pic, wfw6.pictureBorders, borders);
    int16_t kind = PICTURE_METAFILE;
    uint32_t data = at + WORD_PIC_HEADER_SIZE;
    if (wfw6.environment == WFW6_ENV_MAC) {
      uint32_t pict = 0;
      int32_t pictLength = 0;
      if (pictFromMetafile(data, &pict, &pictLength)) {
        kind = PICTURE_PICT;
        data = pict;
        length = pictLength;
      } else {
        // A Macintosh metafile without a PICT is sent as kind none with just the first 4 bytes of
        // its data.
        kind = PICTURE_NONE;
        length = 4;
      }
    }
    recEmitPictureFrame(kind, &pic.rect, borders);
    wordEmitPictureData(wfw6.source, data, length);
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
  // The groups close in the reverse of the order they were opened, under the same condition.
  if (frame) {
    recEmit(EMIT_GROUP_END, GROUP_FRAME_PICTURE);
    recEmit(EMIT_GROUP_END, GROUP_FRAME);
  }
}

void wfw6EmbeddedObject(Wfw6Cursor* c, int32_t pos) {
  const Wfw6Pap& pap = c->para.pap;
  Rect16 size = {};
  bool sized = false;
  if (objectSize(c->chp, &size, &sized) != 0) return;
  int32_t page = wfw6PageOf(pos);
  int16_t kind = OBJECT_POS_INLINE;
  Rect16 rect = {};
  // The paragraph's own frame size comes before the size from "\3PIC". With neither, the rectangle
  // stays empty and the object inline.
  if (pap.frameWidth != 0 && pap.frameHeight != 0) {
    if (positioned(pap)) {
      kind = OBJECT_POS_PAGE;
      rect = frameRect(pap, pap.frameHeight, pap.frameWidth);
    } else {
      rect = {0, 0, pap.frameHeight, pap.frameWidth};
    }
  } else if (sized) {
    if (positioned(pap)) {
      kind = OBJECT_POS_PAGE;
      rect = frameRect(pap, size.bottom, size.right);
    } else {
      rect = {0, 0, size.bottom, size.right};
    }
  }
  recEmit(EMIT_GROUP_BEGIN, GROUP_FRAME);
  recEmitObjectFrame(OBJECT_EMBEDDED, kind | page << 16, &rect, OLE_PRES_FRAME_BORDERS, option(pap));
  recEmit(EMIT_GROUP_BEGIN, GROUP_OBJECT_REF);
  recEmitObjectName(1, objectName(c->chp).c_str());
  recEmit(EMIT_GROUP_END, GROUP_OBJECT_REF);
  // The picture gets the size read from "\3PIC", not the frame's rectangle; it is all zero when
  // that stream gave none.
  objectPicture(c->chp, size);
  recEmit(EMIT_GROUP_END, GROUP_FRAME);
}
