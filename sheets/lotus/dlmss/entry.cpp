// The exported entries, the command switch and the small commands.
#include <cstring>

#include "framework/sheet/handlers.h"
#include "sheets/lotus/dlmss/dlmss.h"

namespace {

MessageSink& sinkSlot() {
  static MessageSink sink = nullptr;
  return sink;
}

// The head of the file looks like text: no NUL and at most one byte in
// eight a control character other than tab, CR and LF. Characters from
// 0x80 up are text of the Macintosh or the Windows character set.
constexpr int DLSS_TEST_BYTES = 1024;

bool looksLikeText(const uint8_t* bytes, int n) {
  int controls = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c == 0) return false;
    if ((c < 0x20 && c != DLSS_TAB && c != DLSS_CR && c != DLSS_LF && c != 0x0C) || c == 0x7F)
      ++controls;
  }
  return controls <= n / 8;
}

int16_t dlssOpenReader(void** contextOut, SizedHandle file) {
  if (!contextOut) return ERR_NO_MEMORY;
  auto* context = static_cast<DlssContext*>(dlssNewContext());
  *contextOut = context;
  if (!context) return ERR_NO_MEMORY;
  fileOpen(file, 1);  // a failed open shows at the first read
  context->file = file;
  return 0;
}

int16_t dlssOpenWriter(void** contextOut, void** blockOut, SizedHandle file) {
  if (!contextOut) return ERR_NO_MEMORY;
  if (blockOut) *blockOut = nullptr;
  auto* context = static_cast<DlssContext*>(dlssNewContext());
  *contextOut = context;
  if (!context) return ERR_NO_MEMORY;
  context->isWriter = 1;
  CellBlock* block = ssNewCellBlock();
  if (blockOut) *blockOut = block;
  if (!block) return ERR_NO_MEMORY;
  if (!blockOut) ssFreeCellBlock(block);
  fileDelete(file);
  int16_t made = fileCreate(file, DLSS_TYPE, DLSS_CREATOR);
  if (made != 0) return made;
  int16_t opened = fileOpen(file, 3);
  if (opened != 0) return opened;
  context->file = file;
  return 0;
}

int16_t dlssClose(DlssContext* context, CellBlock* block, const int32_t* result) {
  if (context) {
    if (context->file) {
      fileClose(context->file);
      if (result && *result != 0 && context->isWriter) fileDelete(context->file);
    }
    dlssFreeContext(context);
  }
  if (block) ssFreeCellBlock(block);
  return 0;
}

int16_t dlssSetOption(DlssContext* context, const int32_t* option) {
  if (!context || !option) return 0;
  uint32_t value = static_cast<uint32_t>(*option);
  context->crlf = value >= 0x10000u ? 1 : 0;
  context->variant = static_cast<int16_t>(value & 0xFFFF);
  return 0;
}

int16_t dlssOutputName(SizedHandle file) {
  auto* fo = static_cast<FileObject*>(memLock(file));
  if (!fo) return 0;
  ssOutputName(fo->path, "CSV", "");
  memUnlock(file);
  return 0;
}

int16_t dlssProgress(const DlssContext* context) {
  if (!context || context->fileSize <= 0) return 100;
  double percent = context->reader.position * 100.0 / context->fileSize;
  if (percent < 0) return 0;
  return percent >= 100 ? 100 : static_cast<int16_t>(percent);
}

int16_t dlssIdentify(SizedHandle file) {
  auto* fo = static_cast<const FileObject*>(memLock(file));
  if (!fo) return 0;
  bool open = fo->dosHandle != -1;
  memUnlock(file);
  int16_t answer;
  if (open) {
    int32_t at = fileTell(file);
    answer = dlssTest(file);
    fileSeek(file, at, 0);
  } else {
    answer = ssValidate(DLSS_HOOKS, file);
  }
  return answer == 0 ? 2 : 0;
}

int16_t dlssDispatch(int16_t command, void* contextArg, intptr_t argument, void* extra) {
  auto* context = static_cast<DlssContext*>(contextArg);
  auto* block = reinterpret_cast<CellBlock*>(argument);
  switch (command) {
    case SS_CMD_READ_BEGIN: return context ? dlssReadBegin(context, block) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_BEGIN: return context ? dlssWriteBegin(context) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_END: return context ? dlssWriteEnd(context) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_READ_NEXT: return context ? dlssReadNext(context, block) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_WRITE_NEXT: return context ? dlssWriteNext(context, block) : static_cast<int16_t>(ERR_IO);
    case SS_CMD_PROGRESS: return dlssProgress(context);
    case SS_CMD_OPEN_READER: return dlssOpenReader(static_cast<void**>(contextArg), ssFileOf(extra));
    case SS_CMD_OPEN_WRITER:
      return dlssOpenWriter(static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                            ssFileOf(extra));
    case SS_CMD_CLOSE: return dlssClose(context, block, static_cast<const int32_t*>(extra));
    case SS_CMD_VALIDATE: return ssValidate(DLSS_HOOKS, ssFileOf(extra));
    case SS_CMD_OUTPUT_NAME: return dlssOutputName(ssFileOf(extra));
    case SS_CMD_SET_OPTION: return dlssSetOption(context, static_cast<const int32_t*>(extra));
    case SS_CMD_IDENTIFY: return dlssIdentify(ssFileOf(extra));
    case SS_CMD_ALLOCATE:
      return ssAllocate(DLSS_HOOKS, static_cast<void**>(contextArg), reinterpret_cast<void**>(argument),
                        ssFileOf(extra));
    case SS_CMD_SET_MESSAGE_SINK: sinkSlot() = reinterpret_cast<MessageSink>(extra); return 0;
    case SS_CMD_QUERY: return 1;
    default: return 0;
  }
}

}  // namespace

CatchPoint* dlssCatch() {
  static CatchPoint point;
  return &point;
}

const SheetHooks DLSS_HOOKS = {
    .catchPoint = dlssCatch(),
    .newContext = dlssNewContext,
    .fileWord = 0,
    .freeContext = [](void* c) { dlssFreeContext(static_cast<DlssContext*>(c)); },
    .newBlock = ssNewSheetBlock,
    .freeBlock = ssFreeSheetBlock,
    .formatTest = dlssTest,
};

void* dlssNewContext() { return memNewRecord<DlssContext>(); }

void dlssFreeContext(DlssContext* context) {
  memFreeLocked(&context->fieldHandle);
  context->field = nullptr;
  memFreeRecord(context);
}

int16_t dlssTest(SizedHandle file) {
  uint8_t head[DLSS_TEST_BYTES];
  if (fileSeek(file, 0, 0) != 0) return 1;
  int16_t n = fileRead(file, head, sizeof head);
  if (n == ERR_EOF) return 0;  // an empty file is an empty sheet
  if (n < 0) return 1;
  return looksLikeText(head, n) ? 0 : 1;
}

MessageSink dlssMessageSink() { return sinkSlot(); }

SS_EXPORT int16_t RDRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DLSS_HOOKS, dlssDispatch, command, context, argument, extra);
}

SS_EXPORT int16_t WTRMAIN(int16_t command, void* context, intptr_t argument, void* extra) {
  return ssEntry(DLSS_HOOKS, dlssDispatch, command, context, argument, extra);
}
