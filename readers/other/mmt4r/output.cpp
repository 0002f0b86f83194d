// Attributes and escapes, and the one place a character goes to the record
// stream with the attributes and the size in force.
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "readers/other/mmt4r/mmt4r.h"

namespace {

// The escape's selector byte, by its high nibble.
enum : int16_t {
  ESCAPE_UNDERLINE = 0x00,
  ESCAPE_UNDERLINE_TOO = 0x80,
  ESCAPE_SKIP_ONE = 0x10,
  ESCAPE_SKIP = 0x20,
};
constexpr int16_t ESCAPE_UNDERLINE_OFF = 3;  // the low bits that end underlining
constexpr int16_t ESCAPE_SKIP_TO_ESCAPE = 0x23;

struct SizeCode {
  char code;
  int16_t twips;
};

// The sizes a font-size code selects; any other byte is 12 points.
constexpr SizeCode SIZES[] = {{'1', 480}, {'2', 360}, {'3', 280}, {'4', 240}, {'5', 200},
                              {'6', 180}, {'7', 180}, {'8', 180}, {'9', 180}};
constexpr int16_t SIZE_OTHERWISE = 240;

constexpr int16_t IGNORED_CODES[] = {27, 95, 127, 195, 213, 235, 239, 247};

int16_t sizeOf(int16_t code) {
  for (const SizeCode& s : SIZES)
    if (s.code == code) return s.twips;
  return SIZE_OTHERWISE;
}

// Bytes up to and including the next escape, and one more; a page change
// or the end of the text stops it first.
void skipToEscape() {
  for (;;) {
    int16_t c = mmt4NextByte();
    if (c < 0) return;
    if (mmt4.newPage) {
      mmt4PushBack(c);
      return;
    }
    if (c == MM_ESCAPE) {
      mmt4NextByte();
      return;
    }
  }
}

void escape() {
  int16_t b = mmt4NextByte();
  if (b < 0) return;
  switch (b & 0xF0) {
    case ESCAPE_UNDERLINE:
    case ESCAPE_UNDERLINE_TOO: mmt4.attributes.underline = (b & 3) != ESCAPE_UNDERLINE_OFF; break;
    case ESCAPE_SKIP_ONE: mmt4NextByte(); break;
    case ESCAPE_SKIP:
      if ((b & ESCAPE_SKIP_TO_ESCAPE) == ESCAPE_SKIP_TO_ESCAPE)
        skipToEscape();
      else
        mmt4NextByte();
      break;
    default: break;
  }
}

}  // namespace

bool mmt4IsAttributeCode(int16_t code) {
  switch (code) {
    case MM_DOUBLE_UNDERLINE:
    case MM_SCRIPT_UP:
    case MM_SCRIPT_DOWN:
    case MM_FONT_SIZE:
    case MM_BOLD:
    case MM_STRIKE:
    case MM_SHADOW:
    case MM_ESCAPE: return true;
    default:
      for (int16_t c : IGNORED_CODES)
        if (c == code) return true;
      return false;
  }
}

void mmt4AttributeCode(int16_t code) {
  Mmt4Attributes& a = mmt4.attributes;
  switch (code) {
    case MM_DOUBLE_UNDERLINE: a.doubleUnderline = !a.doubleUnderline; break;
    case MM_BOLD: a.bold = !a.bold; break;
    case MM_STRIKE: a.strike = !a.strike; break;
    case MM_SHADOW: a.shadow = !a.shadow; break;
    case MM_SCRIPT_UP:
      if (a.subscript)
        a.subscript = false;
      else
        a.superscript = true;
      break;
    case MM_SCRIPT_DOWN:
      if (a.superscript)
        a.superscript = false;
      else
        a.subscript = true;
      break;
    case MM_FONT_SIZE: mmt4.fontSize = sizeOf(mmt4NextByte()); break;
    case MM_ESCAPE: escape(); break;
    default: break;  // codes of no meaning here
  }
}

namespace {

bool sameAttributes(const Mmt4Attributes& a, const Mmt4Attributes& b) {
  return a.bold == b.bold && a.underline == b.underline && a.subscript == b.subscript &&
         a.superscript == b.superscript && a.shadow == b.shadow && a.strike == b.strike &&
         a.doubleUnderline == b.doubleUnderline;
}

}  // namespace

namespace {

void charProps() {
  Mmt4State& s = mmt4;
  const Mmt4Attributes& a = s.attributes;
  // Every character carries the attributes and the size in force. The
  // stream is given them again only when they differ from what it holds
  // already: it records each change a paragraph makes, and a paragraph of a
  // few thousand characters would otherwise fill that record.
  if (!s.charPropsKnown || !sameAttributes(a, s.charAttributes) || s.fontSize != s.charSize) {
    recEmit(EMIT_ATTR_OFF, -1);
    struct Bit {
      bool on;
      int32_t attribute;
    };
    for (const Bit& b : {Bit{a.bold, ATTR_BOLD}, Bit{a.underline, ATTR_UNDERLINE}, Bit{a.subscript, ATTR_SUBSCRIPT},
                         Bit{a.superscript, ATTR_SUPERSCRIPT}, Bit{a.shadow, ATTR_SHADOW},
                         Bit{a.strike, ATTR_STRIKETHROUGH}, Bit{a.doubleUnderline, ATTR_DOUBLE_UNDERLINE}})
      if (b.on) recEmit(EMIT_ATTR_ON, b.attribute);
    recEmit(EMIT_SIZE, s.fontSize);
    s.charPropsKnown = true;
    s.charAttributes = a;
    s.charSize = s.fontSize;
  }
}

}  // namespace

void mmt4EmitChar(int16_t character) {
  charProps();
  recEmitChar(character);
}

void mmt4EmitText(const uint8_t* bytes, int32_t count, const uint8_t* table) {
  charProps();
  recEmitText(bytes, count, table);
}

void mmt4EmitBoundary(int16_t code, int16_t kind) {
  if (code == EMIT_GROUP_BEGIN || code == EMIT_GROUP_END)
    recEmit(code, kind);
  else
    recEmit(code);
  mmt4.charPropsKnown = false;
}
