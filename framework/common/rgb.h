// Colours as the converters pass them: three channels of a byte each in
// the low 24 bits.
#pragma once
#include <cstdint>
#include <cstdlib>

inline constexpr int RGB_CHANNELS = 3, RGB_CHANNEL_BITS = 8;
inline constexpr uint32_t RGB_CHANNEL_MASK = 0xFF;

// How far apart two colours are: the sum of their channels' differences.
inline int rgbDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < RGB_CHANNELS * RGB_CHANNEL_BITS; shift += RGB_CHANNEL_BITS)
    d +=
        std::abs(static_cast<int>((a >> shift) & RGB_CHANNEL_MASK) - static_cast<int>((b >> shift) & RGB_CHANNEL_MASK));
  return d;
}
