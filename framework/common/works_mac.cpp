// The Works for Macintosh palette: eight blocks of 32 colours. Six are the
// planes of a 6 x 6 x 6 colour cube, one to a green level: the colours with
// some blue, then the two brightest reds without; two are ramps of greys,
// reds, greens and blues, each followed by the cube's other blueless reds on
// three of the greens.
#include "framework/common/works_mac.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "framework/common/rgb.h"

namespace {

using Palette = std::array<uint32_t, WORKS_MAC_PALETTE_SIZE>;

constexpr uint8_t LEVELS[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
constexpr size_t CUBE_SIDE = std::size(LEVELS);
constexpr size_t BLOCK = 32;
constexpr size_t PLANE_COLOURS = CUBE_SIDE * (CUBE_SIDE - 1);  // the plane's colours with some blue

// A ramp block: grey, red, green and blue ramps of five levels, then the
// blueless dark reds on three greens.
struct RampBlock {
  uint8_t levels[5];
  uint8_t darkRedGreens[3];
};
constexpr RampBlock RAMP_BLOCKS[2] = {
    {{0x11, 0x44, 0x77, 0xAA, 0xDD}, {0xFF, 0x99, 0x33}},
    {{0x22, 0x55, 0x88, 0xBB, 0xEE}, {0xCC, 0x66, 0x00}},
};
constexpr size_t RAMP = std::size(RAMP_BLOCKS[0].levels);
constexpr size_t RAMP_CHANNELS = 4;                   // grey, red, green, blue
constexpr size_t PLANE_REDS = BLOCK - PLANE_COLOURS;  // the red levels a plane closes with
static_assert(RAMP * RAMP_CHANNELS + std::size(RAMP_BLOCKS[0].darkRedGreens) * (CUBE_SIDE - PLANE_REDS) == BLOCK);
static_assert((CUBE_SIDE + std::size(RAMP_BLOCKS)) * BLOCK == WORKS_MAC_PALETTE_SIZE);

constexpr uint32_t BLACK = 0;
constexpr int BLACK_NUMBER = 255;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r << (2 * RGB_CHANNEL_BITS) | g << RGB_CHANNEL_BITS | b;
}

constexpr size_t cubePlane(Palette& p, size_t at, uint32_t green) {
  for (size_t j = 0; j < PLANE_COLOURS; ++j) p[at++] = rgb(LEVELS[j % CUBE_SIDE], green, LEVELS[j / CUBE_SIDE]);
  for (size_t r = 0; r < PLANE_REDS; ++r) p[at++] = rgb(LEVELS[r], green, 0);
  return at;
}

constexpr size_t rampBlock(Palette& p, size_t at, const RampBlock& block) {
  for (size_t k = 0; k < RAMP; ++k) {
    uint32_t v = block.levels[k];
    p[at + k] = rgb(v, v, v);
    p[at + RAMP + k] = rgb(v, 0, 0);
    p[at + 2 * RAMP + k] = rgb(0, v, 0);
    p[at + 3 * RAMP + k] = rgb(0, 0, v);
  }
  at += RAMP * RAMP_CHANNELS;
  for (uint32_t green : block.darkRedGreens)
    for (size_t r = PLANE_REDS; r < CUBE_SIDE; ++r) p[at++] = rgb(LEVELS[r], green, 0);
  return at;
}

constexpr Palette makePalette() {
  Palette p{};
  size_t at = 0;
  for (uint32_t green : LEVELS) at = cubePlane(p, at, green);
  for (const RampBlock& block : RAMP_BLOCKS) at = rampBlock(p, at, block);
  return p;
}

constexpr Palette PALETTE = makePalette();

// Entries to check the table by: white, pure red, green and blue, black.
struct KnownColour {
  size_t number;
  uint32_t rgb;
};
constexpr KnownColour KNOWN[] = {
    {0, 0xFFFFFF}, {190, 0xFF0000}, {215, 0x00FF00}, {165, 0x0000FF}, {255, BLACK},
};
constexpr bool paletteHoldsKnownColours() {
  for (const KnownColour& k : KNOWN)
    if (PALETTE[k.number] != k.rgb) return false;
  return true;
}
static_assert(paletteHoldsKnownColours());

}  // namespace

uint32_t worksMacColor(int number) {
  if (number < 0 || number >= BLACK_NUMBER) return BLACK;
  return PALETTE[static_cast<size_t>(number)];
}
