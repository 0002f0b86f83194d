// The exported entries, the command switch and the small commands.
#include <cstring>

#include "databases/common/frame.h"
#include "databases/dlmdb/dlmdb.h"
#include "framework/sheet/handlers.h"
#include "sheets/lotus/common/records.h"

namespace {

MessageSink& sinkSlot() {
  static MessageSink sink = nullptr;
  return sink;
}

int16_t dldbOutputName(intptr_t variantWord, SizedHandle file) {
  auto* fo = static_cast<FileObject*>(memLock(file));
  if (!fo) return 0;
  const DldbVariant& variant = dldbVariant(static_cast<int16_t>(variantWord & 0xFFFF));
  ssOutputName(fo->path, variant.extension, "");
  memUnlock(file);
  return 0;
}

bool takesCatchPoint(int16_t command) {
  return (command >= SS_CMD_READ_BEGIN && command <= SS_CMD_WRITE_NEXT) || command == SS_CMD_CLOSE ||
         command == SS_CMD_SET_OPTION;
}

int16_t dldbProgress(const DldbContext* context) {
  if (!context || !context->file) return 0;
  return dbProgress(context->file, context->fileSize);
}

int16_t dldbDispatch(int16_t command, void* contextArg, intptr_t argument, void* extra) {
  auto* context = static_cast<DldbContext*>(contextArg);
  auto* record = reinterpret_cast<InterchangeRecord*>(argument);
  if (context && takesCatchPoint(command)) context->catchPoint = dldbCatch();
  bool ready = context && record;
  switch (command) {
    case SS_CMD_READ_BEGIN: return ready ? dldbReadBegin(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_READ_END: return 0;
    case SS_CMD_WRITE_BEGIN: return ready ? dldbWriteBegin(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_END: return context ? dldbWriteEnd(context) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_READ_NEXT: return ready ? dldbReadNext(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_NEXT: return ready ? dldbWriteNext(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_PROGRESS: return dldbProgress(context);
    case SS_CMD_OPEN_READER:
      return contextArg ? dldbOpenReader(static_cast<void**>(contextArg), ssFileOf(extra))
                        : static_cast<int16_t>(ERR_NO_MEMORY);
    case SS_CMD_OPEN_WRITER:
      return contextArg ? dldbOpenWriter(static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                                         ssFileOf(extra))
                        : static_cast<int16_t>(ERR_NO_MEMORY);
    case SS_CMD_CLOSE: return ssClose(DLDB_HOOKS, context, record, static_cast<const int32_t*>(extra));
    case SS_CMD_VALIDATE: return ssValidate(DLDB_HOOKS, ssFileOf(extra));
    case SS_CMD_OUTPUT_NAME: return dldbOutputName(reinterpret_cast<intptr_t>(contextArg), ssFileOf(extra));
    case SS_CMD_SET_OPTION: return context ? dldbSetOption(context, static_cast<const int32_t*>(extra)) : 0;
    case SS_CMD_IDENTIFY: return dbIdentify(DLDB_HOOKS, ssFileOf(extra));
    case SS_CMD_ALLOCATE:
      return ssAllocate(DLDB_HOOKS, static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                        ssFileOf(extra));
    case SS_CMD_SET_MESSAGE_SINK: sinkSlot() = reinterpret_cast<MessageSink>(extra); return 0;
    case SS_CMD_QUERY: return 1;
    default: return 0;
  }
}

}  // namespace

const DldbVariant& dldbVariant(int32_t option) {
  for (const DldbVariant& v : DLDB_VARIANTS)
    if (v.option == (option & 0xFFFF)) return v;
  return DLDB_OTHER_VARIANT;
}

CatchPoint* dldbCatch() {
  static CatchPoint point;
  return &point;
}

MessageSink dldbMessageSink() { return sinkSlot(); }

void dldbThrow(const DldbContext* context, ResultCode code) {
  errThrow(context && context->catchPoint ? context->catchPoint : dldbCatch(), code);
}

const SheetHooks DLDB_HOOKS = {
    .catchPoint = dldbCatch(),
    .newContext = dldbNewContext,
    .fileWord = 0,
    .freeContext = [](void* c) { dldbFreeContext(static_cast<DldbContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = dldbTest,
    .readEndsWithMinusOne = true,
};

void* dldbNewContext() {
  DldbContext* context = memNewRecord<DldbContext>();
  if (!context) return nullptr;
  context->separator = DLDB_COMMA;
  context->quote = DLDB_QUOTE;
  return context;
}

void dldbFreeContext(DldbContext* context) {
  memFreeLocked(&context->textHandle);
  memFreeLocked(&context->widthHandle);
  memFreeRecord(context);
}

int16_t dldbSetOption(DldbContext* context, const int32_t* option) {
  int32_t value = option ? *option : 0;
  const DldbVariant& variant = dldbVariant(value);
  context->separator = variant.separator;
  context->quote = variant.quote;
  context->formatted = variant.formatted;
  context->crlf = (static_cast<uint32_t>(value) >> 16) != 0 ? 1 : 0;
  return 0;
}

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DLDB_HOOKS, dldbDispatch, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DLDB_HOOKS, dldbDispatch, command, context, argument, extra);
}
