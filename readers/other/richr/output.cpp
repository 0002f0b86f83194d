// What reaches the record stream: characters and breaks (through one
// function), paragraphs and groups, each kept on the output levels with the
// kind that opened it, so that a group always ends inside out.
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

// A character of text, or the break it stands for; runs of plain text go
// out in richPutText.
void emitText(RichState& s, int16_t character) {
  switch (character) {
    case RICH_LF: recEmit(EMIT_LINE_BREAK); break;
    case RICH_FF:
      recEmit(EMIT_PAGE_BREAK);
      s.pageBreaks++;
      break;
    default: recEmitChar(character); break;
  }
  s.charsEmitted++;
}

bool isSubDocument(int16_t kind) {
  return kind == GROUP_HEADER || kind == GROUP_FOOTER || kind == GROUP_FOOTNOTE || kind == GROUP_ENDNOTE;
}

// The flags a group of a kind set on the level it was opened from.
uint16_t flagsOf(int16_t kind) {
  switch (kind) {
    case GROUP_PARAGRAPH: return RICH_IN_PARA;
    case GROUP_TABLE_CELL: return RICH_IN_CELL;
    case GROUP_TABLE_ROW: return RICH_IN_ROW | RICH_IN_CELL;
    case GROUP_TABLE: return RICH_IN_TABLE;
    default: return 0;
  }
}

// Ends the innermost group and clears its marks on the level reached.
void closeTop(RichState& s) {
  int16_t kind = s.levelKinds[s.outLevel];
  if (kind == GROUP_PARAGRAPH)
    richEmitGroup(EMIT_PARA_END, 0);
  else
    richEmitGroup(EMIT_GROUP_END, kind);
  richClearFlags(flagsOf(kind));
  if (kind == GROUP_TABLE && s.tableLevel > 0) s.tableLevel--;
  if (kind == GROUP_FRAME) {
    s.frameOpen = 0;
    s.frameDepth = 0;
  }
}

void openParagraph(RichState& s) {
  richCellBegin();
  richSetFlags(RICH_IN_PARA);
  richEmitGroup(EMIT_PARA_BEGIN, 0);
  ParaProps p = richPara();
  if (richFlags() & RICH_IN_FRAME) p.borders = BorderBlock{};
  p.firstIndent = static_cast<int16_t>(p.firstIndent + p.leftIndent);
  if (p.stylePresent) recEmitParaProps(&s.para[0]);
  recEmitParaProps(&p);
}

}  // namespace

void richPutChar(int16_t character) {
  RichState& s = rich();
  if (s.pageChanged) {
    recEmitPageSetup(&s.page);
    s.pageChanged = 0;
  }
  richFrameCheck();
  if (!(richFlags() & RICH_IN_PARA)) openParagraph(s);
  if (s.charStylePending) {
    recEmit(EMIT_CHAR_STYLE_ON, s.charStyle);
    s.charStylePending = 0;
  }
  const CharProps& chars = richChars();
  if (s.charStyle == 0 && !richStyleApplied(s.braceDepth) &&
      (s.emittedLevel != s.propLevel || std::memcmp(&chars, &s.emittedChars, sizeof chars) != 0)) {
    recEmitCharProps(&chars);
    s.emittedChars = chars;
    s.emittedLevel = s.propLevel;
  }
  if (s.pageBreakBefore) {
    s.pageBreakBefore = 0;
    s.pendingSections = 0;
    richEmitBreak();
  }
  if (s.pendingSections != 0) {
    if (s.pendingSections > 0 && s.charsEmitted > 0) richEmitBreak();
    s.pendingSections = 0;
  }
  if (s.suppress) return;
  emitText(s, character);
}

void richPutText(int16_t first) {
  RichState& s = rich();
  richPutChar(first);
  // Nothing changes between plain characters: what the first one set up
  // holds for the rest of the run, which holds no line or page break and
  // goes out as it stands.
  const uint8_t* run;
  for (int n; (n = richTakeTextRun(&run)) > 0;) {
    recEmitText(run, n);
    s.charsEmitted += n;
  }
}

void richEmitBreak() { emitText(rich(), RICH_FF); }

void richParaEnd() {
  if (!(richFlags() & RICH_IN_PARA)) return;
  if (!richCloseGroup(GROUP_PARAGRAPH)) richClearFlags(RICH_IN_PARA);
}

int16_t richEmitGroup(int16_t code, int32_t value) {
  RichState& s = rich();
  bool paragraph = code == EMIT_PARA_BEGIN || code == EMIT_PARA_END;
  if (code == EMIT_GROUP_BEGIN || code == EMIT_PARA_BEGIN) {
    // Nothing goes out before the document begins but the document itself.
    if (!s.documentBegun && !(code == EMIT_GROUP_BEGIN && value == GROUP_DOCUMENT)) rdrThrow(ERR_DAMAGED);
    if (s.outLevel + 1 >= RICH_LEVELS) rdrThrow(ERR_NESTING);
    int16_t r = paragraph ? recEmit(code) : recEmit(code, value);
    s.outLevel++;
    s.levelFlags[s.outLevel] = s.levelFlags[s.outLevel - 1];
    s.levelKinds[s.outLevel] = static_cast<int16_t>(paragraph ? int32_t(GROUP_PARAGRAPH) : value);
    return r;
  }
  if (code == EMIT_GROUP_END || code == EMIT_PARA_END) {
    if (s.outLevel == 0) return 0;
    int16_t r = paragraph ? recEmit(code) : recEmit(code, value);
    s.outLevel--;
    return r;
  }
  return recEmit(code, value);
}

bool richCloseGroup(int16_t kind) {
  RichState& s = rich();
  int16_t at = s.outLevel;
  for (; at >= 1; --at) {
    int16_t k = s.levelKinds[at];
    if (k == kind) break;
    // A header, footer or note ends only as a whole, never from inside.
    if (isSubDocument(k) || k == GROUP_DOCUMENT) return false;
  }
  if (at < 1) return false;
  while (s.outLevel >= at) closeTop(s);
  return true;
}

void richEndDocument() {
  RichState& s = rich();
  if (s.documentEnded) return;
  if (!s.documentBegun) rdrThrow(ERR_DAMAGED);
  while (s.outLevel > 1) closeTop(s);
  if (s.outLevel == 1) closeTop(s);
  s.documentEnded = 1;
  s.stop = 1;
}
