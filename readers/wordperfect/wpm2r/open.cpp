// Open and close: the resource fork beside the document, the prefix, the
// default font, the styles and the page the document starts with.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm2r/wpm2r.h"

namespace {

void setHooks() {
  wpmHooks = WpmHooks{};
  wpmHooks.fontOfCode = wpm2FontOfCode;
  wpmHooks.styleIdByName = wpm2StyleIdByName;
  wpmHooks.boxCode = wpm2BoxCode;
}

}  // namespace

Wpm2Held wpm2Held;

int16_t wpm2Open(SizedHandle file, int16_t /*zero1*/, int16_t /*zero2*/, int16_t flag) {
  if (flag == 1) {
    ResultCode r = fileOpen(file, FILE_OPEN_READ);
    if (r != 0) rdrThrow(r);
  }
  // Without its resource fork the document cannot be read.
  if (wpm2OpenFork(file, FILE_OPEN_READ) != 0) return ERR_DAMAGED;
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  wpmBeginState(file, static_cast<uint32_t>(size), WPM2_DOCUMENT_START, true);
  setHooks();

  wpmReadPrefix(WPM2_MAJOR_VERSION);
  wpmSeek(WPM2_DOCUMENT_START);

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wpm2EmitDefaultFont();
  wpm2DefineStyles();
  wpmResetParagraphState();
  wpmEmitStartingProps();
  return 0;
}

int16_t wpm2Close(int16_t flag) {
  ResultCode r = 0;
  if (flag == 1 && wpm.in.file != 0) r = fileClose(wpm.in.file);
  wpm.in.file = 0;
  wpm2CloseFork();
  wpm2Held.fonts.clear();
  wpmFreeHeld();
  if (r != 0) rdrThrow(r);
  return 0;
}

int16_t wpm2ReadNext(void* /*pointer*/) {
  wpmReportProgress();
  wpmDocumentStep();
  return 0;
}
