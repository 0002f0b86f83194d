/*
 * Recognises three exact bit patterns, reads doubles from raw bytes and converts RK numbers.
 * ssGetDouble stores into the single static double that ssSharedDouble points to, so each call
 * replaces the previous value for all holders of that pointer.
 */
#include "framework/sheet/values.h"

#include <bit>
#include <cstring>

namespace {

// The bytes may lie at any address, so they are copied instead of read through a cast pointer.
uint64_t bitsAt(const void* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

}  // namespace

int ssIsNegInfinity(const void* bytes) { return bitsAt(bytes) == SS_NEG_INFINITY ? 1 : 0; }
int ssIsPosInfinity(const void* bytes) { return bitsAt(bytes) == SS_POS_INFINITY ? 1 : 0; }
int ssIsNaN(const void* bytes) { return bitsAt(bytes) == SS_ERROR_VALUE ? 1 : 0; }

double* ssSharedDouble() {
  static double shared;
  return &shared;
}

double ssGetDouble(const void* bytes) {
  std::memcpy(ssSharedDouble(), bytes, sizeof(double));
  return *ssSharedDouble();
}

double ssDoubleFromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

uint64_t ssBitsOfDouble(double value) { return std::bit_cast<uint64_t>(value); }

namespace {

constexpr uint32_t RK_HUNDREDTHS = 0x01;
constexpr uint32_t RK_INTEGER = 0x02;
constexpr uint32_t RK_FLAGS = RK_HUNDREDTHS | RK_INTEGER;
constexpr double RK_DIVISOR = 100.0;

}  // namespace

// The product of a 16-bit value and 4 fits in 32 bits; -1 becomes 0xFFFFFFFC, then 0xFFFFFFFE with
// the flag.
uint32_t ssRkFromInt(int16_t value) { return static_cast<uint32_t>(static_cast<int32_t>(value) * 4) | RK_INTEGER; }

double ssDoubleFromRk(uint32_t rk) {
  double value = (rk & RK_INTEGER) ? static_cast<int32_t>(rk) >> 2  // arithmetic: the sign stays
                                   : ssDoubleFromBits(static_cast<uint64_t>(rk & ~RK_FLAGS) << 32);
  return (rk & RK_HUNDREDTHS) ? value / RK_DIVISOR : value;
}
