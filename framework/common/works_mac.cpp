// The Works for Macintosh palette: six planes of a 6 x 6 colour cube, then
// ramps of greys, reds, greens and blues and a few dark reds.
#include "framework/common/works_mac.h"

#include <array>
#include <cstddef>

namespace {

using Palette = std::array<uint32_t, WORKS_MAC_PALETTE_SIZE>;

constexpr uint8_t LEVELS[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
constexpr uint8_t FINE[5] = {0x11, 0x44, 0x77, 0xAA, 0xDD};
constexpr uint8_t FINE_2[5] = {0x22, 0x55, 0x88, 0xBB, 0xEE};
constexpr uint8_t DARK_REDS[4] = {0x99, 0x66, 0x33, 0x00};
constexpr int PLANE = 32;
constexpr int PLANE_COLOURS = 30;
constexpr uint32_t BLACK = 0;
constexpr int BLACK_NUMBER = 255;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Greys, then reds, greens and blues of the same levels.
constexpr void fineRamps(Palette& p, int at, const uint8_t (&levels)[5]) {
  for (int k = 0; k < 5; ++k) {
    uint32_t v = levels[k];
    p[size_t(at + k)] = rgb(v, v, v);
    p[size_t(at + 5 + k)] = rgb(v, 0, 0);
    p[size_t(at + 10 + k)] = rgb(0, v, 0);
    p[size_t(at + 15 + k)] = rgb(0, 0, v);
  }
}

constexpr void darkReds(Palette& p, int at, uint32_t green) {
  for (int k = 0; k < 4; ++k) p[size_t(at + k)] = rgb(DARK_REDS[k], green, 0);
}

constexpr Palette makePalette() {
  Palette p{};
  for (int plane = 0; plane < 6; ++plane)
    for (int j = 0; j < PLANE; ++j) {
      uint32_t green = LEVELS[plane];
      uint32_t c = j < PLANE_COLOURS ? rgb(LEVELS[j % 6], green, LEVELS[j / 6])
                                     : rgb(j == PLANE_COLOURS ? 0xFF : 0xCC, green, 0);
      p[size_t(plane * PLANE + j)] = c;
    }
  fineRamps(p, 192, FINE);
  darkReds(p, 212, 0xFF);
  darkReds(p, 216, 0x99);
  darkReds(p, 220, 0x33);
  fineRamps(p, 224, FINE_2);
  darkReds(p, 244, 0xCC);
  darkReds(p, 248, 0x66);
  darkReds(p, 252, 0x00);
  return p;
}

constexpr Palette PALETTE = makePalette();
static_assert(PALETTE[0] == 0xFFFFFF && PALETTE[190] == 0xFF0000 && PALETTE[215] == 0x00FF00 &&
              PALETTE[165] == 0x0000FF && PALETTE[255] == BLACK);

}  // namespace

uint32_t worksMacColor(int number) {
  if (number < 0 || number >= BLACK_NUMBER) return BLACK;
  return PALETTE[size_t(number)];
}
