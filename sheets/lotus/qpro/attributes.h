// What the reader and the writer of the WQ1 formatting records share: the
// attribute word's fields, the typefaces, the colour palette and the font
// flags.
#pragma once
#include <array>
#include <cstdint>

// The attribute word of a cell (record 157).
inline constexpr uint16_t QPRO_ATTR_TOP = 0x0003;
inline constexpr int QPRO_ATTR_LEFT_SHIFT = 2;
inline constexpr int QPRO_ATTR_SHADING_SHIFT = 4;
inline constexpr int QPRO_ATTR_ALIGN_SHIFT = 6;
inline constexpr uint16_t QPRO_ATTR_STYLE_MARK = 0xC000;  // either bit: a style index in bits 8 to 14
inline constexpr uint16_t QPRO_ATTR_STYLE_SET = 0x8000;   // what the writer sets with one
inline constexpr int QPRO_ATTR_STYLE_SHIFT = 8;
inline constexpr uint16_t QPRO_ATTR_STYLE_MASK = 0x7F;
inline constexpr int QPRO_ATTR_FONT_SHIFT = 10;
inline constexpr uint16_t QPRO_ATTR_FONT_MASK = 0x07;
// Shading counts in steps of 50 in the CellBlock.
inline constexpr int QPRO_SHADING_STEP = 50;
inline constexpr int QPRO_SHADING_MOST = 3;

// A font of record 155 (8 bytes), and the look within a style: the flags,
// the typeface (high byte first), the point size and the colour index.
inline constexpr int QPRO_LOOK_FLAGS = 0;
inline constexpr int QPRO_LOOK_TYPEFACE = 2;
inline constexpr int QPRO_LOOK_POINTS = 4;
inline constexpr int QPRO_LOOK_COLOR = 6;
inline constexpr int QPRO_FONT_ENTRY = 8;
// A style: an entry of record 216 (12 bytes) and the head of record 201.
// Its index word, its look, two closing bytes (255 and 255 as Quattro Pro
// writes them); a default style (201) goes on with its name's length byte
// and the name.
inline constexpr int QPRO_STYLE_INDEX = 0;
inline constexpr int QPRO_STYLE_LOOK = 2;
inline constexpr int QPRO_STYLE_TAIL = 10;
inline constexpr uint8_t QPRO_STYLE_TAIL_BYTE = 255;
inline constexpr int QPRO_STYLE_ENTRY = 12;
inline constexpr int QPRO_STYLE_NAME_LENGTH = 12;
inline constexpr int QPRO_STYLE_NAME = 13;

// Typeface codes.
inline constexpr uint16_t QPRO_TYPEFACE_SWISS_SC = 0x17C1;

struct QproTypeface {
  uint16_t code;
  const char* name;
};

// The reader's names of the typefaces.
inline constexpr std::array<QproTypeface, 25> QPRO_TYPEFACES = {{
    // clang-format off
    {0x17C1, "Swiss - SC"},   {0x34C0, "Dutch - SC"},        {0x58C2, "Courier - SC"},
    {0x17E1, "Swiss"},        {0x34E0, "Dutch"},             {0x58E2, "Courier"},
    {0x3440, "Roman"},        {0x2840, "Roman Light"},       {0x1741, "Sans Serif"},
    {0x0441, "Sans Serif Light"}, {0x5740, "Script"},        {0x7441, "Old English"},
    {0x2341, "EuroStyle"},    {0x5842, "Monospace"},         {0xFA80, "Avant Garde"},
    {0x4C80, "PS Bookman"},   {0x5882, "PS Courier"},        {0x1781, "PS Helvetica"},
    {0x0E81, "Helvetica Narrow"}, {0x7780, "PS New Century Schlbk"}, {0x5480, "PS Palatino"},
    {0x8483, "PS Symbol"},    {0x3480, "PS Times"},          {0x5780, "Zapf Chancery"},
    // clang-format on
    {0x2083, "Zapf Dingbats"},
}};

// The writer's destination fonts, in the order they join the CellBlock.
inline constexpr std::array<QproTypeface, 25> QPRO_DEST_FONTS = {{
    // clang-format off
    {0x17E1, "Swiss"},        {0x17C1, "Swiss - SC"},        {0x34E0, "Dutch"},
    {0x34C0, "Dutch - SC"},   {0x58E2, "Courier"},           {0x58C2, "Courier - SC"},
    {0x3480, "Times"},        {0x3440, "Roman"},             {0x2840, "Roman Light"},
    {0x1741, "Sans Serif"},   {0x0441, "Sans Serif Light"},  {0x5740, "Script"},
    {0x7441, "Old English"},  {0x2341, "EuroStyle"},         {0x5842, "Monospace"},
    {0xFA80, "Avant Garde"},  {0x4C80, "Bookman"},           {0x5882, "PS Courier"},
    {0x1781, "PS Helvetica"}, {0x0E81, "Helvetica Narrow"},  {0x7780, "New Century Schlbk"},
    {0x5480, "Palatino"},     {0x8483, "Symbol"},            {0x5780, "Zapf Chancery"},
    // clang-format on
    {0x2083, "Zapf Dingbats"},
}};

// The colours of the indexes 0 to 15 (red in the low byte).
inline constexpr int QPRO_COLORS = 16;
inline constexpr std::array<uint32_t, QPRO_COLORS> QPRO_READ_PALETTE = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xAF5F00, 0xBFBFBF,
    0x7F7F7F, 0x0066FF, 0x66FF00, 0x00FFFF, 0xFF6600, 0x660066, 0xFFFF00, 0xFFFFFF,
};
// The writer's, ended as a palette is (colors.h): index 11 differs.
inline constexpr std::array<uint32_t, QPRO_COLORS + 1> QPRO_WRITE_PALETTE = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xAF5F00, 0xBFBFBF,    0x7F7F7F,
    0x0066FF, 0x66FF00, 0x66FFFF, 0xFF6600, 0x660066, 0xFFFF00, 0xFFFFFF, 0xFF000000u,
};

// The CellBlock's border kind of a two-bit border field.
constexpr uint8_t qproBorderKind(uint16_t bits) {
  constexpr uint8_t KINDS[4] = {0, 1, 2, 5};
  return KINDS[bits & 3];
}

// Font flags to the CellBlock's style bits and back: bold and italic stay,
// bit 3 is the underline, bits 9 and 10 outline and shadow.
int16_t qproStyleFromFlags(uint16_t flags);
uint16_t qproFlagsFromStyle(int16_t style);
