// The library's handler table, its context, variants and option.
#include "databases/common/frame.h"
#include "databases/dlmdb/dlmdb.h"
#include "framework/sheet/module.h"

namespace {

// Without a context or an open file the progress is 0.
int16_t dldbProgress(const DldbContext* context) {
  if (!context || !context->file) return 0;
  return dbProgress(context->file, context->fileSize);
}

}  // namespace

// The handlers take an untyped context, hence the cast in freeContext. writerFlag gives the place
// of isWriter as a byte offset, so it can be found without knowing DldbContext.
const SheetHooks DLDB_HOOKS = {
    .newContext = dldbNewContext,
    .freeContext = [](void* c) { dldbFreeContext(static_cast<DldbContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = dldbTest,
    .readEndsWithMinusOne = true,
    .fileType = DLDB_TYPE,
    .fileCreator = DLDB_CREATOR,
    .writerFlag = offsetof(DldbContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &DLDB_HOOKS,
    .block = SS_BLOCK_RECORD,
    .extensionFor = dldbExtension,
    .readBegin = ssOn<dldbReadBegin>,
    .readNext = ssOn<dldbReadNext>,
    .writeBegin = ssOn<dldbWriteBegin>,
    .writeNext = ssOn<dldbWriteNext>,
    .writeEnd = ssOn<dldbWriteEnd>,
    .progress = ssOn<dldbProgress>,
    .setOption = ssOn<dldbSetOption>,
};

// An option that matches no table row gets DLDB_OTHER_VARIANT, which has commas and quotes like
// CSV but the extension TAB.
const DldbVariant& dldbVariant(int32_t option) {
  for (const DldbVariant& v : DLDB_VARIANTS)
    if (v.option == ssOptionVariant(option)) return v;
  return DLDB_OTHER_VARIANT;
}

const char* dldbExtension(int32_t option) { return dldbVariant(option).extension; }

// Starts with comma and quote, the same as DLDB_OTHER_VARIANT, so the context has a separator
// before dldbSetOption is called.
void* dldbNewContext() {
  DldbContext* context = memNewRecord<DldbContext>();
  if (!context) return nullptr;
  context->separator = DLDB_COMMA;
  context->quote = DLDB_QUOTE;
  return context;
}

// The text and width handles are stored in the context, so they are freed before it. The context
// must not be null.
void dldbFreeContext(DldbContext* context) {
  memFreeLocked(&context->textHandle);
  memFreeLocked(&context->widthHandle);
  memFreeRecord(context);
}

int16_t dldbSetOption(DldbContext* context, const int32_t* option) {
  // A null option counts as 0, which selects DLDB_OTHER_VARIANT.
  int32_t value = option ? *option : 0;
  const DldbVariant& variant = dldbVariant(value);
  context->separator = variant.separator;
  context->quote = variant.quote;
  context->formatted = variant.formatted;
  context->crlf = ssOptionForPc(value) ? 1 : 0;
  return 0;
}
