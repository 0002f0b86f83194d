// Footnotes and endnotes, read in place where their reference stands in
// the text: the note's paragraphs inside a note group.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

// The index of the reference at pos, or -1.
int32_t referenceAt(const Wfw6Notes& notes, int32_t pos) {
  int32_t i = notes.references.find(pos);
  return i >= 0 && notes.references.pos(i) == pos ? i : -1;
}

void readNote(Wfw6Notes* notes, Wfw6Cursor* note, const Wfw6Cursor& from, int32_t i, int16_t group) {
  if (i + 1 > notes->texts.count()) return;
  int32_t first = wordAdd(note->start, notes->texts.pos(i));
  // A note that would run past its story ends with the story.
  int32_t end = std::min(wordAdd(note->start, notes->texts.pos(i + 1)), wordAdd(note->storyLast, 1));
  if (first >= end || wfw6.depth >= WFW6_MAX_DEPTH) return;
  wfw6InitChp(&note->chp);
  note->markChp = from.chp;
  note->paraPending = true;
  wfw6PositionCursor(note, first);
  note->last = end - 1;
  notes->next = i + 1;
  notes->inside = true;
  ++wfw6.depth;
  recEmit(EMIT_GROUP_BEGIN, group);
  while (note->pos < end) {
    wfw6Progress();
    if (wfw6Paragraph(note) == 0) break;
  }
  wfw6CloseGroups(note);
  recEmit(EMIT_GROUP_END, group);
  --wfw6.depth;
  notes->inside = false;
}

}  // namespace

void wfw6NoteReference(Wfw6Cursor* c, int32_t pos) {
  if (c->kind != STORY_MAIN) return;
  Wfw6Cursor& foot = wfw6.cursors[STORY_FOOTNOTE];
  Wfw6Cursor& end = wfw6.cursors[STORY_ENDNOTE];
  if (foot.present && !wfw6.footnotes.inside) {
    int32_t i = referenceAt(wfw6.footnotes, pos);
    if (i >= 0) readNote(&wfw6.footnotes, &foot, *c, i, GROUP_FOOTNOTE);
  }
  if (end.present && !wfw6.endnotes.inside) {
    int32_t i = referenceAt(wfw6.endnotes, pos);
    if (i >= 0) readNote(&wfw6.endnotes, &end, *c, i, GROUP_ENDNOTE);
  }
}

int32_t wfw6NextNoteReference(int32_t pos) {
  int32_t next = INT32_MAX;
  for (const Wfw6Notes* notes : {&wfw6.footnotes, &wfw6.endnotes}) {
    const std::vector<int32_t>& at = notes->references.positions;
    // The last position is the end of the table, no reference.
    auto last = at.begin() + notes->references.count();
    auto after = std::upper_bound(at.begin(), last, pos);
    if (after != last) next = std::min(next, *after);
  }
  return next;
}
