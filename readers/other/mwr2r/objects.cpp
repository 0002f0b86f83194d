// Pictures and notes inside the main text.
#include <algorithm>

#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/mwr2r/mwr2r.h"

namespace {

// The product is formed as an int, so 2000 points make 40000 before clamp16 brings the value down
// to 16 bits.
int16_t twips(int16_t points) { return clamp16(points * 20); }

}  // namespace

int16_t mwr2Picture() {
  // The records lie in the file in the reverse order of their pictures.
  int32_t k = ++mwr2.picturesUsed;
  int32_t index = static_cast<int32_t>(mwr2.pictures.size()) - k;
  // With three records the first three picture codes take indexes 2, 1 and 0; a fourth gives -1
  // and emits nothing.
  if (index < 0) return 0;
  const Mwr2Picture& p = mwr2.pictures[size_t(index)];
  Rect16 frame = {twips(p.top), twips(p.left), twips(p.bottom), twips(p.right)};
  // This test comes before the group is opened, so a bad first block throws with no picture group
  // begun.
  if (p.firstBlock <= 0 || mwr2BlockOffset(p.firstBlock) >= mwr2.fileSize) rdrThrow(ERR_DAMAGED);
  Mwr2Chain chain;
  mwr2ChainStart(mwr2BlockOffset(p.firstBlock), &chain);
  Mwr2ByteSource source = mwr2ChainSource(&chain);
  int32_t length = mwr2ReadLength(&source);
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  recEmitPictureFrame(PICTURE_PICT, &frame, nullptr);
  uint8_t piece[MWR2_PICTURE_PIECE];
  while (length > 0) {
    int32_t n = std::min<int32_t>(length, MWR2_PICTURE_PIECE);
    mwr2ReadBytes(&source, piece, n);
    recEmitPictureData(piece, n);
    length -= n;
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
  return 0;
}

void mwr2Note() {
  if (mwr2.notesUsed >= mwr2.notes.size()) return;
  int16_t block = mwr2.notes[mwr2.notesUsed++];
  int16_t group = mwr2.endnotes ? GROUP_ENDNOTE : GROUP_FOOTNOTE;
  recEmit(EMIT_GROUP_BEGIN, group);
  mwr2EmitZone(block);
  recEmit(EMIT_GROUP_END, group);
  // The main style is emitted again once the group has closed, so that the text after the note
  // does not depend on styles set inside it.
  mwr2EmitStyle(mwr2.mainStyle);
}
