// Byte, number and string helpers shared by the framework and format code:
// unaligned 16- and 32-bit numbers in either byte order, 16.16 fixed-point
// arithmetic, and length-prefixed (Pascal) strings.
#pragma once
#include <cstdint>

#include "framework/common/result.h"

// Little-endian at p.
uint16_t utilGetWord(const void* p);
void utilPutWord(uint16_t value, void* p);
uint32_t utilGetLong(const void* p);
// Big-endian at p (first byte highest).
uint16_t utilGetWordBE(const void* p);
uint32_t utilGetLongBE(const void* p);

// 16.16 fixed point.
using Fixed = int32_t;
// The integer part of value + 0x7FFF: the nearest integer, exact halves
// rounding down (1.5 gives 1, -0.5 gives -1). Saturates at the int16 range.
int16_t utilFixRound(Fixed value);
// a x b: the magnitudes multiplied to 64 bits, shifted right by 16 and cut
// to 32 bits, then the product's sign applied.
Fixed utilFixMul(Fixed a, Fixed b);
// a / b as 16.16: (a x 65,536) / b truncating toward zero. b of 0 gives the
// largest value of a's sign (0 for a of 0), as there is no quotient.
Fixed utilFixRatio(int16_t a, uint16_t b);

// Turns a length-prefixed string into a NUL-terminated one in place (the
// characters move one place forward); returns s.
char* utilPascalToC(char* s);
// Turns a NUL-terminated string into a length-prefixed one in place; a string
// of 256 characters or more keeps its first 255. Returns s.
char* utilCToPascal(char* s);
// Copies the length byte and the characters; returns length + 1.
int16_t utilCopyPascal(void* dest, const void* src);
// Copies count bytes one at a time from the first (so an overlapping copy
// to a later address repeats the leading bytes). Nothing for count <= 0.
void utilCopyBytes(const void* src, void* dest, int32_t count);
int32_t utilStrLen(const char* s);

// A handler that takes any arguments and answers 0. Its address converts to
// any handler pointer type: HandlerProc h = utilReturnZero;
template <class R = ResultCode, class... Args>
constexpr R utilReturnZero(Args...) {
  return R{0};
}
