// The library's handler table and its context.
#include "databases/common/frame.h"
#include "databases/xdbf/xdbf.h"
#include "framework/sheet/module.h"

// The freeContext hook takes an untyped pointer, so the lambda restores the DbfContext type before
// calling dbfFreeContext. The writer flag is given as a byte offset, since this constant table
// belongs to no single context.
const SheetHooks DBF_HOOKS = {
    .newContext = dbfNewContext,
    .freeContext = [](void* c) { dbfFreeContext(static_cast<DbfContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = dbfTest,
    .fileType = DBF_TYPE,
    .fileCreator = DBF_CREATOR,
    .writerFlag = offsetof(DbfContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &DBF_HOOKS,
    .block = SS_BLOCK_RECORD,
    .extension = "DBF",
    .readBegin = ssOn<dbfReadBegin>,
    .readNext = ssOn<dbfReadNext>,
    .writeBegin = ssOn<dbfWriteBegin>,
    .writeNext = ssOn<dbfWriteNext>,
    .writeEnd = ssOn<dbfWriteEnd>,
    .progress = ssOn<dbfProgress>,
    .setOption = ssOn<dbfSetOption>,
    .openReader = dbfOpenReader,
    .openWriter = dbfOpenWriter,
};

// Gives null when memory runs out, which dbfOpenReader turns into ERR_NO_MEMORY.
void* dbfNewContext() {
  DbfContext* context = memNewRecord<DbfContext>();
  if (context) context->writeVersion = DBF_WRITE_DBASE3;
  return context;
}

// The three handles are stored inside the context, so they must go before it does. The context
// itself must not be null.
void dbfFreeContext(DbfContext* context) {
  memFreeLocked(&context->recordHandle);
  memFreeLocked(&context->slotHandle);
  memFreeLocked(&context->imageHandle);
  memFreeRecord(context);
}
