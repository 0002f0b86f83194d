// Footnotes, read in place where their reference stands in the main text:
// the note's paragraphs inside a note group, at the foot of the page or
// at the end as the document properties say.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/wfw2r/wfw2r.h"

void wfw2Footnote(Wfw2Cursor* from, int32_t pos) {
  Wfw2Cursor& note = wfw2.cursors[STORY_FOOTNOTE];
  int32_t i = wfw2.nextNote;
  wfw2.nextNote = i + 1;
  // The note's text runs from its position to the next one's, inside the story.
  if (wfw2.noteRefs.pos(i) != pos || i + 1 > wfw2.noteTexts.count() || wfw2.depth >= WFW2_MAX_DEPTH) return;
  int32_t first = wordAdd(note.base, wfw2.noteTexts.pos(i));
  int32_t end = std::min(wordAdd(note.base, wfw2.noteTexts.pos(i + 1)), wordAdd(note.storyLast, 1));
  if (first >= end) return;
  wfw2PositionCursor(&note, first);
  note.last = end - 1;
  note.markChp = from->chp;
  note.paraPending = true;
  note.previousIstd = -1;
  note.field = Wfw2Field{};
  uint8_t place = wfw2.dop[DOP_FLAGS] & DOP_NOTE_PLACE;
  int16_t group = place == DOP_NOTES_AT_FOOT_1 || place == DOP_NOTES_AT_FOOT_2 ? GROUP_FOOTNOTE : GROUP_ENDNOTE;
  wfw2.inNote = true;
  ++wfw2.depth;
  recEmit(EMIT_GROUP_BEGIN, group);
  while (note.pos <= note.last) {
    wfw2Progress();
    if (wfw2Paragraph(&note) == 0) break;
  }
  wfw2CloseGroups(&note);
  recEmit(EMIT_GROUP_END, group);
  --wfw2.depth;
  wfw2.inNote = false;
  ++wfw2.notesRead;
  wfw2Progress();
}
