// Property queries for format code and for consumers of a file read back:
// differences of property records, palette colours, and the collected
// styles' properties.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"

enum : int16_t {
  QUERY_CHAR_DIFF = 101,        // CharProps a, b, difference
  QUERY_PARA_DIFF = 102,        // ParaProps a, b, difference
  QUERY_COLOR_INDEX = 103,      // int32 colour, palette or null
  QUERY_STYLE_PARA = 1101,      // int16 style id, ParaProps out
  QUERY_STYLE_CHAR = 1102,      // int16 style id, CharProps out
  QUERY_STYLE_CHANGES = 1103,   // int16 style id, bytes out or null, uint16 capacity or null
  QUERY_APPLY_CHANGE = 1104,    // {int16 code, value}, ParaProps, CharProps
  QUERY_APPLY_STYLE = 1105,     // int16 style id, ParaProps, CharProps
  QUERY_STYLE_HAS_PARA = 1106,  // int16 style id
  QUERY_STYLE_HAS_CHAR = 1107,  // int16 style id
};

// Ends a palette: high byte 255, the others 0.
inline constexpr uint32_t PALETTE_END = 0xFF000000u;

// Runs a query; unknown codes answer 0.
int16_t recQuery(int16_t code, void* a, void* b, void* c);

// 0 when equal, else -1 or 1 as a byte comparison; d gets the differences.
int16_t recCharDiff(const CharProps* a, const CharProps* b, CharProps* d);
// As above; stops past a record's own tab count are zeroed in a and b first.
int16_t recParaDiff(ParaProps* a, ParaProps* b, ParaProps* d);
// Index of the nearest palette entry; with no palette, the built-in one.
int16_t recColorIndex(uint32_t color, const uint32_t* palette);
