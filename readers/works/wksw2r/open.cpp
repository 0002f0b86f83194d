// Open and close: the document's preamble from the file's header: fonts,
// page setup, the tables and the running header and footer.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/works/wksw2r/wksw2r.h"
#include "readers/works/works/works.h"

Wksw2State wksw2;

namespace {

int32_t fileReadAt(int32_t offset, void* buf, int32_t count) {
  if (fileSeek(wksw2.file, offset, FILE_SEEK_START) != 0) errThrowFileError(wksw2.file, rdrCatchPoint());
  int32_t got = fileReadLong(wksw2.file, buf, count);
  if (got == ERR_EOF) return 0;  // past the end: no byte
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got;
}

}  // namespace

int16_t wksw2Open(SizedHandle file, void* /*pointer*/, int16_t topLevel) {
  wksw2Close(1);
  wksw2.file = file;
  if (topLevel == 1) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
    wksw2.opened = true;
  }
  int32_t size = fileSize(file);
  if (size < 0) rdrThrow(ERR_IO);
  worksReadHeader(fileReadAt, size);
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  worksEmitFonts();
  worksEmitPageSetup();
  worksLoadTables();
  // Both forms may be in one document: the texts come first.
  worksEmitHeaderFooterTexts();
  if (worksWord(WH_HF_KIND) != 0) worksEmitHeaderFooterParagraphs();
  works.windowCount = -1;
  return 0;
}

int16_t wksw2Close([[maybe_unused]] int16_t topLevel) {
  if (wksw2.opened) fileClose(wksw2.file);
  wksw2 = Wksw2State{};
  works = WorksState{};
  return 0;
}
