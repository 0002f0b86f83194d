// Nearest colour in a palette of packed RGB values (red in the low byte).
#pragma once
#include <cstdint>

// The entry that ends a palette: low 16 bits 0, high 16 bits 0xFF00.
inline constexpr uint32_t SS_PALETTE_END = 0xFF000000u;

int ssColorDistance(uint32_t a, uint32_t b);
// Index of the nearest entry (the first of equals), 0 for an empty palette.
int ssNearestColor(uint32_t rgb, const uint32_t* palette);
