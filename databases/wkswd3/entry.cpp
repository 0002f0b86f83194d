// The library's handler table, its context, the content test and closing.
#include "databases/common/frame.h"
#include "databases/wkswd3/wkswd3.h"
#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"

namespace {

// A failed conversion leaves no database; neither does a compound file
// that could not be written out. A reader never deletes its source.
int16_t wwdbClose(void* context, void* record, const int32_t* result) {
  // A null result counts as success. For a writer, a failure to release the storage replaces the
  // conversion's own result, and ssClose then acts on that. For a reader the failure is ignored,
  // as its source was not changed.
  int32_t deciding = result ? *result : 0;
  if (auto* c = static_cast<WwdbContext*>(context)) {
    ResultCode closed = wwdbCloseStorage(c);
    if (closed != 0 && c->isWriter) deciding = closed;
  }
  return ssClose(WWDB_HOOKS, context, record, &deciding);
}

}  // namespace

// The writerFlag offset lets the shared code find isWriter in a context whose type it does not
// know.
const SheetHooks WWDB_HOOKS = {
    .newContext = wwdbNewContext,
    .freeContext = [](void* c) { wwdbFreeContext(static_cast<WwdbContext*>(c)); },
    .newBlock = dbNewBlock,
    .freeBlock = dbFreeBlock,
    .formatTest = wwdbTest,
    .fileType = WWDB_TYPE,
    .fileCreator = WWDB_CREATOR,
    .writerFlag = offsetof(WwdbContext, isWriter),
};

const SheetModule ssModule = {
    .hooks = &WWDB_HOOKS,
    .block = SS_BLOCK_RECORD,
    .extension = "WDB",
    .readBegin = ssOn<wwdbReadBegin>,
    .readNext = ssOn<wwdbReadNext>,
    .writeBegin = ssOn<wwdbWriteBegin>,
    .writeNext = ssOn<wwdbWriteNext>,
    .writeEnd = ssOn<wwdbWriteEnd>,
    .progress = ssOn<wwdbProgress>,
    .openWriter = wwdbOpenWriter,
    .close = wwdbClose,
};

void* wwdbNewContext() {
  auto* c = memNewRecord<WwdbContext>();
  // Slot 0 is a real slot, so -1 has to mark that no stream is open; zeroed memory would not do.
  if (c) c->stream.slot = -1;
  return c;
}

void wwdbFreeContext(WwdbContext* c) {
  // The storage is reached through the context, so it goes first. After wwdbClose this second call
  // finds nothing left and does no harm.
  wwdbCloseStorage(c);
  memFreeRecord(c);
}

ResultCode wwdbCloseStorage(WwdbContext* c) {
  ResultCode released = 0;
  WorksStream& s = c->stream;
  // Stream, root, storage and then OLE itself are let go in the reverse order of opening. The
  // fields are cleared on the way, so a repeated call returns 0.
  if (s.storage) {
    if (s.slot >= 0) oleCloseStream(s.storage, s.slot);
    s.slot = -1;
    released = oleReleaseRoot(s.storage);
    oleFreeStorage(s.storage);
    s.storage = 0;
  }
  if (c->oleStarted) oleShutdown();
  c->oleStarted = 0;
  // A negative code is already one of ours and passes through; a positive one becomes ERR_IO.
  if (released < 0) return released;
  if (released > 0) return ERR_IO;
  return 0;
}

// Answers 0 for a match and 1 for everything else, a failed OLE start included. What was opened at
// one level is closed at that same level, so a failure further in still unwinds fully.
int16_t wwdbTest(SizedHandle file) {
  if (oleStartup() != 0) return 1;
  int16_t answer = 1;
  if (oleIsCompoundFile(file) == 1) {
    if (SizedHandle storage = oleNewStorage(file, OLE_MIN_SLOTS)) {
      int16_t slot = -1;
      if (oleOpenRoot(storage, 0) == 0) {
        if (oleOpenStream(storage, WWDB_STREAM, &slot, 0) == 0) {
          uint8_t head[WWDB_TEST_BYTES] = {};
          int32_t got = oleReadStream(storage, slot, head, sizeof head);
          // A short stream will do if it reaches the minimum; the buffer is zeroed, so bytes not
          // read cannot match by chance.
          if (oleLastError(storage) == 0 && got >= WWDB_TEST_MINIMUM && le16(head) == WKS_REC_W3_BEGIN &&
              le16(head + WWDB_SECOND_TYPE) == WKS_REC_CHARACTERS)
            answer = 0;
          oleCloseStream(storage, slot);
        }
        oleReleaseRoot(storage);
      }
      oleFreeStorage(storage);
    }
  }
  oleShutdown();
  return answer;
}

int16_t wwdbProgress(const WwdbContext* context) { return context ? worksProgress(&context->stream) : int16_t{0}; }
