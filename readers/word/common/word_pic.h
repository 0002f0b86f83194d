// An inline picture of a Word document: the 58-byte header (PIC) at the
// picture location of the special character's properties, and the
// metafile after it.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"
#include "readers/word/common/word_order.h"
#include "readers/word/common/word_source.h"

inline constexpr int32_t WORD_PIC_HEADER_SIZE = 58;
// Of a character's picture location only the low 24 bits count.
inline constexpr uint32_t WORD_PIC_LOCATION_MASK = 0x00FFFFFF;

struct WordPic {
  int32_t total = 0;  // header and data
  int16_t mapping = 0;
  Rect16 rect = {};         // twips: the frame words, else the extents
  int16_t borders[4] = {};  // top, left, bottom, right
};

// The header at `at`; false when it holds nothing to show (no metafile, or
// no data after the header).
bool wordReadPic(const WordSource& source, uint32_t at, WordOrder order, WordPic* pic);
// The frame's border block: each side's border code from the sprms that
// set the next picture's borders when nonzero, else the header's; the
// sprms' values are used up.
void wordPictureBorders(const WordPic& pic, int16_t overrides[4], uint8_t borders[8]);
// length bytes from `from` as EMIT_PICTURE_DATA, up to the source's end.
void wordEmitPictureData(const WordSource& source, uint32_t from, int32_t length);
