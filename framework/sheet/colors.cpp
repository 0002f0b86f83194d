#include "framework/sheet/colors.h"

#include <cstdlib>

int ssColorDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

int ssNearestColor(uint32_t rgb, const uint32_t* palette) {
  int best = 0;
  unsigned bestDistance = 65535;
  for (int i = 0; palette && palette[i] != SS_PALETTE_END; ++i) {
    unsigned d = static_cast<uint16_t>(ssColorDistance(rgb, palette[i]));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
