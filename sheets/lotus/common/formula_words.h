// The operands of the intermediate formula that travel in its words as
// bytes (a double's eight, a text's NUL-ended run), in the words' memory
// order, as the family's translators read and write them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/formula.h"

// Bytes into the block's formula as words, a last odd byte padded with 0.
void lotPutFormulaBytes(CellBlock* block, const uint8_t* bytes, size_t n);

// The NUL-ended text held in the words from at on, within count words: its
// bytes and length, and the words it takes (length / 2 + 1); false when no
// NUL ends it there.
struct LotusFormulaText {
  const uint8_t* bytes;
  size_t length;
  int words;
};
bool lotFormulaText(const uint16_t* words, int count, int at, LotusFormulaText* out);

// The 8 bytes of a double held in 4 words; false when fewer words are left.
bool lotFormulaDouble(const uint16_t* words, int count, int at, uint8_t* out);
