// The intermediate formula as the family's translators read and write it:
// the extension functions beyond WK1's opcodes, and the operands that
// travel in the words as bytes (a double's eight, a text's NUL-ended run),
// in the words' memory order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"

// The intermediate formula's functions from 122 on that a translator maps.
enum LotusIntermediateFunction : uint16_t {
  FML_N = 112,
  FML_NPV_LIST = 125,  // the argument count follows
  FML_INT_DOWN = 127,
  FML_PMT = 128,
  FML_PV = 129,
  FML_FV = 130,
  FML_NPER = 131,
  FML_RATE = 132,
  FML_AND_LIST = 134,  // the argument count follows
  FML_OR_LIST = 135,   // the argument count follows
  FML_NOT = 136,
  FML_RADIANS = 139,
  FML_DEGREES = 140,
};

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
