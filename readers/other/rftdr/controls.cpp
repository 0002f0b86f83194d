// Control sequences: 0x2B, a class byte, a length byte (counting itself,
// the function byte and the parameters), a function byte and the
// parameters, big-endian.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

// The most parameters a length byte allows; the buffer past them reads 0.
constexpr int32_t MAX_PARAMS = 255;
constexpr int32_t CONTROL_OWN_BYTES = 2;  // the length and function bytes

// A 0xD405 carries bytes 5 to 29 of a paragraph-parameter sub-record.
constexpr int32_t PARA_PARAMS_AT = 5;
constexpr int32_t PARA_PARAMS_COUNT = 25;

constexpr int32_t OVERSTRIKE_CHAR_AT = 5;
constexpr uint8_t OVERSTRIKE_WITH_HYPHEN = 0x60;  // struck through with "-": no bold

int16_t alignmentOf(uint8_t code) {
  switch (code) {
    case 0: return RFT_ALIGN_LEFT;
    case 1: return RFT_ALIGN_CENTRE;
    case 2: return RFT_ALIGN_RIGHT;
    default: return 0;
  }
}

void codePage(const uint8_t* p) {
  if (be16(p) == RFT_CODE_PAGE_340)
    rftd.charTable = CHRSET_EBCDIC_340_TO_ANSI;
  else if (be16(p + 2) == RFT_CHARSET_259)
    rftd.charTable = 0;
  else
    rftd.charTable = CHRSET_EBCDIC_TO_ANSI;
}

void font(const uint8_t* p, int32_t n) {
  RftFormat& f = rftd.current;
  if (n >= 2) f.fontId = static_cast<int16_t>(be16(p));
  if (n >= 4) f.charWidth = static_cast<int16_t>(be16(p + 2));
  recEmit(EMIT_FONT, f.fontId);
  recEmit(EMIT_SIZE, f.charWidth * 5 / 3);
}

void formatReset() {
  RftFormat& f = rftd.current;
  const RftFormat& unit = rftd.units[rftd.unitInForce];
  f.leftMargin = unit.leftMargin;
  f.rightMargin = unit.rightMargin;
  f.lineHeight = unit.lineHeight;
  f.lineSpacing = unit.lineSpacing;
  f.alignment = unit.alignment;
  f.fontId = unit.fontId;
  f.charWidth = unit.charWidth;
  f.newLine = unit.newLine;
  f.tabCount = unit.tabCount;
  std::copy(unit.tabs, unit.tabs + RFTD_MAX_TABS, f.tabs);
  rftdEndParagraph();
}

void paragraph(const uint8_t* p, int32_t n) {
  rftdEndParagraph();
  uint8_t sub[PARA_PARAMS_AT + PARA_PARAMS_COUNT] = {};
  int32_t count = std::min(n, PARA_PARAMS_COUNT);
  std::memcpy(sub + PARA_PARAMS_AT, p, static_cast<size_t>(count));
  rftdParseParagraphParams(&rftd.current, sub, PARA_PARAMS_AT + count);
  rftdEmitFormat();
}

void overstrikeOn(const uint8_t* p) {
  rftdAttr(ATTR_STRIKETHROUGH, RFTD_ATTR_SET);
  if (p[OVERSTRIKE_CHAR_AT] != OVERSTRIKE_WITH_HYPHEN) {
    rftdAttr(ATTR_BOLD, RFTD_ATTR_SET);
    rftd.overstrikeBold = true;
  }
}

void overstrikeOff() {
  rftdAttr(ATTR_STRIKETHROUGH, RFTD_ATTR_CLEAR);
  if (rftd.overstrikeBold && !rftd.explicitBold) rftdAttr(ATTR_BOLD, RFTD_ATTR_CLEAR);
  rftd.overstrikeBold = false;
}

}  // namespace

uint16_t rftdReadControl(int32_t* paramCount) {
  uint8_t cls = rftdTextByte();
  uint8_t length = rftdTextByte();
  uint8_t function = rftdTextByte();
  int32_t n = std::max<int32_t>(int32_t{length} - CONTROL_OWN_BYTES, 0);
  // The payload buffer is never smaller than its first size.
  static_assert(RFTD_PAYLOAD_START > MAX_PARAMS);
  for (int32_t i = 0; i < n; ++i) rftd.payload[i] = rftdTextByte();
  std::memset(rftd.payload + n, 0, static_cast<size_t>(MAX_PARAMS + 1 - n));
  *paramCount = n;
  return static_cast<uint16_t>(cls << 8 | function);
}

int16_t rftdControl() {
  int32_t n = 0;
  uint16_t code = rftdReadControl(&n);
  const uint8_t* p = rftd.payload;
  // Bold, underline and strike-through go through the attribute word, so
  // that a format change inside them puts them back.
  switch (code) {
    case RFT_CS_CODE_PAGE: codePage(p); break;
    case RFT_CS_FONT: font(p, n); break;
    case RFT_CS_BOLD_ON:
      rftdAttr(ATTR_BOLD, RFTD_ATTR_SET);
      rftd.explicitBold = true;
      break;
    case RFT_CS_BOLD_OFF:
      rftd.explicitBold = false;
      if (!rftd.overstrikeBold) rftdAttr(ATTR_BOLD, RFTD_ATTR_CLEAR);
      break;
    case RFT_CS_TABS:
      rftdEndParagraph();
      rftdParseTabs(&rftd.current, p, n);
      rftdEmitFormat();
      break;
    case RFT_CS_FORMAT_RESET: formatReset(); break;
    case RFT_CS_PARAGRAPH: paragraph(p, n); break;
    case RFT_CS_UNDERLINE_ON: rftdAttr(ATTR_UNDERLINE, RFTD_ATTR_SET); break;
    case RFT_CS_UNDERLINE_OFF: rftdAttr(ATTR_UNDERLINE, RFTD_ATTR_CLEAR); break;
    case RFT_CS_ALIGNMENT:
      if (n >= 1) {
        rftd.current.alignment = alignmentOf(p[0]);
        recEmit(EMIT_ALIGN, rftd.current.alignment);
      }
      break;
    case RFT_CS_OVERSTRIKE_ON: overstrikeOn(p); break;
    case RFT_CS_OVERSTRIKE_OFF: overstrikeOff(); break;
    case RFT_CS_NOTE_REFERENCE: return rftdNote(p, n);
    default: break;  // consumed with its parameters
  }
  return 0;
}
