#include "sheets/lotus/common/sheet_writing.h"

#include <cstring>

uint16_t lotLastIndex(int count) { return count > 0 ? static_cast<uint16_t>(count - 1) : 0; }

void lotChooseHeaderColumns(LotusHeaderColumns* chosen, const CellBlock* block, int count, int16_t standard,
                            bool zeroUnset) {
  std::memset(chosen->bits, 0, sizeof chosen->bits);
  int columns = std::min<int>(count, block->columns);
  for (int i = 0; i < columns && i < SS_COLUMNS; ++i) {
    int16_t width = block->colWidths[i];
    if (width == standard || (zeroUnset && width <= 0)) continue;
    chosen->bits[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
  }
}

size_t lotPutPageLayout(uint8_t* body, const CellBlock* block) {
  constexpr int16_t FLAG = 1;
  const int16_t words[LOT_PAGE_LAYOUT_WORDS] = {block->topMargin,
                                                block->bottomMargin,
                                                block->leftMargin,
                                                block->rightMargin,
                                                block->pageHeight,
                                                block->pageWidth,
                                                FLAG,
                                                0,
                                                0,
                                                static_cast<int16_t>(block->topMargin / 2),
                                                static_cast<int16_t>(block->bottomMargin / 2)};
  for (size_t i = 0; i < LOT_PAGE_LAYOUT_WORDS; ++i) putLe16(body + 2 * i, static_cast<uint16_t>(words[i]));
  return 2 * LOT_PAGE_LAYOUT_WORDS;
}
