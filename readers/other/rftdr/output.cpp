// Output: paragraphs begun lazily, the attribute word, character
// translation and the one place text goes to the record stream.
#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

constexpr int16_t PARAGRAPH_MARK = 13;
constexpr int16_t NO_CHARACTER = '_';

// What a format change puts back: strike-through is not among them.
constexpr int16_t REEMITTED[] = {ATTR_BOLD, ATTR_UNDERLINE, ATTR_SUPERSCRIPT, ATTR_SUBSCRIPT, ATTR_WORD_UNDERLINE};

void attrOn(int16_t bits) {
  recEmit(EMIT_ATTR_ON, bits);
  rftd.attributes = static_cast<int16_t>(rftd.attributes | bits);
}

void attrOff(int16_t bits) {
  recEmit(EMIT_ATTR_OFF, bits);
  rftd.attributes = static_cast<int16_t>(rftd.attributes & ~bits);
}

// Superscript and subscript step towards each other: one ends the other.
void stepScript(int16_t bits, int16_t opposite) {
  if (rftd.attributes & opposite)
    attrOff(opposite);
  else
    attrOn(bits);
}

}  // namespace

void rftdBeginParagraph() {
  if (rftd.paraOpen != 0) return;
  recEmit(EMIT_PARA_BEGIN);
  rftd.paraOpen = 1;
  rftdEmitParaProps();
  rftdEmitCharProps();
}

void rftdBeginBareParagraph() {
  if (rftd.paraOpen != 0) return;
  recEmit(EMIT_PARA_BEGIN);
  rftd.paraOpen = 1;
}

void rftdEndParagraph() {
  if (rftd.paraOpen == 0) return;
  rftdPutChar(PARAGRAPH_MARK);
  recEmit(EMIT_PARA_END);
  rftd.paraOpen = 0;
}

void rftdAttr(int16_t bits, int16_t op) {
  switch (op) {
    case RFTD_ATTR_CLEAR: attrOff(bits); break;
    case RFTD_ATTR_SET: attrOn(bits); break;
    case RFTD_ATTR_STEP:
      if (bits == ATTR_SUPERSCRIPT)
        stepScript(ATTR_SUPERSCRIPT, ATTR_SUBSCRIPT);
      else if (bits == ATTR_SUBSCRIPT)
        stepScript(ATTR_SUBSCRIPT, ATTR_SUPERSCRIPT);
      else if (rftd.attributes & bits)
        attrOff(bits);
      else
        attrOn(bits);
      break;
    case RFTD_ATTR_REEMIT:
      for (int16_t b : REEMITTED)
        if (rftd.attributes & b) recEmit(EMIT_ATTR_ON, b);
      break;
    default: break;
  }
}

int16_t rftdTranslateChar(uint8_t c, int16_t table) {
  if (table == 0) return NO_CHARACTER;
  return static_cast<int16_t>(chrTranslate(int32_t{c}, table));
}

void rftdPutChar(int16_t character) { recEmitChar(character); }

void rftdPutText(const uint8_t* bytes, int32_t count, const uint8_t* table) { recEmitText(bytes, count, table); }
