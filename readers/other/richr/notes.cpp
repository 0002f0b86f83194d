// Headers, footers, footnotes and endnotes: each a group of its own whose
// text the sub-document loop reads with the document defaults, not with
// the properties of the text around it.
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

void readHeaderFooter(int16_t kind, int16_t pages) {
  RichState& s = rich();
  // A header or footer inside another one is dropped.
  if (richFlags() & RICH_IN_HEADER) {
    richSkipDestination();
    return;
  }
  if (s.pendingSections != 0) {
    int16_t pending = s.pendingSections;
    s.pendingSections = 0;
    if (pending > 0) richPutChar(RICH_FF);
    richParaEnd();
  }
  if (s.pageChanged) {
    recEmitPageSetup(&s.page);
    s.pageChanged = 0;
  }
  if (s.columnsChanged) richSectionColumns();
  richPushDefaultLevel();
  richEmitGroup(EMIT_GROUP_BEGIN, kind);
  const int16_t words[2] = {pages, s.sectionCount};
  recEmitWords(EMIT_HF_PAGES, words);
  s.levelFlags[s.outLevel] = RICH_IN_HEADER;
  richReadSubDocument();
  richCloseGroup(kind);
  richPopLevel();
}

}  // namespace

int16_t richHeaderPages(int16_t token) {
  RichState& s = rich();
  switch (token) {
    case RICH_TOK_HEADERF:
    case RICH_TOK_FOOTERF: return HF_FIRST;
    case RICH_TOK_HEADERL:
    case RICH_TOK_FOOTERL: s.leftHfSeen = 1; return HF_LEFT;
    case RICH_TOK_HEADERR:
    case RICH_TOK_FOOTERR: return s.leftHfSeen ? HF_RIGHT : HF_ALL;
    default: return HF_ALL;
  }
}

void richReadHeader(int16_t pages) { readHeaderFooter(GROUP_HEADER, pages); }

void richReadFooter(int16_t pages) { readHeaderFooter(GROUP_FOOTER, pages); }

void richReadNote() {
  RichState& s = rich();
  // A note inside a note is dropped.
  if (richFlags() & RICH_IN_NOTE) {
    richSkipDestination();
    return;
  }
  richPushDefaultLevel();
  s.noteStarting = 1;
  richReadSubDocument();
  s.noteStarting = 0;
  if (!richCloseGroup(GROUP_FOOTNOTE) && richCloseGroup(GROUP_ENDNOTE)) s.endnotes = 0;
  richPopLevel();
}
