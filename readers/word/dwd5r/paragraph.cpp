// One paragraph of text: the bytes up to a paragraph mark, with the runs,
// sections, running heads and footnotes they enter, and the special
// characters turned into records.
#include "framework/reader/emit.h"
#include "readers/word/dwd5r/dwd5r.h"

namespace {

enum : int16_t { FIELD_PAGE_NUMBER = 1, FIELD_DATE = 4, FIELD_TIME = 5 };
constexpr int16_t FIRST_PRINTABLE = 32;
constexpr int16_t LAST_ASCII = 126;
constexpr int16_t CR = 13;

void field(int16_t kind) {
  FieldHeader h = {kind, 0, 0};
  recEmitField(&h, nullptr);
}

// The reference mark's own characters after a footnote: its number and the
// automatic-reference bytes.
bool referenceByte(int16_t c) { return c == DWD5_CH_NOTE_A || c == DWD5_CH_NOTE_B || (c >= '0' && c <= '9'); }

void character(int16_t c) {
  switch (c) {
    case DWD5_CH_PAGE_NUMBER: field(FIELD_PAGE_NUMBER); return;
    case DWD5_CH_DATE: field(FIELD_DATE); return;
    case DWD5_CH_TIME: field(FIELD_TIME); return;
    case DWD5_CH_NOTE_A:
    case DWD5_CH_NOTE_B: dwd5Footnote(); return;
    case DWD5_CH_TAB: recEmitChar(DWD5_CH_TAB); return;
    case DWD5_CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); return;
    case DWD5_CH_DIVISION: dwd5DivisionMark(); return;
    case DWD5_CH_COLUMN_BREAK: recEmit(EMIT_COLUMN_BREAK); return;
    default: break;
  }
  if (c >= FIRST_PRINTABLE && c <= LAST_ASCII)
    recEmitChar(c);
  else if (c > LAST_ASCII)
    recEmitChar(dwd5.charTable[c & 0xFF]);
}

}  // namespace

int16_t dwd5Paragraph() {
  Dwd5Reading& r = dwd5.r;
  bool begun = false;
  bool charsChanged = false;
  int16_t emitted = 0;
  for (;;) {
    if (dwd5AtEnd()) break;
    int16_t c = dwd5NextByte();
    if (!r.insideNote && r.fc > r.notes.nextReference) {
      if (dwd5Footnote()) {
        do c = dwd5NextByte();
        while (referenceByte(c) && !dwd5AtEnd());
        if (!referenceByte(c)) dwd5PushBack(c);
        continue;
      }
      // A reference the text passed by is given up, and the byte read as
      // text: a table out of step with the text loses no text.
      dwd5SkipReference();
    }
    // A byte given back is read again at once, under the new section or
    // after the running head, and is given back only once.
    if (r.fc >= r.sectionEnd && !r.insideHead) {
      dwd5PushBack(c);
      while (r.fc + 1 >= r.sectionEnd) dwd5NextSection();
      continue;
    }
    bool restart = false;
    while (r.fc > r.pap.runEnd) {
      dwd5NextPap();
      if (r.headFlags != 0 && !r.insideHead) {
        dwd5PushBack(c);
        dwd5RunningHead();
        restart = true;
        break;
      }
    }
    if (restart) continue;
    while (r.fc > r.chp.runEnd) {
      if (r.charStyle != 0) {
        recEmit(EMIT_CHAR_STYLE_OFF, r.charStyle);
        r.charStyle = 0;
      }
      dwd5NextChp();
      charsChanged = true;
    }
    if (!begun) {
      recEmit(EMIT_PARA_BEGIN);
      if (r.paraStyle != 0) {
        recEmit(EMIT_PARA_STYLE, r.paraStyle);
        if (!dwd5SheetHasChar(r.paraStyle)) dwd5EmitCharProps();
      } else {
        dwd5EmitParaProps();
        dwd5EmitCharProps();
      }
      begun = true;
      charsChanged = false;
    }
    if (charsChanged) {
      dwd5EmitCharProps();
      charsChanged = false;
    }
    if (c == DWD5_CH_PARA_END) {
      recEmitChar(CR);
      ++emitted;
      break;
    }
    character(c);
    if (c >= FIRST_PRINTABLE) ++emitted;
  }
  if (begun) {
    if (r.charStyle != 0) recEmit(EMIT_CHAR_STYLE_OFF, r.charStyle);
    recEmit(EMIT_PARA_END);
  }
  return emitted;
}
