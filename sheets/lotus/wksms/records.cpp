// The writer's cell records: text, display text and value, and the five
// trailing bytes (colour, note and the format bytes of each version).
#include <cmath>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/sheet/colors.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/protocol.h"
#include "sheets/lotus/wksms/writer.h"

// The first two bytes mark a special value and the fifth tells which: 0 here reads back as the
// error value, 0x40 in WMSS_NA_BYTES as not available.
const uint8_t WMSS_ERROR_BYTES[WMSS_VALUE_SIZE] = {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
const uint8_t WMSS_NA_BYTES[WMSS_VALUE_SIZE] = {0x7F, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0, 0, 0};

namespace {

constexpr int STRING_RESULT_MESSAGE = -11;
constexpr int16_t FIXED_DECIMALS_GENERAL = 15;
constexpr size_t GENERAL_FIXED_MAX = 8;
// 255 - 10 - 5 = 240 characters, what the length byte leaves beside the value and the trailer.
constexpr size_t NUMBER_TEXT_MOST = 255 - WMSS_VALUE_SIZE - WMSS_TRAILER_BYTES;
constexpr uint8_t NOTE_NONE = 0;
constexpr uint8_t COLOR_OTHER = 255;
constexpr uint32_t WHITE = 0x00FFFFFF;

bool isDateCode(int16_t f) {
  return (f >= SS_FORMAT_DATE_D1 && f <= SS_FORMAT_DATE_D3) || (f >= SS_FORMAT_TIME_D6 && f <= SS_FORMAT_TIME_D9);
}

// Trailing zeros of the fraction and a dot left alone go; an exponent stays.
std::string trimmed(std::string text) {
  // The exponent is set aside first so that its own zeros survive: 1.500e+10 becomes 1.5E+10.
  // Without a dot nothing is cut, so 100 stays 100.
  std::string exponent;
  size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    exponent = "E" + text.substr(e + 1);
    text = text.substr(0, e);
  }
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text + exponent;
}

std::string pascalText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string fixedText(double value, int16_t decimals) {
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  MacNumberFormat format{1, decimals};
  uint8_t out[256];
  return pascalText(macDecimalToFixedText(&format, &number, out));
}

std::string sciText(double value) {
  uint8_t out[256];
  return pascalText(macDoubleToSciText(value, out));
}

// The same convention as the reader's valueOf: positive infinity, and here NaN too, is the error
// value, negative infinity not available.
bool isError(double v) { return std::isnan(v) || (std::isinf(v) && v > 0); }
bool isNotAvailable(double v) { return std::isinf(v) && v < 0; }

// The ten value bytes of a number, the special values included.
std::string valueBytes(double value) {
  // Special values leave before the conversion, which goes from the double through a decimal
  // number to the 80-bit format and its ten big-endian bytes.
  if (isError(value)) return std::string(reinterpret_cast<const char*>(WMSS_ERROR_BYTES), WMSS_VALUE_SIZE);
  if (isNotAvailable(value)) return std::string(reinterpret_cast<const char*>(WMSS_NA_BYTES), WMSS_VALUE_SIZE);
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  Extended80 e;
  macDecimalToLongDouble(&number, &e);
  uint8_t bytes[WMSS_VALUE_SIZE];
  macPutExtendedBE(e, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), WMSS_VALUE_SIZE);
}

// The display text and the value bytes of a number cell.
std::string numberData(double value, const std::string& text) {
  if (isError(value)) return "*Error*" + valueBytes(value);
  if (isNotAvailable(value)) return "N/A" + valueBytes(value);
  return text + valueBytes(value);
}

// Any border other than 0 becomes one bit, so the kind of line is lost; setBorders reads the same
// bits.
uint8_t bordersOf(const CellBlock* b) {
  return static_cast<uint8_t>((b->borderLeft ? 1 : 0) | (b->borderRight ? 2 : 0) | (b->borderTop ? 4 : 0) |
                              (b->borderBottom ? 8 : 0));
}

void works2Bytes(const CellBlock* b, bool isFormula, bool isNumber, uint8_t* out) {
  int16_t f = b->format;
  uint8_t b0 = 0x80 | bordersOf(b);
  if (f >= 1 && f <= 3)
    b0 |= 0x20;
  else if (f == 4 || f == 5)
    b0 |= 0x02;
  else if ((f >= 18 && f <= 20) || f == 25 || f == 26)
    b0 |= 0x40;
  else
    b0 |= 0x80;
  uint8_t b1 = static_cast<uint8_t>((b->decimals & WMSS_DECIMALS) | (isNumber ? 0x40 : 0) | (isFormula ? 0x80 : 0));
  // Formats 1 and 5 both leave the low three bits of b2 at 0, so the 0x10 here is what sets 5
  // apart from 1.
  if (f == 3 || f == 5)
    b1 |= 0x10;
  else if (!(f >= 1 && f <= 5) && !isDateCode(f))
    b1 |= 0x02;
  uint8_t b2 = static_cast<uint8_t>((b->style & SS_STYLE_BOLD ? 0x10 : 0) | (b->style & SS_STYLE_UNDERLINE ? 0x08 : 0));
  // Bits 5 and 6 take 0 for left, 1 for centre, 2 for right and 3 for anything else, as
  // alignmentOf expects.
  switch (b->alignment) {
    case SS_ALIGN_LEFT: break;
    case SS_ALIGN_CENTER: b2 |= 0x20; break;
    case SS_ALIGN_RIGHT: b2 |= 0x40; break;
    default: b2 |= 0x60; break;
  }
  switch (f) {
    case 1:
    case 5: break;
    case 2: b2 |= 4; break;
    case 3: b2 |= 1; break;
    case 4:
      b2 |= 2;
      break;
      // clang-format off
    case 18: case 19: case 20: case 25: case 26: b2 |= 5; break;
    // 0x60 sets both alignment bits, so these formats go out with alignment 3 whatever the switch
    // above chose.
    case 23: case 24: case 27: case 28: b2 |= 7 | 0x60; break;
      // clang-format on
    default: b2 |= 3; break;
  }
  out[0] = b0, out[1] = b1, out[2] = b2;
}

void works3Bytes(const CellBlock* b, bool isFormula, bool isNumber, uint8_t* out) {
  int16_t f = b->format;
  uint8_t b0 = bordersOf(b);
  // Two formats can share a nibble: 1 and 24 both give 1, and WMSS_DATE_FLAG in b1 tells
  // decodeWorks3 which table applies. Format 3 with a left and a bottom border gives 0x20 | 1 | 8
  // = 0x29.
  switch (f) {
    case 1:
    case 24: b0 |= 0x10; break;
    case 2:
    case 18: b0 |= 0x50; break;
    case 3:
    case 27: b0 |= 0x20; break;
    case 4:
    case 19: b0 |= 0x60; break;
    case 5:
    case 28: b0 |= 0x30; break;
    case 20: b0 |= 0x70; break;
    case 25:
    case 26: b0 |= 0x40; break;
    default: break;
  }
  uint8_t b1 = static_cast<uint8_t>((b->decimals & WMSS_DECIMALS) | (isNumber ? 0x40 : 0) | (isFormula ? 0x80 : 0));
  if (isDateCode(f)) b1 |= WMSS_DATE_FLAG;
  constexpr struct {
    int16_t style;
    uint8_t bit;
  } STYLES[] = {{SS_STYLE_BOLD, 0x20},
                {SS_STYLE_ITALIC, 0x08},
                {SS_STYLE_UNDERLINE, 0x10},
                {SS_STYLE_OUTLINE, 0x04},
                {SS_STYLE_SHADOW, 0x02}};
  uint8_t b2 = 0;
  // These bits must agree with the STYLES table in decodeWorks3.
  for (const auto& s : STYLES)
    if (b->style & s.style) b2 |= s.bit;
  switch (b->alignment) {
    case SS_ALIGN_LEFT: break;
    case SS_ALIGN_RIGHT: b2 |= 0x80; break;
    case SS_ALIGN_CENTER: b2 |= 0x40; break;
    default: b2 |= 0xC0; break;
  }
  out[0] = b0, out[1] = b1, out[2] = b2;
}

}  // namespace

std::string wmssValueText(double value, int16_t format, int16_t decimals) {
  switch (format) {
    case SS_FORMAT_FIXED:
    case SS_FORMAT_CURRENCY:
    case SS_FORMAT_PERCENT:
    case SS_FORMAT_COMMA: {
      // The record's length byte counts the text with the value and the
      // trailer: a fixed text too long for it is shown with an exponent.
      std::string fixed = trimmed(fixedText(value, decimals));
      return fixed.size() <= NUMBER_TEXT_MOST ? fixed : trimmed(sciText(value));
    }
    case SS_FORMAT_SCIENTIFIC: return trimmed(sciText(value));
    default: {
      // The shorter text wins once the fixed one exceeds 8 characters: 13 characters against 5
      // with an exponent takes the exponent, 8 against 5 stays fixed.
      std::string fixed = trimmed(fixedText(value, FIXED_DECIMALS_GENERAL)), sci = trimmed(sciText(value));
      return fixed.size() > GENERAL_FIXED_MAX && sci.size() < fixed.size() ? sci : fixed;
    }
  }
}

void wmssFormatBytes(int16_t version, const CellBlock* block, bool isFormula, bool isNumber, uint8_t* out3) {
  if (version == WMSS_VERSION_3)
    works3Bytes(block, isFormula, isNumber, out3);
  else
    works2Bytes(block, isFormula, isNumber, out3);
}

// In version 3 this adds the block's note to the writer, so it must run once for each cell
// written, and c->writer must be set.
std::string wmssTrailer(WmssContext* c, CellBlock* block, bool isFormula, bool isNumber) {
  uint8_t color = 0, note = NOTE_NONE;
  if (c->version == WMSS_VERSION_3) {
    WmssWriter& w = *c->writer;
    int nearest = ssNearestColor(block->color, w.palette.data());
    color = static_cast<uint8_t>(nearest);
    // Entry 0 is accepted for a block colour of 0 or white; another colour that merely falls
    // nearest to it is written as 255.
    if (nearest == 0 && block->color != 0 && block->color != WHITE) color = COLOR_OTHER;
    // A note's number is its one-based place in w.notes and must fit a byte, with 0 meaning none;
    // once 255 are held, further notes are dropped.
    if (block->note[0] > 0 && w.notes.size() < 255) {
      w.notes.push_back(pascalText(block->note));
      note = static_cast<uint8_t>(w.notes.size());
    }
  }
  uint8_t f[3];
  wmssFormatBytes(c->version, block, isFormula, isNumber, f);
  return std::string{char(color), char(note), char(f[0]), char(f[1]), char(f[2])};
}

// Builds a whole record: length byte, data, trailer. A kind without a case here gives an empty
// string.
std::string wmssCellRecord(WmssContext* c, CellBlock* block) {
  std::string data;
  bool isFormula = false, isNumber = false;
  switch (block->kind) {
    case CELL_FORMULA_TEXT: wmssWarning(block, false, STRING_RESULT_MESSAGE, ""); [[fallthrough]];
    case CELL_BLANK:
    case CELL_LABEL: {
      for (int i = 0; i < block->text[0]; ++i) data += static_cast<char>(ssCharsetMap(block->text[1 + i], c->charset));
      data += '\0';
      // The cut can take the closing zero with it; the reader copes, as it strips whatever zeros
      // it finds at the end.
      if (data.size() > size_t(wmssSettings.labelMax)) data.resize(size_t(wmssSettings.labelMax));
      break;
    }
    case CELL_NUMBER: {
      isNumber = true;
      double v = block->value;
      // Undoes the reader's shift before the text is made, so that display text and value bytes
      // agree.
      if (ssIsDateFormat(block)) v -= WMSS_DATE_SHIFT;
      data = numberData(v, wmssValueText(v, block->format, block->decimals));
      break;
    }
    case CELL_INTEGER: {
      isNumber = true;
      double v = block->integer;
      std::string text = std::to_string(block->integer);
      if (ssIsDateFormat(block)) v -= WMSS_DATE_SHIFT;
      data = numberData(v, text);
      break;
    }
    case CELL_FORMULA: {
      isFormula = true;
      bool failed = false;
      data = wmssFormulaOut(c, block, &failed);
      // Zeros hold the place of the chain bytes, so the value stays last, where the reader takes
      // it from. A formula that failed carries the error value there.
      data += std::string(WMSS_CHAIN_BYTES, '\0');
      if (failed)
        data += std::string(reinterpret_cast<const char*>(WMSS_ERROR_BYTES), WMSS_VALUE_SIZE);
      else
        data += valueBytes(block->value);
      break;
    }
    default: return {};
  }
  std::string trailer = wmssTrailer(c, block, isFormula, isNumber);
  // The length counts data and trailer, not itself: the label Hi gives 2 + 1 + 5 = 8 and a record
  // of 9 bytes. The data must stay within 250 bytes to fit the count.
  return std::string(1, char(data.size() + WMSS_TRAILER_BYTES)) + data + trailer;
}
