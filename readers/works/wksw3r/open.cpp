// Open and close: the compound file and its "MN0" stream, and the
// document's preamble: the embedded-object storage, fonts, page setup, the
// first page number, newspaper columns, the tables and the running header
// and footer.
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/works/wksw3r/wksw3r.h"
#include "readers/works/works/works.h"

Wksw3State wksw3;

namespace {

constexpr int16_t STREAM_SLOTS = 4;
constexpr int16_t COLUMN_GAP = 360;  // left of the first column, and off the text width
constexpr int COLUMNS_SHIFT = 1;
constexpr int COLUMNS_MASK = 0x7F;
constexpr uint8_t COLUMNS_ROW = 1;

// The stream's bytes at an offset. The compound file opened, so a failure
// inside it is damage.
int32_t streamRead(int32_t offset, void* buf, int32_t count) {
  if (oleSeekStream(wksw3.storage, wksw3.slot, offset) != 0) rdrThrow(ERR_DAMAGED);
  int32_t got = oleReadStream(wksw3.storage, wksw3.slot, buf, count);
  if (got < 0 || oleLastError(wksw3.storage) != 0) rdrThrow(ERR_DAMAGED);
  return got;
}

void firstPageNumber() {
  int16_t first = worksWord(WH_FIRST_PAGE);
  if (first <= 1) return;
  FieldHeader header = {FIELD_PAGE_RESTART, 0, 2};
  uint8_t text[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8)};
  recEmitField(&header, text);
}

// Newspaper columns as a row of table columns across the text width.
void columns() {
  int c = (worksWord(WH_COLUMNS) >> COLUMNS_SHIFT) & COLUMNS_MASK;
  if (c <= 1) return;
  int n = c < TABLE_MAX_COLUMNS ? c : TABLE_MAX_COLUMNS;
  int32_t width =
      int32_t(worksWord(WH_PAGE_WIDTH)) - worksWord(WH_MARGIN_LEFT) - worksWord(WH_MARGIN_RIGHT) - COLUMN_GAP;
  int16_t half = static_cast<int16_t>(worksWord(WH_COLUMN_SPACE) / 2);
  TableColumn cols[TABLE_MAX_COLUMNS] = {};
  for (int i = 0; i < n; ++i)
    cols[i] = {static_cast<int16_t>(width / n), i == 0 ? COLUMN_GAP : half, i == n - 1 ? int16_t(0) : half, {}};
  recEmitTableRow(COLUMNS_ROW, static_cast<int16_t>(n), cols);
}

void preamble(SizedHandle file) {
  int32_t size = oleStreamSize(wksw3.storage, wksw3.slot);
  if (size < 0) rdrThrow(ERR_DAMAGED);
  worksReadHeader(streamRead, size);
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  recEmitEmbeddedFile(file, WKSW3_OBJECTS);
  worksEmitFonts();
  worksEmitPageSetup();
  firstPageNumber();
  columns();
  worksLoadTables();
  if (worksWord(WH_HF_KIND) != 0)
    worksEmitHeaderFooterParagraphs();
  else
    worksEmitHeaderFooterTexts();
  works.windowCount = -1;
}

void releaseOle() {
  if (wksw3.slot >= 0) oleCloseStream(wksw3.storage, wksw3.slot);
  wksw3.slot = -1;
  if (wksw3.storage != 0) {
    oleReleaseRoot(wksw3.storage);
    oleFreeStorage(wksw3.storage);
  }
  wksw3.storage = 0;
  if (wksw3.oleStarted) oleShutdown();
  wksw3.oleStarted = false;
}

}  // namespace

int16_t wksw3Open(SizedHandle file, void* /*pointer*/, [[maybe_unused]] int16_t topLevel) {
  releaseOle();
  wksw3 = Wksw3State{};
  works = WorksState{};
  if (oleStartup() != 0) return ERR_OLE_INIT;
  wksw3.oleStarted = true;
  wksw3.file = file;
  wksw3.storage = oleNewStorage(file, STREAM_SLOTS);
  if (wksw3.storage == 0) return ERR_NO_MEMORY;
  // What is no compound file, or holds no document stream, is damaged.
  if (oleOpenRoot(wksw3.storage, 0) != 0) return ERR_DAMAGED;
  if (oleOpenStream(wksw3.storage, WKSW3_STREAM, &wksw3.slot, 0) != 0) {
    wksw3.slot = -1;
    return ERR_DAMAGED;
  }
  preamble(file);
  return 0;
}

int16_t wksw3Close([[maybe_unused]] int16_t topLevel) {
  releaseOle();
  wksw3 = Wksw3State{};
  works = WorksState{};
  return 0;
}
