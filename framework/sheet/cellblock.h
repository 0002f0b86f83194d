// The CellBlock: the one block through which a spreadsheet reader hands its
// content to a spreadsheet writer of another library. Two separately built
// libraries share it through one pointer, so its byte layout is fixed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/common.h"

inline constexpr int SS_FORMULA_WORDS = 2048;
inline constexpr int SS_COLUMNS = 256;

#pragma pack(push, 1)
struct CellBlock {
  uint16_t ownHandle;  // the block's memory handle, used to free it
  int16_t rows;        // rows the sheet uses
  int16_t columns;     // columns the sheet uses
  int16_t rowMask;     // highest row index of the source format (2^n - 1)
  int16_t colMask;     // highest column index, 255
  int16_t row;         // current cell, from 0
  int16_t column;      // current cell, from 0; -1 before a row's first cell
  int16_t format;      // FormatCode of the current cell
  int16_t logic;       // SS_LOGIC_: what the formula's comparisons and logical functions give
  int16_t decimals;    // 0 to 15
  int16_t alignment;   // 0 default, 1 left, 2 right, 3 centre, 4 repeat
  int16_t reserved22;
  int16_t locked;        // nonzero when the cell is protected
  uint16_t attachments;  // SizedHandle listing 16-bit handles the block owns
  uint8_t reserved28[6];
  int16_t formulaLength;               // words in formula; above 2,048: did not fit
  int16_t kind;                        // CellKind of the current item
  uint16_t formula[SS_FORMULA_WORDS];  // IntermediateFormula
  double value;                        // the number, or a formula's numeric result
  int16_t integer;                     // the value of an integer cell
  uint8_t reserved4144[12];
  uint8_t text[256];              // length byte, then up to 255 characters
  int16_t colWidths[SS_COLUMNS];  // in characters
  int16_t formulaExtra;           // argument count of the last variable-argument function
  uint8_t reserved4926[512];
  int16_t pageWidth;  // twips
  int16_t pageHeight;
  int16_t leftMargin;
  int16_t rightMargin;
  int16_t topMargin;
  int16_t bottomMargin;
  int16_t printOptions;  // bit 0 gridlines, bits 1 and 2 headings
  int16_t reserved5452;
  int16_t rowHeight;   // twips, 0 = default
  uint8_t borderLeft;  // line styles, 0 = none
  uint8_t borderRight;
  uint8_t borderTop;
  uint8_t borderBottom;
  int16_t reserved5460;
  int16_t shading;
  int16_t style;             // SS_STYLE_ bits
  uint32_t color;            // red in the low byte, then green, then blue
  int16_t font;              // id in the source font table
  int16_t fontSize;          // twips
  uint8_t customFormat[64];  // length byte and at most 63 characters
  uint8_t note[256];         // length byte and up to 255 characters
  uint16_t sourceFonts;      // FontTableEntry tables
  uint16_t destFonts;
  uint16_t fontFamilies;
  uint8_t reserved5800[256];
  uint16_t objectFile;  // the shell's FileObject; not owned by the block
  uint8_t objectName[256];
  int16_t objectFlags;
  int16_t reserved6316;
  int16_t reserved6318;
  int16_t objectTopRow;
  int16_t objectLeftColumn;
  int16_t objectBottomRow;
  int16_t objectRightColumn;
  uint8_t reserved6328[8];
  uint32_t objectId;
  char objectStorage[256];  // "MBD" and the id in hexadecimal
  int16_t splitRow;
  int16_t splitColumn;
  int16_t topRow;
  int16_t leftColumn;
  int16_t activePane;
  int16_t frozen;  // 4 frozen titles, 0 only split
  int16_t colBreakCount;
  uint16_t colBreaks;  // SizedHandle of 16-bit column indexes
  int16_t rowBreakCount;
  uint16_t rowBreaks;  // SizedHandle of 16-bit row indexes
  uint16_t spareHandle1;
  uint16_t spareHandle2;
};
#pragma pack(pop)

static_assert(sizeof(CellBlock) == 6620);
static_assert(offsetof(CellBlock, row) == 10);
static_assert(offsetof(CellBlock, format) == 14);
static_assert(offsetof(CellBlock, logic) == 16);
static_assert(offsetof(CellBlock, attachments) == 26);
static_assert(offsetof(CellBlock, formulaLength) == 34);
static_assert(offsetof(CellBlock, kind) == 36);
static_assert(offsetof(CellBlock, formula) == 38);
static_assert(offsetof(CellBlock, value) == 4134);
static_assert(offsetof(CellBlock, integer) == 4142);
static_assert(offsetof(CellBlock, text) == 4156);
static_assert(offsetof(CellBlock, colWidths) == 4412);
static_assert(offsetof(CellBlock, formulaExtra) == 4924);
static_assert(offsetof(CellBlock, pageWidth) == 5438);
static_assert(offsetof(CellBlock, printOptions) == 5450);
static_assert(offsetof(CellBlock, rowHeight) == 5454);
static_assert(offsetof(CellBlock, borderLeft) == 5456);
static_assert(offsetof(CellBlock, shading) == 5462);
static_assert(offsetof(CellBlock, color) == 5466);
static_assert(offsetof(CellBlock, font) == 5470);
static_assert(offsetof(CellBlock, customFormat) == 5474);
static_assert(offsetof(CellBlock, note) == 5538);
static_assert(offsetof(CellBlock, sourceFonts) == 5794);
static_assert(offsetof(CellBlock, fontFamilies) == 5798);
static_assert(offsetof(CellBlock, objectFile) == 6056);
static_assert(offsetof(CellBlock, objectName) == 6058);
static_assert(offsetof(CellBlock, objectFlags) == 6314);
static_assert(offsetof(CellBlock, objectTopRow) == 6320);
static_assert(offsetof(CellBlock, objectId) == 6336);
static_assert(offsetof(CellBlock, objectStorage) == 6340);
static_assert(offsetof(CellBlock, splitRow) == 6596);
static_assert(offsetof(CellBlock, frozen) == 6606);
static_assert(offsetof(CellBlock, colBreakCount) == 6608);
static_assert(offsetof(CellBlock, rowBreaks) == 6614);
static_assert(offsetof(CellBlock, spareHandle2) == 6618);

// The logic field, set by the reader: 1-2-3's comparisons, #AND#, #OR#,
// #NOT#, @TRUE and the @IS functions give the numbers 1 and 0, and so do
// those of every Lotus-family format; Excel's give the logical values TRUE
// and FALSE, which are no numbers to it (TRUE = 1 is false).
enum : int16_t {
  SS_LOGIC_NUMBERS = 0,
  SS_LOGIC_EXCEL = 1,
};

// The alignment field.
enum : int16_t {
  SS_ALIGN_DEFAULT = 0,
  SS_ALIGN_LEFT = 1,
  SS_ALIGN_RIGHT = 2,
  SS_ALIGN_CENTER = 3,
  SS_ALIGN_REPEAT = 4,
};

// Bits of the print options field.
enum : int16_t {
  SS_PRINT_GRIDLINES = 0x01,
  SS_PRINT_HEADINGS = 0x06,  // row and column headings
};

// The frozen field of frozen titles.
inline constexpr int16_t SS_FROZEN_TITLES = 4;

// Font style bits of the style field.
enum : int16_t {
  SS_STYLE_BOLD = 0x01,
  SS_STYLE_ITALIC = 0x02,
  SS_STYLE_UNDERLINE = 0x04,
  SS_STYLE_OUTLINE = 0x08,
  SS_STYLE_SHADOW = 0x10,
  SS_STYLE_STRIKEOUT = 0x20,
};

// A zeroed block, locked for its life, with the page defaults (12,240 by
// 15,840 twips, margins 1,440, print options 7) and the font families; null
// when memory runs out.
CellBlock* ssNewCellBlock();
// Frees the block and every handle it owns; the object file belongs to the
// shell and is only forgotten. Null is ignored.
void ssFreeCellBlock(CellBlock* block);

// Stores a text as the block's length-prefixed current text (cut to 255).
void ssSetCellText(CellBlock* block, const char* text, size_t length);
