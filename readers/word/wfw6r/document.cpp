// The document loop: one paragraph of the main story per convert command,
// and the end of the document group after the last.
#include "framework/reader/emit.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/wfw6r/wfw6r.h"

void wfw6Progress() { wordReportProgress(wfw6.charsRead, wfw6.totalChars); }

int16_t wfw6ReadNext(void* /*pointer*/) {
  wfw6Progress();
  if (wfw6.finished) return 0;
  Wfw6Cursor& main = wfw6.cursors[STORY_MAIN];
  if (wfw6Paragraph(&main) == 0) {
    wfw6CloseGroups(&main);
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    wfw6.finished = true;
  }
  return 0;
}
