// The library's handler table, its reader context and the small commands;
// the commands both sides answer go to the side whose context they get.
#include <initializer_list>

#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "sheets/excel/exl5/exl5.h"
#include "sheets/excel/exl5/writer.h"

namespace {

// The reader reports at most this share of the work; the writer's end is
// the rest.
constexpr double BIFF5_PROGRESS_SHARE = 90;

int16_t biff5ReadSetOption(Biff5ReaderContext* context, const int32_t* option) {
  if (option) context->date1904 = (*option & XLS_OPTION_1904) ? 1 : 0;
  return 0;
}

int16_t biff5SetOption(void* context, const int32_t* option) {
  if (xlsIsWriters(context)) return biff5WriteSetOption(static_cast<Biff5WriterContext*>(context), option);
  return biff5ReadSetOption(static_cast<Biff5ReaderContext*>(context), option);
}

int16_t biff5ReadProgress(const CellBlock* block) {
  double percent = static_cast<double>(block->row) / (block->rows + 1.0) * BIFF5_PROGRESS_SHARE;
  if (percent <= 0) return 0;
  return percent >= 100 ? int16_t{100} : static_cast<int16_t>(percent);
}

int16_t biff5Progress(const void* context, const CellBlock* block) {
  if (!context || !block) return 0;
  if (xlsIsWriters(context)) return biff5WriteProgress(static_cast<const Biff5WriterContext*>(context), block);
  return biff5ReadProgress(block);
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

// A reader never deletes its source, whatever the result.
int16_t biff5Close(void* context, void* block, const int32_t* result) {
  if (context && xlsIsWriters(context))
    return biff5WriteClose(static_cast<Biff5WriterContext*>(context), static_cast<CellBlock*>(block), result);
  if (context) {
    auto* c = static_cast<Biff5ReaderContext*>(context);
    biff5CloseBook(c);
    fileClose(c->file);
    biff5FreeReadContext(c);
  }
  if (block) ssFreeCellBlock(static_cast<CellBlock*>(block));
  return 0;
}

void biff5FreeContext(void* context) {
  if (xlsIsWriters(context))
    biff5FreeWriteContext(static_cast<Biff5WriterContext*>(context));
  else
    biff5FreeReadContext(static_cast<Biff5ReaderContext*>(context));
}

// The test reads the file through the compound-file layer, which opens it
// by its path: a FileObject the caller left open is closed.
int16_t biff5Identify(SizedHandle file, [[maybe_unused]] int32_t variant) { return biff5Test(file) == 0 ? 2 : 0; }

int16_t biff5Validate(SizedHandle file) { return biff5Test(file) == 0 ? 0 : 1; }

}  // namespace

const SheetHooks BIFF5_HOOKS = {
    .newContext = biff5NewReadContext,
    .fileWord = 1,
    .freeContext = biff5FreeContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = biff5Test,
    .fileType = makeOSType("XLS5"),
    .fileCreator = makeOSType("XCEL"),
    .writerFlag = XLS_SIDE_FLAG,
};

const SheetModule ssModule = {
    .hooks = &BIFF5_HOOKS,
    .extension = "XLS",
    .readBegin = ssOn<biff5ReadBegin>,
    .readNext = ssOn<biff5ReadNext>,
    .writeBegin = ssOn<biff5WriteBegin>,
    .writeNext = ssOn<biff5WriteNext>,
    .writeEnd = ssOn<biff5WriteEnd>,
    .progress = ssOn<biff5Progress>,
    .setOption = ssOn<biff5SetOption>,
    .openReader = biff5OpenReader,
    .openWriter = biff5OpenWriter,
    .close = biff5Close,
    .validate = biff5Validate,
    .identify = biff5Identify,
    // Each entry has its side's commands only: a writer's command never
    // meets a reader's context.
    .sidesApart = true,
};

void* biff5NewReadContext() {
  auto* c = memNewRecord<Biff5ReaderContext>();
  if (c) c->slot = -1;
  return c;
}

void biff5FreeReadContext(Biff5ReaderContext* c) {
  xlsFreeReaderTables(c->tables);
  for (XlsTable* t : {&c->formats, &c->shared.store, &c->sheetNames, &c->globalsMap, &c->externMap}) xlsTableFree(t);
  memFreeRecord(c);
}
