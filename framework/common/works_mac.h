// What every Works for Macintosh file shares: its 32-byte big-endian header
// and the 256 colours of Works for Macintosh. The sheet converter and the
// word-processing readers both read them.
#pragma once
#include <cstdint>

inline constexpr int WORKS_MAC_HEADER_SIZE = 32;
inline constexpr int32_t WORKS_MAC_VERSION_2 = 8;
inline constexpr int32_t WORKS_MAC_VERSION_3 = 9;
enum : int16_t { WORKS_MAC_KIND_TEXT = 1, WORKS_MAC_KIND_DATABASE = 2, WORKS_MAC_KIND_SHEET = 3 };

enum : int {
  WORKS_MAC_HDR_VERSION = 0,
  WORKS_MAC_HDR_BLOCK_LENGTH = 12,  // the document block after the header
  WORKS_MAC_HDR_KIND = 16,
  WORKS_MAC_HDR_FLAGS = 24,
};

inline constexpr int WORKS_MAC_PALETTE_SIZE = 256;
// The colour of a palette number as 0x00RRGGBB; 255, the last entry, and
// numbers outside the palette are black.
uint32_t worksMacColor(int number);
