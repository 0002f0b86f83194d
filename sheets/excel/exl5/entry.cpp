// The library's handler table, its reader context and the small commands.
#include <initializer_list>

#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

// The reader reports at most this share of the work; the writer's end is
// the rest.
constexpr double BIFF5_PROGRESS_SHARE = 90;
constexpr int32_t BIFF5_OPTION_1904 = 1;

int16_t biff5ReadSetOption(Biff5ReaderContext* context, const int32_t* option) {
  if (option) context->date1904 = (*option & BIFF5_OPTION_1904) ? 1 : 0;
  return 0;
}

int16_t biff5ReadProgress(const Biff5ReaderContext* context, const CellBlock* block) {
  if (!context || !block) return 0;
  double percent = static_cast<double>(block->row) / (block->rows + 1.0) * BIFF5_PROGRESS_SHARE;
  if (percent <= 0) return 0;
  return percent >= 100 ? int16_t{100} : static_cast<int16_t>(percent);
}

// The shell opens nothing for the reader: the compound-file layer opens the
// file by its path when the reading begins.
int16_t biff5OpenReader(void** contextOut, SizedHandle file) {
  auto* context = static_cast<Biff5ReaderContext*>(biff5NewReadContext());
  *contextOut = context;
  if (!context) return ERR_NO_MEMORY;
  context->file = file;
  return 0;
}

int16_t biff5ReadClose(void* context, void* block, [[maybe_unused]] const int32_t* result) {
  if (context) {
    auto* c = static_cast<Biff5ReaderContext*>(context);
    biff5CloseBook(c);
    fileClose(c->file);
    biff5FreeReadContext(c);
  }
  if (block) ssFreeCellBlock(static_cast<CellBlock*>(block));
  return 0;
}

// The test reads the file through the compound-file layer, which opens it
// by its path: a FileObject the caller left open is closed.
int16_t biff5Identify(SizedHandle file, [[maybe_unused]] int32_t variant) { return biff5Test(file) == 0 ? 2 : 0; }

int16_t biff5Validate(SizedHandle file) { return biff5Test(file) == 0 ? 0 : 1; }

}  // namespace

const SheetHooks BIFF5_HOOKS = {
    .newContext = biff5NewReadContext,
    .fileWord = 1,
    .freeContext = [](void* c) { biff5FreeReadContext(static_cast<Biff5ReaderContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = biff5Test,
};

const SheetModule ssModule = {
    .hooks = &BIFF5_HOOKS,
    .extension = "XLS",
    .readBegin = ssOn<biff5ReadBegin>,
    .readNext = ssOn<biff5ReadNext>,
    .progress = ssOn<biff5ReadProgress>,
    .setOption = ssOn<biff5ReadSetOption>,
    .openReader = biff5OpenReader,
    .close = biff5ReadClose,
    .validate = biff5Validate,
    .identify = biff5Identify,
};

void* biff5NewReadContext() {
  auto* c = memNewRecord<Biff5ReaderContext>();
  if (c) c->slot = -1;
  return c;
}

void biff5FreeReadContext(Biff5ReaderContext* c) {
  for (Biff5Table* t : {&c->fonts, &c->palette, &c->notes, &c->formats, &c->nameTexts, &c->nameExpressions,
                        &c->xfs, &c->shared.store, &c->sheetNames, &c->globalsMap, &c->externMap})
    biff5TableFree(t);
  for (SizedHandle& rows : c->rowTables) {
    memFree(rows);
    rows = 0;
  }
  memFreeRecord(c);
}
