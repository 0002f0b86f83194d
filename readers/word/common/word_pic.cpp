#include "readers/word/common/word_pic.h"

#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/common/word_emit.h"

namespace {

enum : int { PIC_TOTAL = 0, PIC_MAPPING = 6, PIC_EXTENT_X = 8, PIC_EXTENT_Y = 10, PIC_RECT = 14, PIC_BORDERS = 46 };
constexpr int16_t MAPPING_NOT_METAFILE_1 = 98;
constexpr int16_t MAPPING_NOT_METAFILE_2 = 99;
constexpr int32_t DATA_PIECE = 512;
constexpr int32_t TWIPS_PER_POINT = 20;

// Hundredths of a millimetre as twips.
int16_t twipsOfExtent(uint16_t extent) { return static_cast<int16_t>(extent * 1.44 / 2.54); }

}  // namespace

bool wordReadPic(const WordSource& source, uint32_t at, WordOrder order, WordPic* pic) {
  uint8_t h[WORD_PIC_HEADER_SIZE];
  wordReadAt(source, at, h, WORD_PIC_HEADER_SIZE);
  *pic = WordPic{};
  pic->total = static_cast<int32_t>(wordGet32(h + PIC_TOTAL, order));
  pic->mapping = static_cast<int16_t>(wordGet16(h + PIC_MAPPING, order));
  int16_t words[4];
  for (size_t i = 0; i < 4; ++i) words[i] = static_cast<int16_t>(wordGet16(h + PIC_RECT + 2 * i, order));
  if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0)
    pic->rect = {0, 0, twipsOfExtent(wordGet16(h + PIC_EXTENT_Y, order)),
                 twipsOfExtent(wordGet16(h + PIC_EXTENT_X, order))};
  else
    pic->rect = {static_cast<int16_t>(words[0] * TWIPS_PER_POINT), static_cast<int16_t>(words[1] * TWIPS_PER_POINT),
                 static_cast<int16_t>(words[2] * TWIPS_PER_POINT), static_cast<int16_t>(words[3] * TWIPS_PER_POINT)};
  for (size_t side = 0; side < 4; ++side)
    pic->borders[side] = static_cast<int16_t>(wordGet16(h + PIC_BORDERS + 2 * side, order));
  return pic->mapping != MAPPING_NOT_METAFILE_1 && pic->mapping != MAPPING_NOT_METAFILE_2 &&
         pic->total > WORD_PIC_HEADER_SIZE;
}

void wordPictureBorders(const WordPic& pic, int16_t overrides[4], uint8_t borders[8]) {
  std::fill(borders, borders + 8, uint8_t{0});
  for (int side = 0; side < 4; ++side) {
    int16_t brc = overrides[side] != 0 ? overrides[side] : pic.borders[side];
    borders[side] = static_cast<uint8_t>(wordBorderKind(brc));
    overrides[side] = 0;
  }
}

void wordEmitPictureData(const WordSource& source, uint32_t from, int32_t length) {
  uint8_t piece[DATA_PIECE];
  while (length > 0) {
    int32_t n = std::min(length, DATA_PIECE);
    int32_t got = wordReadAt(source, from, piece, n);
    if (got <= 0) break;
    recEmitPictureData(piece, got);
    from += static_cast<uint32_t>(got);
    length -= got;
  }
}
