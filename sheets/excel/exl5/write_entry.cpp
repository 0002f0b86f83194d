// The writer's context and the commands around its cells: opening, the
// option, progress, the compound file made at WRITE_BEGIN, and closing.
#include <cstring>
#include <initializer_list>

#include "framework/common/ole.h"
#include "framework/sheet/handlers.h"
#include "sheets/excel/common/cell_stream.h"
#include "sheets/excel/exl5/writer.h"

namespace {

constexpr OSType BIFF5_FILE_TYPE = makeOSType("XLS5");
constexpr OSType BIFF5_FILE_CREATOR = makeOSType("XCEL");

constexpr const char* BIFF5_COMPOBJ_STREAM = "\1CompObj";
constexpr const char* BIFF5_SUMMARY_STREAM = "\5SummaryInformation";

// The published compound-object stream of an Excel 5.0 worksheet: its
// class, its name for people and for the clipboard.
constexpr uint8_t BIFF5_COMPOBJ[] = {
    0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 30,   0,    0,    0,    'M',  'i',  'c',  'r',  'o',  's',
    'o',  'f',  't',  ' ',  'E',  'x',  'c',  'e',  'l',  ' ',  '5',  '.',  '0',  ' ',  'W',  'o',  'r',  'k',  's',
    'h',  'e',  'e',  't',  0,    6,    0,    0,    0,    'B',  'i',  'f',  'f',  '5',  0,    14,   0,    0,    0,
    'E',  'x',  'c',  'e',  'l',  '.',  'S',  'h',  'e',  'e',  't',  '.',  '5',  0,    0,    0,    0,    0,
};
static_assert(sizeof BIFF5_COMPOBJ == 94);

// The compound-file layer's status codes (small positive numbers) as the
// system's result codes.
constexpr uint16_t OLE_ACCESS_DENIED = 0x05, OLE_NO_MEMORY = 0x08, OLE_SHARING = 0x20, OLE_LOCKED = 0x21;
constexpr uint16_t OLE_MEDIUM_FULL = 0x70;

ResultCode resultOfOle(ResultCode status) {
  if (status < 0) return status;
  switch (status) {
    case OLE_MEDIUM_FULL: return ERR_DISK_FULL;
    case OLE_ACCESS_DENIED:
    case OLE_SHARING:
    case OLE_LOCKED: return ERR_PERMISSION;
    case OLE_NO_MEMORY: return ERR_NO_MEMORY;
    default: return ERR_IO;
  }
}

// A small stream written whole and closed again.
void writeSmallStream(SizedHandle storage, const char* name, const void* bytes, int32_t n) {
  int16_t slot = -1;
  if (oleCreateStream(storage, name, &slot) != 0) biff5ThrowOle(storage);
  int32_t written = n > 0 ? oleWriteStream(storage, slot, bytes, n) : 0;
  ResultCode status = oleLastError(storage);
  oleCloseStream(storage, slot);  // which forgets the status
  if (status != 0 || written != n) ssThrow(status ? resultOfOle(status) : ERR_IO);
}

}  // namespace

ResultCode biff5ReleaseWorkbook(Biff5WriterContext* c) {
  ResultCode released = 0;
  if (c->storage) {
    if (c->bookSlot >= 0) oleCloseStream(c->storage, c->bookSlot);
    c->bookSlot = -1;
    if (ResultCode r = oleReleaseRoot(c->storage)) released = resultOfOle(r);
    oleFreeStorage(c->storage);
    c->storage = 0;
  }
  if (c->oleStarted) oleShutdown();
  c->oleStarted = 0;
  return released;
}

void biff5ThrowOle(SizedHandle storage) {
  ResultCode status = oleLastError(storage);
  ssThrow(status ? resultOfOle(status) : ERR_IO);
}

void* biff5NewWriteContext() {
  auto* c = memNewRecord<Biff5WriterContext>();
  if (!c) return nullptr;
  c->isWriter = 1;
  c->bookSlot = -1;
  return c;
}

void biff5FreeWriteContext(Biff5WriterContext* c) {
  biff5ReleaseWorkbook(c);
  xlsDropCellStream(&c->cellStream);
  for (XlsTable* t : {&c->fonts, &c->formats, &c->xfs, &c->notes}) xlsTableFree(t);
  xlsRowTablesFree(c->rowTables);
  memFreeRecord(c);
}

// The compound file is made afresh at WRITE_BEGIN: until then no file
// stands under the destination's path.
int16_t biff5OpenWriter(void** contextOut, void** blockOut, SizedHandle file) {
  if (blockOut) *blockOut = nullptr;
  auto* c = static_cast<Biff5WriterContext*>(biff5NewWriteContext());
  *contextOut = c;
  if (!c) return ERR_NO_MEMORY;
  fileClose(file);
  fileDelete(file);
  c->file = file;
  if (MemLock fo{file}) fo.as<FileObject>()->lastResult = 0;
  CellBlock* block = ssNewCellBlock();
  if (blockOut)
    *blockOut = block;
  else
    ssFreeCellBlock(block);
  return block ? 0 : ERR_NO_MEMORY;
}

int16_t biff5WriteSetOption(Biff5WriterContext* c, const int32_t* option) {
  if (option) c->date1904 = (*option & XLS_OPTION_1904) ? 1 : 0;
  return 0;
}

int16_t biff5WriteProgress([[maybe_unused]] const Biff5WriterContext* c, const CellBlock* block) {
  if (block->rows <= 0 || block->row <= 0) return 0;
  double percent = static_cast<double>(block->row) * 100 / block->rows;
  return percent >= 100 ? int16_t{100} : static_cast<int16_t>(percent);
}

int16_t biff5WriteBegin(Biff5WriterContext* c, CellBlock* block) {
  if (ResultCode started = oleStartup()) return started;
  c->oleStarted = 1;
  c->storage = oleNewStorage(c->file, BIFF5_STREAM_SLOTS);
  if (!c->storage) return ERR_NO_MEMORY;
  if (ResultCode created = oleCreateRoot(c->storage)) return resultOfOle(created);
  if (ResultCode opened = xlsOpenCellStream(&c->cellStream)) return opened;
  fileSetMacType(c->file, BIFF5_FILE_TYPE, BIFF5_FILE_CREATOR);

  if (oleCreateStream(c->storage, BIFF5_STREAM, &c->bookSlot) != 0) {
    c->bookSlot = -1;
    biff5ThrowOle(c->storage);
  }
  writeSmallStream(c->storage, BIFF5_COMPOBJ_STREAM, BIFF5_COMPOBJ, sizeof BIFF5_COMPOBJ);
  writeSmallStream(c->storage, BIFF5_SUMMARY_STREAM, nullptr, 0);

  c->output.fill = 0;
  c->xfCount = 0;
  c->noteCount = 0;
  biff5DeclareFonts(block);
  biff5DefaultFonts(c);
  biff5DefaultFormats(c);
  xlsSetTarget(c, c->cellStream);
  return 0;
}

// A failed conversion leaves no workbook; neither does a compound file
// that could not be written out.
int16_t biff5WriteClose(Biff5WriterContext* c, CellBlock* block, const int32_t* result) {
  int32_t deciding = result ? *result : 0;
  if (ResultCode released = biff5ReleaseWorkbook(c)) deciding = released;
  // The frame closes the destination, deletes it when the result says so,
  // and frees the context and the block.
  return ssClose(BIFF5_HOOKS, c, block, &deciding);
}
