// The document loop: one paragraph of the main story per convert command,
// and the end of the document group after the last.
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/mwd4r/mwd4r.h"

void mwd4Progress() {
  if (rdrProgressCallback() == nullptr) return;
  const Mwd4Cursor& main = mwd4.cursors[STORY_MAIN];
  int64_t done = int64_t{mwd4.notesEmitted} + main.pos;
  int64_t total = int64_t{mwd4.noteCount} + main.last;
  rdrReportProgress(done >= total ? int16_t{100}
                                  : wordProgressPercent(static_cast<uint32_t>(done), static_cast<uint32_t>(total)));
}

int16_t mwd4ReadNext(void* /*pointer*/) {
  mwd4Progress();
  if (mwd4.finished) return 0;
  Mwd4Cursor& main = mwd4.cursors[STORY_MAIN];
  if (main.pos <= main.last && mwd4Paragraph(&main) > 0) return 0;
  if (main.pos <= main.last && mwd4.columnsActive) {
    recEmit(EMIT_SECTION_BREAK);
    mwd4.columnsActive = false;
  }
  mwd4CloseTable(&main);
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  mwd4.finished = true;
  return 0;
}
