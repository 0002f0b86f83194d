// The FormatCode an Excel number-format text comes closest to.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"

// Format texts are kept to this many characters.
inline constexpr int XLS_FORMAT_TEXT_MAX = 63;

// Reads the text's first section (up to the first ";": the format of
// positive numbers) and sets *format; *decimals becomes the number of digit
// places after the decimal point, 0 when the section has digit places but
// no point, and stays as it was when it has neither. Quoted runs are
// skipped (a "$" inside still marks currency), an apostrophe or a backslash
// takes the next character literally. Date and time letters are the lower
// case y, m, d, h and s ("m" is a minute after an "h"); "G" is General;
// the text itself ("@") with no digit places is Text.
void xlsParseFormat(const uint8_t* text, size_t length, int16_t* format, int16_t* decimals);
// A format text of the file as the block's custom format, cut to
// XLS_FORMAT_TEXT_MAX characters, and the FormatCode and decimals it comes
// closest to.
void xlsSetCustomFormat(CellBlock* block, const uint8_t* text, size_t length);
