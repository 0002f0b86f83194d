// The token loops: the document's, which returns after each paragraph, and
// the one that reads the text of headers, footers, notes and field results
// to the end of their group; and the rules both share.
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int16_t FIRST_TEXT_CHAR = 32;  // lower tokens are control bytes of the source

// The page of a document that does not set its own.
constexpr PageSetup DEFAULT_PAGE = {12240, 15840, 1440, 1800, 1440, 1800, 0, 0};

void beginDocument(RichState& s) {
  s.version = s.param;
  richPushLevel();
  s.documentBegun = 1;
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  s.page = DEFAULT_PAGE;
  s.pageChanged = 1;
}

// "}" as both loops see it: a character style applied at this depth ends.
void groupEndStyle(RichState& s) {
  if (s.charStyle != 0 && s.charStyleDepth == s.braceDepth) {
    recEmit(EMIT_CHAR_STYLE_OFF, s.charStyle);
    s.charStyle = 0;
  }
}

// "{" in the document loop: destinations are read or skipped whole, any
// other group gets a property level of its own.
void mainGroupBegin(RichState& s) {
  s.braceDepth++;
  int16_t token = richNextToken();
  switch (token) {
    case RICH_TOK_STAR:
    case RICH_TOK_INFO:
    case RICH_TOK_HIDDEN: richSkipDestination(); return;
    case RICH_TOK_RTF:
      if (s.documentBegun) break;  // a later one is an ordinary group
      beginDocument(s);
      return;
    case RICH_TOK_COLORTBL: richReadColorTable(); return;
    case RICH_TOK_FONTTBL: richReadFontTable(); return;
    case RICH_TOK_STYLESHEET: richReadStyleSheet(); return;
    case RICH_TOK_HEADER:
    case RICH_TOK_HEADERF:
    case RICH_TOK_HEADERL:
    case RICH_TOK_HEADERR: richReadHeader(richHeaderPages(token)); return;
    case RICH_TOK_FOOTER:
    case RICH_TOK_FOOTERF:
    case RICH_TOK_FOOTERL:
    case RICH_TOK_FOOTERR: richReadFooter(richHeaderPages(token)); return;
    case RICH_TOK_FOOTNOTE: richReadNote(); return;
    case RICH_TOK_PICT:
      richFrameCheck();
      richReadPicture();
      return;
    case RICH_TOK_OBJECT: richReadObject(); return;
    case RICH_TOK_ENDNOTES:
      // The group still closes with a "}", which pops a level: it gets one.
      s.endnotes = 1;
      richPushLevel();
      return;
    default: break;
  }
  richPushToken(token);
  richPushLevel();
}

void mainGroupEnd(RichState& s) {
  groupEndStyle(s);
  richSetStyleApplied(s.braceDepth, false);
  richSetStyleApplied(static_cast<int16_t>(s.braceDepth - 1), false);
  s.braceDepth--;
  richPopLevel();
}

// The first token of a note decides whether it is a footnote or an endnote.
void openNote(RichState& s, int16_t token) {
  s.noteStarting = 0;
  bool endnote = token == RICH_TOK_FTNALT || s.endnotes;
  richEmitGroup(EMIT_GROUP_BEGIN, endnote ? GROUP_ENDNOTE : GROUP_FOOTNOTE);
  s.levelFlags[s.outLevel] = RICH_IN_NOTE;
}

// A destination word inside a header, footer, note or field result: its
// reader takes its group to the "}"; false for any other token.
bool subDestination(int16_t token) {
  switch (token) {
    case RICH_TOK_COLORTBL: richReadColorTable(); return true;
    case RICH_TOK_INFO:
    case RICH_TOK_FONTTBL:
    case RICH_TOK_STYLESHEET:
    case RICH_TOK_HIDDEN: richSkipDestination(); return true;
    case RICH_TOK_PICT:
      richFrameCheck();
      richReadPicture();
      return true;
    case RICH_TOK_OBJECT: richReadObject(); return true;
    case RICH_TOK_HEADER:
    case RICH_TOK_HEADERF:
    case RICH_TOK_HEADERL:
    case RICH_TOK_HEADERR: richReadHeader(richHeaderPages(token)); return true;
    case RICH_TOK_FOOTER:
    case RICH_TOK_FOOTERF:
    case RICH_TOK_FOOTERL:
    case RICH_TOK_FOOTERR: richReadFooter(richHeaderPages(token)); return true;
    case RICH_TOK_FOOTNOTE: richReadNote(); return true;
    default: return false;
  }
}

}  // namespace

int16_t richReadNext(void*) {
  RichState& s = rich();
  s.stop = 0;
  richProgress();
  if (richAtEnd()) return 0;
  while (!s.stop) {
    int16_t token = richNextToken();
    if (token < FIRST_TEXT_CHAR) continue;
    if (richIsChar(token))
      richPutText(token);
    else if (token == RICH_TOK_GROUP_BEGIN)
      mainGroupBegin(s);
    else if (token == RICH_TOK_GROUP_END)
      mainGroupEnd(s);
    else
      richControlWord(token, RichLoop::Main);
  }
  return 0;
}

void richReadSubDocument() {
  RichState& s = rich();
  int count = 1;
  // A destination that read its group to the "}" leaves it closed.
  auto closed = [&] {
    if (--count > 0) richPopLevel();
  };
  while (count > 0 && !s.documentEnded) {
    int16_t token = richNextToken();
    if (s.noteStarting) {
      openNote(s, token);
      if (token == RICH_TOK_FTNALT) continue;
    }
    if (token < FIRST_TEXT_CHAR) continue;
    if (richIsChar(token)) {
      richPutText(token);
    } else if (token == RICH_TOK_GROUP_BEGIN) {
      count++;
      s.braceDepth++;
      richSetStyleApplied(s.braceDepth, false);
      richPushLevel();
      int16_t next = richNextToken();
      if (next == RICH_TOK_STAR) {
        richSkipDestination();
        closed();
      } else {
        richPushToken(next);
      }
    } else if (token == RICH_TOK_GROUP_END) {
      groupEndStyle(s);
      s.braceDepth--;
      if (--count > 0) richPopLevel();
    } else if (subDestination(token)) {
      closed();
    } else if (token == RICH_TOK_ENDNOTES) {
      s.endnotes = 1;
    } else {
      richControlWord(token, RichLoop::Sub);
    }
  }
}

void richSkipDestination() {
  RichState& s = rich();
  // Through the lexer, so that escaped braces and \bin data count as text.
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN)
      count++;
    else if (token == RICH_TOK_GROUP_END)
      count--;
  }
  richSetStyleApplied(s.braceDepth, false);
  s.braceDepth--;
  richSetStyleApplied(s.braceDepth, false);
}

bool richControlWord(int16_t token, RichLoop loop) {
  RichState& s = rich();
  bool main = loop == RichLoop::Main;
  switch (token) {
    case RICH_TOK_TAB: richPutChar(RICH_TAB); return true;
    case RICH_TOK_LINE: richPutChar(RICH_LF); return true;
    case RICH_TOK_PAGE: richPutChar(RICH_FF); return true;
    case RICH_TOK_PAR:
      richFrameCheck();
      richPutChar(RICH_CR);
      richParaEnd();
      if (main) s.stop = 1;
      return true;
    case RICH_TOK_SECT:
      s.sectionCount++;
      s.pendingSections++;
      return true;
    case RICH_TOK_SBKNONE: s.pendingSections--; return true;
    case RICH_TOK_SBKPAGE:
      s.pendingSections = 0;
      richPutChar(RICH_FF);
      richParaEnd();
      if (main) s.stop = 1;
      return true;
    case RICH_TOK_SECTD:
      s.columnCount = 0;
      richSectionColumns();
      return true;
    case RICH_TOK_PAGEBB:
      if (main) s.pageBreakBefore = 1;
      return true;
    case RICH_TOK_CHPGN: richEmitField(FIELD_PAGE_NUMBER, 0); return true;
    case RICH_TOK_CHDATE: richEmitField(FIELD_DATE, 0); return true;
    case RICH_TOK_CHTIME: richEmitField(FIELD_TIME, 0); return true;
    case RICH_TOK_CHDPA: richEmitField(FIELD_DATE, 3); return true;
    case RICH_TOK_CHDPL: richEmitField(FIELD_DATE, 1); return true;
    case RICH_TOK_FIELD: richReadField(); return true;
    default: break;
  }
  return richPropertyWord(token) || richTableWord(token) || richColumnWord(token, loop) || richFrameWord(token, loop);
}
