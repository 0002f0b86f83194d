// The document loop: one paragraph of the main story per convert command,
// and the end of the document group after the last.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/wfw2r/wfw2r.h"

// The main story's position and the notes read, over its length and the notes.
void wfw2Progress() {
  const Wfw2Cursor& main = wfw2.cursors[STORY_MAIN];
  int64_t done = int64_t{main.pos} + wfw2.notesRead;
  int64_t total = int64_t{main.storyLast} + wfw2.noteCount;
  wordReportProgress(static_cast<uint32_t>(std::max<int64_t>(done, 0)),
                     static_cast<uint32_t>(std::max<int64_t>(total, 0)));
}

int16_t wfw2ReadNext(void* /*pointer*/) {
  wfw2Progress();
  if (wfw2.finished) return 0;
  Wfw2Cursor& main = wfw2.cursors[STORY_MAIN];
  if (wfw2Paragraph(&main) == 0) {
    wfw2CloseGroups(&main);
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    wfw2.finished = true;
  }
  return 0;
}
