// The library's handler table and its context.
#include "databases/common/frame.h"
#include "databases/wksmd3/wksmd3.h"
#include "framework/sheet/module.h"

// The framework sees the context only as a void pointer, so freeContext casts it back and
// writerFlag gives isWriter as a byte offset within the struct.
const SheetHooks WMDB_HOOKS = {
    .newContext = wmdbNewContext,
    .freeContext = [](void* c) { wmdbFreeContext(static_cast<WmdbContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = wmdbTest,
    .fileType = WMDB_TYPE,
    .fileCreator = WMDB_CREATOR,
    .writerFlag = offsetof(WmdbContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &WMDB_HOOKS,
    .block = SS_BLOCK_RECORD,
    .extension = "WDB",
    .readBegin = ssOn<wmdbReadBegin>,
    .readNext = ssOn<wmdbReadNext>,
    .writeBegin = ssOn<wmdbWriteBegin>,
    .writeNext = ssOn<wmdbWriteNext>,
    .writeEnd = ssOn<wmdbWriteEnd>,
    .progress = ssOn<wmdbProgress>,
};

void* wmdbNewContext() { return memNewRecord<WmdbContext>(); }

// The handle of the pending block lives inside the context, so the block must go first: once the
// record is freed, its handle can no longer be reached.
void wmdbFreeContext(WmdbContext* context) {
  memFreeLocked(&context->blockHandle);
  memFreeRecord(context);
}
