// Text records: characters, the escape codes among them, and the character
// and paragraph properties that go out when a paragraph opens.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/works/worksmac/worksmac.h"

namespace {

WksmState& st() { return wksm; }

struct StyleFlag {
  uint8_t flag;
  uint32_t attribute;
};
// Bit 0x80 has no row, so wksmAttributes ignores it; flags 0x05 give bold and underline.
constexpr StyleFlag STYLE_FLAGS[] = {
    {0x40, ATTR_SUBSCRIPT}, {0x20, ATTR_SUPERSCRIPT}, {0x10, ATTR_SHADOW}, {0x08, ATTR_OUTLINE},
    {0x04, ATTR_UNDERLINE}, {0x02, ATTR_ITALIC},      {0x01, ATTR_BOLD},
};

// Works 2.0's nine colour numbers as palette entries.
constexpr int COLORS_2[] = {0, 255, 0, 190, 215, 165, 5, 160, 30};
constexpr uint32_t BLACK = 0;

struct QuickDrawColor {
  int number;
  uint32_t rgb;
};
constexpr QuickDrawColor QUICKDRAW_COLORS[] = {
    {30, 0xFFFFFF}, {69, 0xFFFF00}, {137, 0xFF00FF}, {205, 0xFF0000}, {273, 0x00FFFF}, {341, 0x00FF00}, {409, 0x0000FF},
};

constexpr uint32_t BACK_COLOR = 0xFFFFFF;
constexpr int16_t TIME_SHORT_FORMATS[] = {2, 3};
constexpr int16_t DATE_SHORT_FIRST = 6, DATE_SHORT_LAST = 9;
enum : int16_t { FIELD_OPTION_SHORT = 1, FIELD_OPTION_LONG = 2 };

void emitField(int16_t kind, int16_t option) {
  wksmOpenParagraph();
  FieldHeader header = {kind, option, 0};
  recEmitField(&header, nullptr);
}

}  // namespace

// The length byte is held to what the field can contain: 200 in a 33-byte field gives 32
// characters. The caller opens the paragraph first, as nothing here does. The brackets go out as
// they are; the name's characters pass through the Mac table.
void wksmEmitMergeName(const uint8_t* field, int fieldSize) {
  int length = std::min<int>(field[0], fieldSize - 1);
  recEmitChar('<');
  for (int i = 1; i <= length; ++i) wksmEmitChar(field[i]);
  recEmitChar('>');
}

namespace {

// The code's bytes, as many as the record still holds (the rest of an
// escape cut by the record's end reads as 0); what they used up.
int32_t escape(uint8_t code, int32_t left) {
  WksmState& s = st();
  // Sized for the longest escape, code 6 with 32 + 64 = 96 bytes. The zeros make a code 5 cut
  // before its name come out as an empty <>.
  uint8_t b[WKSM_MERGE_LONG_UNUSED + WKSM_MERGE_LONG_FIELD] = {};
  // Held to what the record has left, so a cut escape does not eat into the next record and the
  // caller's count stays at or above 0.
  int32_t n = std::min<int32_t>(wksmEscapeLength(code), left);
  wksmReadBytes(b, n);
  auto word = [&](int at) { return static_cast<int16_t>(b[at] << 8 | b[at + 1]); };
  switch (code) {
    case WKSM_CODE_FORMAT:
      s.chars.font = static_cast<int16_t>(word(0) + 1);
      // Points to twips: 12 becomes 240.
      s.chars.size = static_cast<int16_t>(b[2] * 20);
      s.chars.attributes = wksmAttributes(b[3]);
      s.chars.color = wksmCodeColor(b[4]);
      // With no paragraph open the new properties only wait in the state; wksmOpenParagraph sends
      // them.
      if (s.paraOpen) wksmEmitCharProps();
      break;
    case WKSM_CODE_MERGE:
    case WKSM_CODE_MERGE_LONG:
      wksmOpenParagraph();
      wksmEmitMergeName(b + wksmMergeFieldAt(code), wksmMergeFieldSize(code));
      break;
    case WKSM_CODE_TAB:
      wksmOpenParagraph();
      // Underline is off for the tab alone. The whole current set is turned on again after it, so
      // underline returns only if the text has it.
      recEmit(EMIT_ATTR_OFF, ATTR_UNDERLINE);
      recEmitChar('\t');
      recEmit(EMIT_ATTR_ON, static_cast<int32_t>(s.chars.attributes));
      break;
    case WKSM_CODE_NOTE:
      wksmOpenParagraph();
      wksmNote(word(0));
      break;
    case WKSM_CODE_TIME: {
      int16_t f = word(0);
      bool shortForm =
          std::find(std::begin(TIME_SHORT_FORMATS), std::end(TIME_SHORT_FORMATS), f) != std::end(TIME_SHORT_FORMATS);
      emitField(FIELD_TIME, shortForm ? FIELD_OPTION_SHORT : FIELD_OPTION_LONG);
      break;
    }
    case WKSM_CODE_DATE: {
      int16_t f = word(0);
      // Both ends count as short: 6 and 9 do, 5 and 10 give the long form.
      bool shortForm = f >= DATE_SHORT_FIRST && f <= DATE_SHORT_LAST;
      emitField(FIELD_DATE, shortForm ? FIELD_OPTION_SHORT : FIELD_OPTION_LONG);
      break;
    }
    case WKSM_CODE_PAGE:
      if (s.inHeaderFooter) emitField(FIELD_PAGE_NUMBER, 0);
      break;
    default: break;
  }
  return n;
}

}  // namespace

int wksmMergeFieldAt(uint8_t code) { return code == WKSM_CODE_MERGE ? WKSM_MERGE_FIELD : WKSM_MERGE_LONG_UNUSED; }

int wksmMergeFieldSize(uint8_t code) { return code == WKSM_CODE_MERGE ? WKSM_MERGE_FIELD : WKSM_MERGE_LONG_FIELD; }

int wksmEscapeLength(uint8_t code) {
  switch (code) {
    case WKSM_CODE_FORMAT: return 5;
    case WKSM_CODE_MERGE: return 2 * WKSM_MERGE_FIELD;
    case WKSM_CODE_MERGE_LONG: return WKSM_MERGE_LONG_UNUSED + WKSM_MERGE_LONG_FIELD;
    case WKSM_CODE_NOTE:
    case WKSM_CODE_TIME:
    case WKSM_CODE_DATE: return 2;
    default: return 0;
  }
}

uint32_t wksmAttributes(uint8_t styleFlags) {
  uint32_t bits = 0;
  for (const StyleFlag& f : STYLE_FLAGS)
    if (styleFlags & f.flag) bits |= f.attribute;
  return bits;
}

// Without the full palette the number is an index into COLORS_2: 1 gives palette entry 255, and 9
// or more gives black.
uint32_t wksmCodeColor(int number) {
  if (wksmDialect.fullPalette) return worksMacColor(number);
  if (number < 0 || number >= static_cast<int>(std::size(COLORS_2))) return BLACK;
  return worksMacColor(COLORS_2[number]);
}

uint32_t wksmQuickDrawColor(int number) {
  for (const QuickDrawColor& c : QUICKDRAW_COLORS)
    if (c.number == number) return c.rgb;
  return BLACK;
}

void wksmEmitCharProps() {
  const WksmChars& c = st().chars;
  CharProps props = {};
  props.font = c.font;
  props.size = c.size;
  props.attributes = c.attributes;
  props.color = static_cast<int32_t>(c.color);
  props.backColor = static_cast<int32_t>(BACK_COLOR);
  recEmitCharProps(&props);
}

void wksmEmitParaProps() {
  const WksmPara& p = st().para;
  // Earlier tab stops are cleared before the paragraph's own are added at the end, so that none
  // carry over.
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_ALIGN, p.align);
  recEmit(EMIT_FIRST_INDENT, p.first);
  recEmit(EMIT_LEFT_INDENT, p.left);
  recEmit(EMIT_RIGHT_INDENT, p.right);
  recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
  recEmit(EMIT_LINE_SPACING, p.spacing);
  for (int i = 0; i < p.tabCount; ++i) recEmitTab(p.tabs[i].position, p.tabs[i].kind, 0, 0);
}

// Does nothing when a paragraph is open, so emitters can call it without a test. A paragraph opens
// only at its first output and so takes the formats read up to then.
void wksmOpenParagraph() {
  WksmState& s = st();
  if (s.paraOpen) return;
  recEmit(EMIT_PARA_BEGIN);
  wksmEmitParaProps();
  wksmEmitCharProps();
  s.paraOpen = true;
}

void wksmEmitChar(uint8_t c) {
  if (c == WKSM_CODE_NOTHING) return;
  recEmitChar(st().macToAnsi[c]);
}

int16_t wksmTextRecord(bool endsParagraph) {
  WksmState& s = st();
  wksmNextByte();
  bool pageBreak = (wksmNextByte() & WKSM_PAGE_BREAK_BIT) != 0;
  wksmNextByte();
  // Taken as unsigned: a length of 0x8000 is 32768 bytes, not a negative count that would skip the
  // loop.
  int32_t left = static_cast<uint16_t>(wksmReadWordBE());
  if (s.paraOpen) wksmEmitCharProps();
  if (pageBreak) {
    wksmOpenParagraph();
    recEmit(EMIT_PAGE_BREAK);
    ++s.pageBreaks;
  }
  // Plain characters go out in runs, codes between them.
  uint8_t run[256];
  int count = 0;
  auto flush = [&] {
    if (count == 0) return;
    wksmOpenParagraph();
    recEmitText(run, count, s.macToAnsi);
    count = 0;
  };
  while (left > 0) {
    int16_t c = wksmNextByte();
    --left;
    // A negative value is no byte. It still uses up one of the record's count, and at the end of
    // the input the loop stops instead of counting down the rest.
    if (c < 0) {
      if (wksmAtEnd()) break;
      continue;
    }
    if (c >= WKSM_CODE_FIRST_CHAR) {
      if (c == WKSM_CODE_NOTHING) continue;
      run[count++] = static_cast<uint8_t>(c);
      if (count == static_cast<int>(sizeof run)) flush();
      continue;
    }
    // Text before the code must go out first, or it would follow the tab or field and take the new
    // character properties.
    flush();
    left -= escape(static_cast<uint8_t>(c), left);
  }
  flush();
  if (endsParagraph) {
    // Opened even when the record had no characters, so an empty paragraph still comes out.
    wksmOpenParagraph();
    recEmitChar('\r');
    recEmit(EMIT_PARA_END);
    s.paraOpen = false;
    return 1;
  }
  // A page break closes the paragraph even where the record does not end it, without a carriage
  // return; text in the next record then opens a new one.
  if (pageBreak) {
    recEmit(EMIT_PARA_END);
    s.paraOpen = false;
  }
  return 0;
}
