// Colours as the CellBlock holds them, cell names and the templates.
#include <cstdio>

#include "sheets/lotus/wksms/wksms.h"

// Swaps the lowest and third colour bytes: 0x112233 becomes 0x332211.
uint32_t wmssBlockColorOf(int number) {
  uint32_t c = worksMacColor(number);
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

// Column 0 is A and column 27 is AB, from 64 + 27 / 26 and 65 + 27 % 26. Two letters reach as far
// as column 701, ZZ. out must hold 16 bytes.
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

// Big-endian; bits of v above the low 16 are dropped.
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
  // The length field has four bytes; its high word stays 0 because both block sizes fit the low
  // one.
  put16(t, WMSS_HDR_BLOCK_LENGTH + 2, block);
  put16(t, WMSS_HDR_KIND, WMSS_KIND_SHEET);
  uint8_t* s = t.data() + WMSS_HEADER_SIZE;
  // A copy, so that offsets count from the block's start; the changes reach t through the copy
  // back below.
  std::vector<uint8_t> sheet(s, s + block);
  put16(sheet, WMSS_SHEET_EDGES, FIRST_EDGE);
  // Runs to WMSS_COLUMNS inclusive, so there is one mark more than there are columns.
  for (int i = 0; i <= WMSS_COLUMNS; ++i) put16(sheet, COLUMN_MARKS_AT + size_t(i) * WMSS_EDGE_STRIDE, i + 1);
  put16(sheet, SHEET_D_MARK_AT, SHEET_D_MARK);
  put16(sheet, WMSS_SHEET_FONT, GENEVA);
  put16(sheet, WMSS_SHEET_FONT + 2, GENEVA_SIZE);
  std::copy(sheet.begin(), sheet.end(), t.begin() + WMSS_HEADER_SIZE);
  return t;
}
