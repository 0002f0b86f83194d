// The special doubles of error cells, compared bit for bit.
#pragma once
#include <cstdint>

inline constexpr uint64_t SS_NEG_INFINITY = 0xFFF0000000000000ull;
inline constexpr uint64_t SS_POS_INFINITY = 0x7FF0000000000000ull;
inline constexpr uint64_t SS_ERROR_VALUE = 0x7FF0000000000001ull;  // a NaN

// 1 when the 8 bytes (a little-endian double) hold the pattern.
int ssIsNegInfinity(const void* bytes);
int ssIsPosInfinity(const void* bytes);
int ssIsNaN(const void* bytes);

// The double held in 8 bytes at any alignment; also kept in the library's
// shared double until the next call that fills it.
double ssGetDouble(const void* bytes);
double* ssSharedDouble();

double ssDoubleFromBits(uint64_t bits);
uint64_t ssBitsOfDouble(double value);

// A 16-bit integer as an Excel RK number: the integer, sign kept, in the
// upper 30 bits, and the flag that says it is one.
uint32_t ssRkFromInt(int16_t value);
// An RK number as the double it holds: bit 1 set, a 30-bit integer (sign
// kept) in the upper bits; else the upper 32 bits of a double, its two low
// bits 0. Bit 0 set: divided by 100.
double ssDoubleFromRk(uint32_t rk);
