// The document loop: one paragraph of the main story per convert command,
// and the end of the document group after the last.
#include "framework/reader/emit.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/wfw6r/wfw6r.h"

int16_t wfw6ReadNext(void* /*pointer*/) {
  wordReportProgress(wfw6.charsRead, wfw6.totalChars);
  if (!wfw6.finished) {
    wfw6.finished = true;
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  }
  return 0;
}
