// What the Excel writers share of a cell's format fields: the font a cell
// asks for and the font table, the format texts of FormatCodes and the
// FORMAT table, and the fill colour of a shading code.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/tables.h"

inline constexpr const char* XLS_DEFAULT_FONT = "Arial";
inline constexpr int16_t XLS_DEFAULT_FONT_HEIGHT = 200;  // twips
inline constexpr int XLS_DEFAULT_FONTS = 4;              // regular, bold, italic, bold italic
inline constexpr uint16_t XLS_AUTOMATIC_COLOR = 0x7FFF;
// Format texts are kept to this many characters.
inline constexpr int XLS_FORMAT_TEXT_MAX = 63;

// The destination font table: the default font as 0, the Macintosh fonts
// by their number + 1.
void xlsDeclareFonts(CellBlock* block);
// The font of the block's current cell (an unknown size is the default).
XlsFont xlsFontOf(CellBlock* block);
// The BIFF index of the font in the table (no index 4), added when new.
int16_t xlsAddFont(XlsTable* fonts, int16_t* count, const XlsFont& font);
// The default font of the default size: regular, bold, italic, bold italic.
void xlsAddDefaultFonts(XlsTable* fonts, int16_t* count);

// FORMAT tables hold each format as its number, a length byte and the text.
void xlsAddFormat(XlsTable* formats, int16_t* count, uint16_t number, std::string_view text);
// The number of a text the table holds, or -1.
int32_t xlsFindFormat(const XlsTable& formats, std::string_view text);
// The text of a FormatCode with its decimals: fixed, scientific, currency,
// percent, comma.
std::string xlsBuildFormatText(int16_t code, int16_t decimals);

// The built-in formats of a FormatCode of decimals: one for none and one
// for up to two (XLS_NO_BUILTIN where the format has none). Any other
// number of decimals builds a format text of its own.
inline constexpr int XLS_NO_BUILTIN = -1;
struct XlsDecimalFormats {
  int16_t code;
  int16_t whole, upToTwo;
};
// The row of the code, or null.
const XlsDecimalFormats* xlsDecimalFormatsOf(std::span<const XlsDecimalFormats> table, int16_t code);
// The built-in format for the decimals, or XLS_NO_BUILTIN.
int xlsBuiltinForDecimals(const XlsDecimalFormats& formats, int16_t decimals);

// The palette index of a solid fill for a shading code (0: none).
uint16_t xlsShadeColor(int16_t shading);
