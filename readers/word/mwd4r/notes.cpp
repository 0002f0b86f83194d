// Footnotes and endnotes, read in place where their reference stands in the
// main text: the note's paragraphs inside a note group.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr uint8_t DOP_FOOTNOTES_A = 2, DOP_FOOTNOTES_B = 4;

int16_t noteGroup() {
  uint8_t place = mwd4.dop.flags & DOP_NOTE_PLACE;
  return place == DOP_FOOTNOTES_A || place == DOP_FOOTNOTES_B ? GROUP_FOOTNOTE : GROUP_ENDNOTE;
}

}  // namespace

void mwd4EmitNote(int32_t pos) {
  if (mwd4.noteReading) return;
  const WordPlc& refs = mwd4.noteRefs;
  // A reference passed without being met (inside a dropped run) is not
  // waited for.
  while (mwd4.nextNote < refs.count() && refs.pos(mwd4.nextNote) < pos) ++mwd4.nextNote;
  if (mwd4.nextNote >= refs.count() || refs.pos(mwd4.nextNote) != pos) return;
  int32_t i = mwd4.nextNote++;
  if (be16(refs.entry(i)) == 0) mwd4.autoReference = true;
  mwd4.noteSeen = true;
  Mwd4Cursor& note = mwd4.cursors[STORY_FOOTNOTE];
  if (!note.present || i + 1 > mwd4.noteTexts.count()) return;
  int32_t first = wordAdd(note.start, mwd4.noteTexts.pos(i));
  int32_t storyLast = note.last;
  // A note that would run past its story ends with the story.
  int32_t end = std::min(wordAdd(note.start, mwd4.noteTexts.pos(i + 1)), wordAdd(storyLast, 1));
  note.savedChp = mwd4.cursors[STORY_MAIN].chp;
  note.paraEnded = true;
  int16_t group = noteGroup();
  recEmit(EMIT_GROUP_BEGIN, group);
  mwd4.noteReading = true;
  mwd4PositionCursor(&note, first);
  note.last = end - 1;
  while (note.pos < end)
    if (mwd4Paragraph(&note) == 0) break;
  mwd4CloseTable(&note);
  note.last = storyLast;
  recEmit(EMIT_GROUP_END, group);
  mwd4.noteReading = false;
  if (mwd4.autoReference) mwd4.superscript = true;
  ++mwd4.notesEmitted;
  mwd4Progress();
}
