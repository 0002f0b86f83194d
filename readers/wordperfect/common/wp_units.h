// Lengths, character attributes and relative sizes as every WordPerfect
// format has them.
#pragma once
#include <cstdint>

// Lengths are in WordPerfect units, 1200 per inch: twips are units x 6 / 5,
// truncated toward zero (7 gives 8, -7 gives -8, -1 gives -1).
int16_t wpUnitsToTwips(int16_t units);
// The same for the little-endian word at p.
int16_t wpf6UnitsToTwips(const void* p);

// Size-attribute bits: the relative sizes an attribute number can switch on.
enum : uint16_t {
  WP_SIZE_FINE = 0x01,
  WP_SIZE_SMALL = 0x02,
  WP_SIZE_LARGE = 0x04,
  WP_SIZE_VERY_LARGE = 0x08,
  WP_SIZE_EXTRA_LARGE = 0x10,
};

// What one attribute number of the attribute-on and -off codes stands for:
// a size bit (numbers 0 to 4) or a CharProps attribute bit (the others).
struct WpAttribute {
  int16_t number;
  uint16_t sizeBit;
  uint32_t charBit;
};

// Laid out like the attribute table; numbers above 15 are ignored.
inline constexpr WpAttribute WP_ATTRIBUTES[] = {
    {0, WP_SIZE_EXTRA_LARGE, 0},  // extra large
    {1, WP_SIZE_VERY_LARGE, 0},   // very large
    {2, WP_SIZE_LARGE, 0},        // large
    {3, WP_SIZE_SMALL, 0},        // small
    {4, WP_SIZE_FINE, 0},         // fine
    {5, 0, 0x100},                // superscript
    {6, 0, 0x200},                // subscript
    {7, 0, 0x40},                 // outline
    {8, 0, 0x02},                 // italic
    {9, 0, 0x20},                 // shadow
    {10, 0, 0x2000},              // redline
    {11, 0, 0x08},                // double underline
    {12, 0, 0x01},                // bold
    {13, 0, 0x80},                // strikeout
    {14, 0, 0x04},                // underline
    {15, 0, 0x400},               // small caps
};
inline constexpr int WP_ATTRIBUTE_COUNT = 16;
static_assert(sizeof(WP_ATTRIBUTES) / sizeof(WP_ATTRIBUTES[0]) == WP_ATTRIBUTE_COUNT);

// The table entry of an attribute number; null above 15 or below 0.
constexpr const WpAttribute* wpAttribute(int number) {
  return number >= 0 && number < WP_ATTRIBUTE_COUNT ? &WP_ATTRIBUTES[number] : nullptr;
}

// The font size scaled by the highest size bit set: extra large 200 %, very
// large 150 %, large 120 %, small 80 %, fine 60 %; unchanged without one.
// Done in 16.16 fixed point and rounded, so 240 twips give 480, 360, 288,
// 192 and 144.
int16_t wpf6RelativeSize(int16_t size, uint16_t sizeBits);
