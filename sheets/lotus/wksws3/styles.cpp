// The codes of a cell style, between the Works values and the block's:
// the number format, the alignment and the border lines.
#include <iterator>

#include "framework/sheet/formula.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

constexpr uint16_t FORMAT_CODE_MASK = 0x1F;
constexpr int SUB_CODE_SHIFT = 5;
constexpr uint16_t SUB_CODE_MASK = 0x0F;

// Works format codes 0 to 14, and the sub-codes of 5 (times) and 6 (dates).
constexpr int16_t FORMATS[] = {
    // clang-format off
    SS_FORMAT_FIXED, SS_FORMAT_SCIENTIFIC, SS_FORMAT_CURRENCY, SS_FORMAT_PERCENT, SS_FORMAT_COMMA,
    SS_FORMAT_NONE /* times */, SS_FORMAT_NONE /* dates */, SS_FORMAT_DATE_D5, SS_FORMAT_GENERAL, SS_FORMAT_GENERAL,
    SS_FORMAT_FIXED, SS_FORMAT_SCIENTIFIC, SS_FORMAT_SCIENTIFIC, SS_FORMAT_CURRENCY, SS_FORMAT_COMMA,
    // clang-format on
};
constexpr int16_t TIMES[] = {SS_FORMAT_GENERAL, SS_FORMAT_FIXED,   SS_FORMAT_TIME_D7, SS_FORMAT_TIME_D6,
                             SS_FORMAT_TIME_D9, SS_FORMAT_TIME_D8, SS_FORMAT_TEXT};
constexpr int16_t TIME_OTHER = SS_FORMAT_TIME_D8;
constexpr int16_t DATES[] = {SS_FORMAT_DATE_D4, SS_FORMAT_DATE_D1, SS_FORMAT_DATE_D3,
                             SS_FORMAT_DATE_D3, SS_FORMAT_DATE_D5, SS_FORMAT_DATE_D2};
constexpr int16_t DATE_OTHER = SS_FORMAT_DATE_D4;
constexpr uint16_t WORKS_TIMES = 5, WORKS_DATES = 6;

// Works alignment codes 0 to 5.
constexpr int16_t ALIGNMENTS[] = {LOT_WORKS_ALIGN_GENERAL, SS_ALIGN_LEFT,   SS_ALIGN_CENTER,
                                  SS_ALIGN_RIGHT,          SS_ALIGN_REPEAT, SS_ALIGN_CENTER};

// Works border codes 0 to 9 as the block's line styles.
constexpr uint8_t BORDERS[] = {0, 1, 5, 4, 3, 2, 6, 6, 5, 0};
constexpr uint8_t BORDER_OTHER = 1;

// The writer's codes: by FormatCode, the Works format and its sub-code
// (SUB_DECIMALS: the decimals).
constexpr uint16_t SUB_DECIMALS = 0xFFFF;
struct FormatPair {
  int16_t format;
  WwssWorksFormat works;
};
constexpr FormatPair WORKS_FORMATS[] = {
    {SS_FORMAT_FIXED, {0, SUB_DECIMALS}},
    {SS_FORMAT_PLUS_MINUS, {0, SUB_DECIMALS}},
    {SS_FORMAT_SCIENTIFIC, {1, SUB_DECIMALS}},
    {SS_FORMAT_CURRENCY, {2, SUB_DECIMALS}},
    {SS_FORMAT_PERCENT, {3, SUB_DECIMALS}},
    {SS_FORMAT_COMMA, {4, SUB_DECIMALS}},
    {SS_FORMAT_DATE_D1, {6, 1}},
    {SS_FORMAT_DATE_D2, {6, 5}},
    {SS_FORMAT_DATE_D3, {6, 3}},
    {SS_FORMAT_TEXT, {5, 6}},
    {SS_FORMAT_TIME_D6, {5, 3}},
    {SS_FORMAT_TIME_D7, {5, 2}},
    {SS_FORMAT_DATE_D4, {6, 0}},
    {SS_FORMAT_DATE_D5, {6, 4}},
    {SS_FORMAT_TIME_D8, {5, 5}},
    {SS_FORMAT_TIME_D9, {5, 4}},
};
constexpr WwssWorksFormat WORKS_FORMAT_OTHER = {5, 0};

// The block's line styles 0 to 7 as Works border codes.
constexpr uint8_t WORKS_BORDERS[] = {0, 1, 5, 4, 3, 2, 7, 6};

}  // namespace

int16_t wwssFormatCode(uint16_t styleA) {
  uint16_t code = styleA & FORMAT_CODE_MASK;
  uint16_t sub = (styleA >> SUB_CODE_SHIFT) & SUB_CODE_MASK;
  if (code == WORKS_TIMES) return sub < std::size(TIMES) ? TIMES[sub] : TIME_OTHER;
  if (code == WORKS_DATES) return sub < std::size(DATES) ? DATES[sub] : DATE_OTHER;
  return code < std::size(FORMATS) ? FORMATS[code] : static_cast<int16_t>(SS_FORMAT_NONE);
}

int16_t wwssAlignmentFromWorks(int code) {
  return code >= 0 && code < static_cast<int>(std::size(ALIGNMENTS)) ? ALIGNMENTS[code] : LOT_WORKS_ALIGN_GENERAL;
}

uint8_t wwssBorderFromWorks(int code) {
  return code >= 0 && code < static_cast<int>(std::size(BORDERS)) ? BORDERS[code] : BORDER_OTHER;
}

WwssWorksFormat wwssWorksFormat(const CellBlock* block) {
  for (const FormatPair& p : WORKS_FORMATS) {
    if (p.format != block->format) continue;
    WwssWorksFormat f = p.works;
    if (f.subCode == SUB_DECIMALS) f.subCode = static_cast<uint16_t>(block->decimals & SUB_CODE_MASK);
    return f;
  }
  return WORKS_FORMAT_OTHER;
}

uint8_t wwssAlignmentToWorks(int16_t alignment) {
  switch (alignment) {
    case SS_ALIGN_LEFT: return 1;
    case SS_ALIGN_RIGHT: return 3;
    case SS_ALIGN_CENTER: return 2;
    case SS_ALIGN_REPEAT: return 4;
    default: return 0;
  }
}

uint8_t wwssBorderToWorks(uint8_t style) { return style < std::size(WORKS_BORDERS) ? WORKS_BORDERS[style] : 0; }
