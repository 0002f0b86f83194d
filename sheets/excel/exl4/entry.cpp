// The library's handler tables, its reader context and the small commands;
// the commands both sides answer go to the side whose context they get.
#include <initializer_list>

#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/functions.h"
#include "sheets/excel/exl4/exl4.h"
#include "sheets/excel/exl4/writer.h"

namespace {

// The head a test reads: the BOF and the next record's number.
constexpr int HEAD_BYTES = 12;
constexpr int BOF_VERSION = 4, BOF_TYPE = 6, NEXT_RECORD = 10;
constexpr uint8_t BOF_TYPE_BITS = 0x70;
constexpr int16_t IDENTIFIED = 2, IDENTIFIED_WITH_PASSWORD = 3;

int16_t biff4Test(SizedHandle file) {
  bool password;
  return biff4TestHead(file, &password);
}

int16_t biff4Identify(SizedHandle file, [[maybe_unused]] int32_t variant) {
  bool password = false;
  int32_t at = fileTell(file);
  int16_t answer = biff4TestHead(file, &password);
  if (at >= 0) fileSeek(file, at, FILE_SEEK_START);
  if (answer != 0) return 0;
  return password ? IDENTIFIED_WITH_PASSWORD : IDENTIFIED;
}

int16_t biff4SetOption(void* context, const int32_t* option) {
  if (!option) return 0;
  int16_t date1904 = (*option & XLS_OPTION_1904) ? 1 : 0;
  if (xlsIsWriters(context))
    static_cast<Biff4WriterContext*>(context)->date1904 = date1904;
  else
    static_cast<Biff4ReaderContext*>(context)->date1904 = date1904;
  return 0;
}

// The reader reports how far into the file it is; the writer how far
// through the rows the cells have come.
int16_t biff4Progress(const void* context, const CellBlock* block) {
  if (!context) return 0;
  double percent = 0;
  if (!xlsIsWriters(context)) {
    const auto* c = static_cast<const Biff4ReaderContext*>(context);
    // Where the file stands: the reader is its only mover.
    int32_t at = c->filePosition;
    if (c->fileSize > 0 && at > 0) percent = at * 100.0 / c->fileSize;
  } else if (block && block->rows > 0) {
    percent = block->row * 100.0 / block->rows;
  }
  if (percent <= 0) return 0;
  return percent >= 100 ? int16_t{100} : static_cast<int16_t>(percent);
}

int16_t biff4OpenWriter(void** contextOut, void** blockOut, SizedHandle file) {
  return ssOpenWriter(BIFF4_WRITER_HOOKS, contextOut, blockOut, file);
}

void biff4FreeContext(void* context) {
  if (xlsIsWriters(context))
    biff4FreeWriteContext(static_cast<Biff4WriterContext*>(context));
  else
    biff4FreeReadContext(static_cast<Biff4ReaderContext*>(context));
}

}  // namespace

const SheetHooks BIFF4_HOOKS = {
    .newContext = biff4NewReadContext,
    .fileWord = 1,
    .freeContext = biff4FreeContext,
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = biff4Test,
    .fileType = BIFF4_FILE_TYPE,
    .fileCreator = BIFF4_FILE_CREATOR,
    .writerFlag = XLS_SIDE_FLAG,
};

// The writer's contexts come from their own allocator.
const SheetHooks BIFF4_WRITER_HOOKS = [] {
  SheetHooks hooks = BIFF4_HOOKS;
  hooks.newContext = biff4NewWriteContext;
  return hooks;
}();

const SheetModule ssModule = {
    .hooks = &BIFF4_HOOKS,
    .extension = "XLS",
    .readBegin = ssOn<biff4ReadBegin>,
    .readNext = ssOn<biff4ReadNext>,
    .writeBegin = ssOn<biff4WriteBegin>,
    .writeNext = ssOn<biff4WriteNext>,
    .writeEnd = ssOn<biff4WriteEnd>,
    .progress = ssOn<biff4Progress>,
    .setOption = ssOn<biff4SetOption>,
    .openWriter = biff4OpenWriter,
    .identify = biff4Identify,
    // Each entry has its side's commands only: a writer's command never
    // meets a reader's context.
    .sidesApart = true,
};

int16_t biff4TestHead(SizedHandle file, bool* password) {
  uint8_t head[HEAD_BYTES] = {};
  int32_t got = fileReadHead(file, head, sizeof head);
  *password = false;
  if (got <= BOF_TYPE) return 1;
  if (le16(head) != BIFF4_BOF || le16(head + 2) != BIFF4_BOF_LENGTH || le16(head + BOF_VERSION) != BIFF4_VERSION ||
      (head[BOF_TYPE] & BOF_TYPE_BITS) != BIFF_BOF_WORKSHEET)
    return 1;
  *password = le16(head + NEXT_RECORD) == BIFF_FILEPASS;
  return 0;
}

void* biff4NewReadContext() { return memNewRecord<Biff4ReaderContext>(); }

void biff4FreeReadContext(Biff4ReaderContext* c) {
  xlsFreeReaderTables(c->tables);
  xlsTableFree(&c->formats);
  memFreeRecord(c);
}
