// An inline picture: the header at the special character's picture
// location, its frame and its metafile.
#include "framework/reader/emit.h"
#include "readers/word/common/word_pic.h"
#include "readers/word/wfw2r/wfw2r.h"

void wfw2InlinePicture(const Wfw2Cursor& c) {
  uint32_t at = c.chp.pictureLocation & WORD_PIC_LOCATION_MASK;
  WordPic pic;
  if (!wordReadPic(wfw2.source, at, WordOrder::Little, &pic)) return;
  uint8_t borders[8];
  wordPictureBorders(pic, wfw2.pictureBorders, borders);
  recEmitPictureFrame(PICTURE_METAFILE, &pic.rect, borders);
  wordEmitPictureData(wfw2.source, at + WORD_PIC_HEADER_SIZE, pic.total - WORD_PIC_HEADER_SIZE);
}
