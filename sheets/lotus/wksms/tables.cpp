// The Works for Macintosh palette, and cell names.
#include <array>
#include <cstdio>

#include "sheets/lotus/wksms/wksms.h"

namespace {

constexpr uint8_t LEVELS[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
constexpr uint8_t FINE[5] = {0x11, 0x44, 0x77, 0xAA, 0xDD};
constexpr uint8_t FINE_2[5] = {0x22, 0x55, 0x88, 0xBB, 0xEE};
constexpr uint8_t DARK_REDS[4] = {0x99, 0x66, 0x33, 0x00};
constexpr size_t PLANE = 32;
constexpr size_t PLANE_COLOURS = 30;
constexpr uint32_t BLACK = 0;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Greys, then reds, greens and blues of the same levels.
constexpr void fineRamps(std::array<uint32_t, WMSS_PALETTE_SIZE>& p, size_t at, const uint8_t (&levels)[5]) {
  for (size_t k = 0; k < 5; ++k) {
    uint32_t v = levels[k];
    p[at + k] = rgb(v, v, v);
    p[at + 5 + k] = rgb(v, 0, 0);
    p[at + 10 + k] = rgb(0, v, 0);
    p[at + 15 + k] = rgb(0, 0, v);
  }
}

constexpr void darkReds(std::array<uint32_t, WMSS_PALETTE_SIZE>& p, size_t at, uint32_t green) {
  for (size_t k = 0; k < 4; ++k) p[at + k] = rgb(DARK_REDS[k], green, 0);
}

constexpr std::array<uint32_t, WMSS_PALETTE_SIZE> makePalette() {
  std::array<uint32_t, WMSS_PALETTE_SIZE> p{};
  for (size_t plane = 0; plane < 6; ++plane)
    for (size_t j = 0; j < PLANE; ++j) {
      uint32_t green = LEVELS[plane];
      uint32_t c = j < PLANE_COLOURS ? rgb(LEVELS[j % 6], green, LEVELS[j / 6])
                                     : rgb(j == PLANE_COLOURS ? 0xFF : 0xCC, green, 0);
      p[plane * PLANE + j] = c;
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

constexpr std::array<uint32_t, WMSS_PALETTE_SIZE> PALETTE = makePalette();
static_assert(PALETTE[0] == 0xFFFFFF && PALETTE[190] == 0xFF0000 && PALETTE[215] == 0x00FF00 &&
              PALETTE[165] == 0x0000FF && PALETTE[255] == BLACK);

constexpr int BLACK_NUMBER = 255;

}  // namespace

uint32_t wmssColorOf(int number) {
  if (number < 0 || number >= BLACK_NUMBER) return BLACK;
  return PALETTE[size_t(number)];
}

uint32_t wmssBlockColorOf(int number) {
  uint32_t c = wmssColorOf(number);
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

void wmssCellName(int16_t row, int16_t column, char* out) {
  char letters[3] = {};
  int n = 0;
  if (column >= 26) letters[n++] = static_cast<char>(64 + column / 26);
  letters[n] = static_cast<char>(65 + column % 26);
  std::snprintf(out, 16, "%s%d", letters, row + 1);
}

namespace {

constexpr int BLOCK_2 = 1386;
constexpr int BLOCK_3 = 1388;
constexpr int16_t FIRST_EDGE = 30;
constexpr int COLUMN_MARKS_AT = 48;  // column i + 1 at 48 + 4 i, before its right edge
constexpr int SHEET_D_MARK_AT = 1342;
constexpr int16_t SHEET_D_MARK = 44;
constexpr int16_t GENEVA = 3;
constexpr int16_t GENEVA_SIZE = 9;
constexpr int16_t WINDOW[4] = {40, 40, 300, 500};  // top, left, bottom, right

void put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> wmssTemplate(int16_t version) {
  int block = version == WMSS_VERSION_3 ? BLOCK_3 : BLOCK_2;
  std::vector<uint8_t> t(size_t(WMSS_HEADER_SIZE + block), 0);
  put16(t, 2, version == WMSS_VERSION_3 ? WMSS_VERSION_3 : WMSS_VERSION_2);
  for (int i = 0; i < 4; ++i) put16(t, 4 + size_t(i) * 2, WINDOW[i]);
  put16(t, WMSS_HDR_BLOCK_LENGTH + 2, block);
  put16(t, WMSS_HDR_KIND, WMSS_KIND_SHEET);
  uint8_t* s = t.data() + WMSS_HEADER_SIZE;
  std::vector<uint8_t> sheet(s, s + block);
  put16(sheet, WMSS_SHEET_EDGES, FIRST_EDGE);
  for (int i = 0; i <= WMSS_COLUMNS; ++i) put16(sheet, COLUMN_MARKS_AT + size_t(i) * WMSS_EDGE_STRIDE, i + 1);
  put16(sheet, SHEET_D_MARK_AT, SHEET_D_MARK);
  put16(sheet, WMSS_SHEET_FONT, GENEVA);
  put16(sheet, WMSS_SHEET_FONT + 2, GENEVA_SIZE);
  std::copy(sheet.begin(), sheet.end(), t.begin() + WMSS_HEADER_SIZE);
  return t;
}
