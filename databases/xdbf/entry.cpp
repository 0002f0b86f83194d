// The exported entries, the command switch and the small commands.
#include <cstring>

#include "databases/common/frame.h"
#include "databases/xdbf/xdbf.h"
#include "framework/sheet/handlers.h"
#include "sheets/lotus/common/records.h"

namespace {

MessageSink& sinkSlot() {
  static MessageSink sink = nullptr;
  return sink;
}

int16_t dbfOutputName(SizedHandle file) {
  auto* fo = static_cast<FileObject*>(memLock(file));
  if (!fo) return 0;
  ssOutputName(fo->path, "DBF", " (DBF)");
  memUnlock(file);
  return 0;
}

// Commands that work on a context note the catch point there, so that the
// format code can unwind to it.
bool takesCatchPoint(int16_t command) {
  return (command >= SS_CMD_READ_BEGIN && command <= SS_CMD_WRITE_NEXT) || command == SS_CMD_PROGRESS ||
         command == SS_CMD_CLOSE || command == SS_CMD_SET_OPTION;
}

int16_t dbfDispatch(int16_t command, void* contextArg, intptr_t argument, void* extra) {
  auto* context = static_cast<DbfContext*>(contextArg);
  auto* record = reinterpret_cast<InterchangeRecord*>(argument);
  if (context && takesCatchPoint(command)) context->catchPoint = dbfCatch();
  bool ready = context && record;
  switch (command) {
    case SS_CMD_READ_BEGIN: return ready ? dbfReadBegin(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_READ_END: return 0;
    case SS_CMD_WRITE_BEGIN: return ready ? dbfWriteBegin(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_END: return context ? dbfWriteEnd(context) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_READ_NEXT: return ready ? dbfReadNext(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_NEXT: return ready ? dbfWriteNext(context, record) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_PROGRESS: return dbfProgress(context);
    case SS_CMD_OPEN_READER:
      return contextArg ? dbfOpenReader(static_cast<void**>(contextArg), ssFileOf(extra))
                        : static_cast<int16_t>(ERR_NO_MEMORY);
    case SS_CMD_OPEN_WRITER:
      return contextArg ? dbfOpenWriter(static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                                        ssFileOf(extra))
                        : static_cast<int16_t>(ERR_NO_MEMORY);
    case SS_CMD_CLOSE: return ssClose(DBF_HOOKS, context, record, static_cast<const int32_t*>(extra));
    case SS_CMD_VALIDATE: return ssValidate(DBF_HOOKS, ssFileOf(extra));
    case SS_CMD_OUTPUT_NAME: return dbfOutputName(ssFileOf(extra));
    case SS_CMD_SET_OPTION: return context ? dbfSetOption(context, static_cast<const int32_t*>(extra)) : 0;
    case SS_CMD_IDENTIFY: return dbIdentify(DBF_HOOKS, ssFileOf(extra));
    case SS_CMD_ALLOCATE:
      return ssAllocate(DBF_HOOKS, static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                        ssFileOf(extra));
    case SS_CMD_SET_MESSAGE_SINK: sinkSlot() = reinterpret_cast<MessageSink>(extra); return 0;
    case SS_CMD_QUERY: return 1;
    default: return 0;
  }
}

}  // namespace

CatchPoint* dbfCatch() {
  static CatchPoint point;
  return &point;
}

MessageSink dbfMessageSink() { return sinkSlot(); }

void dbfThrow(const DbfContext* context, ResultCode code) {
  errThrow(context && context->catchPoint ? context->catchPoint : dbfCatch(), code);
}

const SheetHooks DBF_HOOKS = {
    .catchPoint = dbfCatch(),
    .newContext = dbfNewContext,
    .fileWord = 0,
    .freeContext = [](void* c) { dbfFreeContext(static_cast<DbfContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = dbfTest,
};

void* dbfNewContext() {
  DbfContext* context = memNewRecord<DbfContext>();
  if (context) context->writeVersion = DBF_WRITE_DBASE3;
  return context;
}

void dbfFreeContext(DbfContext* context) {
  memFreeLocked(&context->recordHandle);
  memFreeLocked(&context->slotHandle);
  memFreeLocked(&context->imageHandle);
  memFreeRecord(context);
}

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DBF_HOOKS, dbfDispatch, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DBF_HOOKS, dbfDispatch, command, context, argument, extra);
}
