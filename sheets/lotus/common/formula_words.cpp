/*
 * Moves byte operands into and out of 16-bit formula words by memory copy, so their order in
 * memory is the same on any host.
 */
#include "sheets/lotus/common/formula_words.h"

#include <cstring>

#include "framework/sheet/formula.h"

void lotPutFormulaBytes(CellBlock* block, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; i += 2) {
    // Three bytes a, b, c become the words (a, b) and (c, 0).
    uint8_t pair[2] = {bytes[i], i + 1 < n ? bytes[i + 1] : uint8_t{0}};
    uint16_t word;
    std::memcpy(&word, pair, sizeof word);
    fmlPutWord(block, word);
  }
}

bool lotFormulaText(const uint16_t* words, int count, int at, LotusFormulaText* out) {
  if (at < 0 || at > count) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(words + at);
  size_t room = static_cast<size_t>(count - at) * 2;
  const void* nul = std::memchr(bytes, 0, room);
  if (!nul) return false;
  // The result points into the caller's words and lives no longer than they do. "ABC" has length 3
  // and takes 3 / 2 + 1 = 2 words, its NUL included.
  size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes);
  *out = {bytes, length, static_cast<int>(length / 2 + 1)};
  return true;
}

bool lotFormulaDouble(const uint16_t* words, int count, int at, uint8_t* out) {
  if (at < 0 || count - at < 4) return false;
  std::memcpy(out, words + at, 8);
  return true;
}
