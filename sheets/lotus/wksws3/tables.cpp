// The fixed tables of a Works for Windows 3.0 sheet: the fonts the writer
// offers and the Works colours; and the growable tables of a context.
#include "framework/sheet/colors.h"
#include "framework/sheet/module.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

// Windows font families.
constexpr int16_t ROMAN = 0x10, SWISS = 0x20, MODERN = 0x30, SCRIPT = 0x40, DECORATIVE = 0x50;

// Red goes in the low byte and blue in the third, so rgb(255, 0, 0) is 0x0000FF.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

}  // namespace

// Each row's number equals its index, 0 to 14.
const WwssDestFont WWSS_DEST_FONT_TABLE[WWSS_DEST_FONTS] = {
    {0, "MS Sans Serif", SWISS},
    {1, "Arial", SWISS},
    {2, "Courier", MODERN},
    {3, "Helvetica", SWISS},
    {4, "Palatino", ROMAN},
    {5, "Roman", ROMAN},
    {6, "Script", SCRIPT},
    {7, "Symbol", ROMAN},
    {8, "Times New Roman", ROMAN},
    {9, "ZapfChancery", SCRIPT},
    {10, "Times", ROMAN},
    {11, "AvantGarde", SWISS},
    {12, "Bookman", ROMAN},
    {13, "ZapfDingbats", DECORATIVE},
    {14, "NewCenturySchlbk", ROMAN},
};

// Indexed by the 4-bit colour of a font record: 16 colours, then the end mark, which the reader's
// mask of 0x0F cannot reach. Codes 0 and 1 are both black.
const uint32_t WWSS_COLOR_TABLE[WWSS_COLORS + 1] = {
    rgb(0, 0, 0),   rgb(0, 0, 0),     rgb(255, 0, 0),     rgb(255, 255, 0),   rgb(0, 255, 0), rgb(255, 0, 255),
    rgb(0, 0, 255), rgb(0, 255, 255), rgb(127, 127, 127), rgb(255, 255, 255), rgb(119, 0, 0), rgb(255, 51, 0),
    rgb(0, 34, 0),  rgb(153, 0, 204), rgb(0, 0, 170),     rgb(191, 191, 191), SS_PALETTE_END,
};

// A null handle is a table not yet started, so the first append creates the block. *table takes
// the new handle only after the memory check: an append that throws leaves the caller's handle as
// it was.
void wwssAppend(SizedHandle* table, const void* entry, uint16_t size) {
  if (!*table) {
    *table = memAlloc(0);
    errThrowNoMemory(*table, ssCatchPoint());
  }
  SizedHandle grown = memAppend(entry, *table, size);
  errThrowNoMemory(grown, ssCatchPoint());
  *table = grown;
}
