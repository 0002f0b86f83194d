#include "framework/sheet/colors.h"

#include <limits>

#include "framework/common/rgb.h"

int ssColorDistance(uint32_t a, uint32_t b) { return rgbDistance(a, b); }

int ssNearestColor(uint32_t rgb, const uint32_t* palette) {
  int best = 0;
  unsigned bestDistance = std::numeric_limits<uint16_t>::max();
  for (int i = 0; palette && palette[i] != SS_PALETTE_END; ++i) {
    unsigned d = static_cast<uint16_t>(ssColorDistance(rgb, palette[i]));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
