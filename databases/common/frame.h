// What every database converter library answers the same way: the block
// hooks over the interchange record, progress, and the number texts the
// readers parse.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/common/interchange.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/macnumber.h"

// SheetHooks.newBlock and .freeBlock of a database library.
void* dbNewBlock();
void dbFreeBlock(void* block);

// SS_CMD_PROGRESS of the flat-file formats: the FileObject's position as a
// percentage of the source size, 0 to 100.
int16_t dbProgress(SizedHandle file, int32_t fileSize);

// The decimal number the text starts with at *position (white space
// skipped, optional sign, digits, optional point and digits, optional
// exponent), stored with dbNumberFromDouble; no number gives 0. The
// position advances past the text; the flag is 1 when every character was
// a digit, sign, "e", "E" or ".".
void dbParseNumber(const char* text, int* position, InterchangeNumber* out, int* flag);
// The same value as a double, and the length of the number's text.
double dbNumberValue(const char* text, size_t n, size_t* used = nullptr);
// |value| (finite) as std::to_chars writes it in fixed notation with the
// fewest places that read back as the value, when those are at most 15:
// into out (which holds 32 bytes), the length; 0 when more places are needed
// or the value's digits pass 2^53 (std::to_chars then says it).
size_t dbShortestFixed(double value, char* out);
// A decimal integer from n bytes: blanks and tabs skipped, an optional sign,
// the digits up to the first non-digit; no digit gives 0. Saturates at the
// int16 range.
int16_t dbDecimalValue(const uint8_t* bytes, size_t n);
