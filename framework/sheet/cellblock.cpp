#include "framework/sheet/cellblock.h"

#include <cstring>

#include "framework/sheet/fonts.h"

namespace {

// A new sheet prints on US Letter, 8.5 by 11 inches.
constexpr int16_t LETTER_WIDTH_TWIPS = 12240, LETTER_HEIGHT_TWIPS = 15840;

struct FamilyName {
  int16_t family;
  const char* name;
};

// The names by which the common font families are known across formats.
constexpr FamilyName SS_FONT_FAMILIES[] = {
    {1, "Times"}, {1, "Roman"}, {1, "TmsRmn"}, {1, "Tms Rmn"}, {2, "Helvetica"}, {2, "Helv"},
};

void freeOwned(uint16_t* field) {
  if (*field) {
    memFree(*field);
    *field = 0;
  }
}

}  // namespace

CellBlock* ssNewCellBlock() {
  CellBlock* block = memNewRecord<CellBlock>();
  if (!block) return nullptr;
  block->pageWidth = LETTER_WIDTH_TWIPS;
  block->pageHeight = LETTER_HEIGHT_TWIPS;
  block->leftMargin = block->rightMargin = block->topMargin = block->bottomMargin = 1440;
  block->printOptions = 7;
  for (const FamilyName& f : SS_FONT_FAMILIES) {
    if (!ssAddFontFamily(block, f.family, f.name)) {
      ssFreeCellBlock(block);
      return nullptr;
    }
  }
  return block;
}

void ssFreeCellBlock(CellBlock* block) {
  if (!block) return;
  if (block->attachments) {
    SizedHandle list = block->attachments;
    size_t count = memSize(list) / sizeof(uint16_t);
    if (auto* handles = static_cast<const uint8_t*>(memLock(list))) {
      for (size_t i = 0; i < count; ++i) {
        uint16_t h;
        std::memcpy(&h, handles + 2 * i, sizeof h);
        if (h && h != list && h != block->ownHandle) memFree(h);
      }
      memUnlock(list);
    }
    freeOwned(&block->attachments);
  }
  freeOwned(&block->sourceFonts);
  freeOwned(&block->destFonts);
  freeOwned(&block->fontFamilies);
  freeOwned(&block->colBreaks);
  freeOwned(&block->rowBreaks);
  freeOwned(&block->spareHandle1);
  freeOwned(&block->spareHandle2);
  block->objectFile = 0;
  memFreeRecord(block);
}

void ssSetCellText(CellBlock* block, const char* text, size_t length) {
  if (length > SS_PSTR_MAX) length = SS_PSTR_MAX;
  block->text[0] = static_cast<uint8_t>(length);
  if (length) std::memcpy(block->text + 1, text, length);
}
