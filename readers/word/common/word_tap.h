// A table row's properties (TAP) as the Word binary family keeps them, and
// the changes the versions' table sprms make to them alike. A row holds 32
// cells: a count or an index from the file is cut to them before it is used.
#pragma once
#include <algorithm>
#include <cstdint>

#include "readers/word/common/word_sprm.h"

inline constexpr int WORD_MAX_CELLS = 32;

struct WordCell {
  uint16_t flags = 0;       // the version's merge bits among them
  int16_t borders[4] = {};  // top, left, bottom, right
};

// The versions differ in the width of a cell's shading.
template <typename Shading>
struct WordTapOf {
  int16_t justification = 0;
  int16_t halfGap = 0;
  int16_t rowHeight = 0;  // negative: exactly its absolute value
  int16_t cellCount = 0;
  int16_t boundaries[WORD_MAX_CELLS + 1] = {};
  WordCell cells[WORD_MAX_CELLS] = {};
  Shading shading[WORD_MAX_CELLS] = {};
};
using WordTap = WordTapOf<int16_t>;

template <typename Tap>
int wordCellCount(const Tap& tap) {
  return std::clamp<int>(tap.cellCount, 0, WORD_MAX_CELLS);
}

// Cells first to limit - 1 of a two-byte cell range (first cell, limit
// cell), the limit cut to `most`; empty when first is at or past it.
struct WordCellRange {
  int first, limit;
};
inline WordCellRange wordCellRange(const WordOperands& o, int most) {
  int limit = std::min<int>(o.u8(1), most);
  return {std::min<int>(o.u8(0), limit), limit};
}

// The sides named in the mask (1 top, 2 left, 4 bottom, 8 right) of the
// range's cells take the border word.
inline void wordSetCellBorders(WordCell* cells, WordCellRange r, uint8_t sides, int16_t brc) {
  for (int i = r.first; i < r.limit; ++i)
    for (int side = 0; side < 4; ++side)
      if (sides & (1 << side)) cells[i].borders[side] = brc;
}

// The row's definition: its length word, the cell count, the boundaries,
// then the cells' descriptors (a flags word and four border words each) as
// far as the operand holds them. The boundaries are copied only when
// descriptors follow, unless boundariesAlways.
template <typename Tap>
void wordDefineRow(Tap* tap, const WordOperands& o, bool boundariesAlways) {
  int stated = o.u8(2);
  int n = std::min(stated, WORD_MAX_CELLS);
  int32_t descriptorsAt = 3 + 2 * (stated + 1);
  int32_t words = std::max<int32_t>(0, (o.n - descriptorsAt) / 2);
  tap->cellCount = static_cast<int16_t>(n);
  if (boundariesAlways || words > 0)
    for (int i = 0; i <= n; ++i) tap->boundaries[i] = o.s16(3 + 2 * i);
  constexpr int WORDS_PER_CELL = 5;
  for (int32_t k = 0; k < words && k / WORDS_PER_CELL < n; ++k) {
    WordCell& cell = tap->cells[k / WORDS_PER_CELL];
    uint16_t w = o.u16(descriptorsAt + 2 * k);
    if (k % WORDS_PER_CELL == 0)
      cell.flags = w;
    else
      cell.borders[k % WORDS_PER_CELL - 1] = static_cast<int16_t>(w);
  }
}

// A new half gap: the first boundary moves by the old one less the new.
template <typename Tap>
void wordSetHalfGap(Tap* tap, int16_t gap) {
  tap->boundaries[0] = static_cast<int16_t>(tap->boundaries[0] + tap->halfGap - gap);
  tap->halfGap = gap;
}

// Cells first to limit - 1 (first cell, limit cell, 16-bit width) become the
// width wide; the boundaries after them move by the change of the limit's.
template <typename Tap>
void wordSetCellWidths(Tap* tap, const WordOperands& o) {
  int count = wordCellCount(*tap);
  WordCellRange r = wordCellRange(o, count);
  if (r.first >= r.limit) return;
  int16_t w = o.s16(2);
  int oldLimit = tap->boundaries[r.limit];
  for (int i = r.first; i < r.limit; ++i) tap->boundaries[i + 1] = static_cast<int16_t>(tap->boundaries[i] + w);
  int change = tap->boundaries[r.limit] - oldLimit;
  for (int i = r.limit + 1; i <= count; ++i) tap->boundaries[i] = static_cast<int16_t>(tap->boundaries[i] + change);
}

// Cells first to limit - 1 go: the boundaries and descriptors after them
// (and their shadings, where a version's shading follows its cell) move
// down.
template <typename Tap>
void wordDeleteCells(Tap* tap, const WordOperands& o, bool shadingFollows) {
  int count = wordCellCount(*tap);
  WordCellRange r = wordCellRange(o, count);
  int gone = r.limit - r.first;
  if (gone == 0) return;
  for (int k = r.limit; k <= count; ++k) tap->boundaries[k - gone] = tap->boundaries[k];
  for (int k = r.limit; k < count; ++k) {
    tap->cells[k - gone] = tap->cells[k];
    if (shadingFollows) tap->shading[k - gone] = tap->shading[k];
  }
  tap->cellCount = static_cast<int16_t>(count - gone);
}

// The flags a version's merge sprm gives the first cell of a merged group
// and the cells merged into it.
struct WordMergeBits {
  uint16_t first, rest;
};

template <typename Tap>
void wordMergeCells(Tap* tap, WordCellRange r, WordMergeBits bits) {
  for (int i = r.first; i < r.limit; ++i)
    tap->cells[i].flags = static_cast<uint16_t>(tap->cells[i].flags | (i == r.first ? bits.first : bits.rest));
}

template <typename Tap>
void wordSplitCells(Tap* tap, WordCellRange r, WordMergeBits bits) {
  for (int i = r.first; i < r.limit; ++i)
    tap->cells[i].flags = static_cast<uint16_t>(tap->cells[i].flags & ~(bits.first | bits.rest));
}

template <typename Tap, typename Shading>
void wordShadeCells(Tap* tap, WordCellRange r, Shading value) {
  for (int i = r.first; i < r.limit; ++i) tap->shading[i] = value;
}

// What a story's table reading keeps between paragraphs.
template <typename Tap>
struct WordTableStateOf {
  bool inTable = false;
  bool rowOpen = false;
  bool cellOpen = false;
  int16_t cellIndex = 0;
  int16_t mergeLeft = 0;  // cells of the open cell's merged span still to come
  Tap tap = {};
};
