#include "framework/sheet/handlers.h"

#include <cstring>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/names.h"
#include "framework/sheet/protocol.h"

namespace {

// Closes a file on every way out of a scope.
class FileCloser {
 public:
  explicit FileCloser(SizedHandle file) : file_(file) {}
  ~FileCloser() { fileClose(file_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  SizedHandle file_;
};

void setContextFile(const SheetHooks& hooks, void* context, SizedHandle file) {
  std::memcpy(static_cast<uint8_t*>(context) + 2 * static_cast<ptrdiff_t>(hooks.fileWord), &file, sizeof file);
}

void markWriter(const SheetHooks& hooks, void* context) {
  if (hooks.writerFlag >= 0) static_cast<uint8_t*>(context)[hooks.writerFlag] = 1;
}

bool madeByWriter(const SheetHooks& hooks, const void* context) {
  return hooks.writerFlag < 0 || static_cast<const uint8_t*>(context)[hooks.writerFlag] != 0;
}

}  // namespace

CatchPoint* ssCatchPoint() {
  static CatchPoint point;
  return &point;
}

void ssThrow(ResultCode code) { errThrow(ssCatchPoint(), code); }

namespace {

// The commands that read the source.
bool readsSource(int16_t command) {
  return command == SS_CMD_OPEN_READER || command == SS_CMD_READ_BEGIN || command == SS_CMD_READ_NEXT ||
         command == SS_CMD_READ_END;
}

}  // namespace

int16_t ssCommandResult(const SheetHooks& hooks, int16_t command, bool thrown, ResultCode result) {
  // A read past the end of the source is a file that ends before its data:
  // damaged, not a fault of the library. The writers' reads of their own
  // working files keep the code.
  if (result == ERR_EOF && readsSource(command)) return ERR_DAMAGED;
  if (thrown) return result < -1 ? result : ERR_IO;
  if (command == SS_CMD_READ_NEXT && result == -1 && hooks.readEndsWithMinusOne) return 0;
  return result;
}

int16_t ssEntry(const SheetHooks& hooks, SheetDispatcher dispatch, int16_t command, void* context, intptr_t argument,
                void* extra) noexcept {
  return ssRunCommand(hooks, command, [&] { return dispatch(command, context, argument, extra); });
}

int16_t ssAllocate(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file) {
  if (!contextOut) return ERR_NO_MEMORY;
  *contextOut = nullptr;
  if (blockOut) *blockOut = nullptr;
  void* context = hooks.newContext ? hooks.newContext() : nullptr;
  if (!context) return ERR_NO_MEMORY;
  *contextOut = context;
  setContextFile(hooks, context, file);
  if (blockOut) {
    void* block = hooks.newBlock ? hooks.newBlock() : nullptr;
    if (!block) return ERR_NO_MEMORY;
    *blockOut = block;
  }
  return 0;
}

SizedHandle ssContextFile(const SheetHooks& hooks, const void* context) {
  SizedHandle file = 0;
  if (context)
    std::memcpy(&file, static_cast<const uint8_t*>(context) + 2 * static_cast<ptrdiff_t>(hooks.fileWord), sizeof file);
  return file;
}

int16_t ssOpenReader(const SheetHooks& hooks, void** contextOut, SizedHandle file) {
  *contextOut = hooks.newContext();
  if (!*contextOut) return ERR_NO_MEMORY;
  fileOpen(file, FILE_OPEN_READ);
  setContextFile(hooks, *contextOut, file);
  return 0;
}

int16_t ssOpenWriter(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file) {
  if (blockOut) *blockOut = nullptr;
  *contextOut = hooks.newContext();
  if (!*contextOut) return ERR_NO_MEMORY;
  markWriter(hooks, *contextOut);
  fileDelete(file);
  if (ResultCode made = fileCreate(file, hooks.fileType, hooks.fileCreator)) return made;
  if (ResultCode opened = fileOpen(file, FILE_OPEN_READWRITE)) return opened;
  setContextFile(hooks, *contextOut, file);
  void* block = hooks.newBlock();
  if (blockOut)
    *blockOut = block;
  else if (block)
    hooks.freeBlock(block);
  return block ? 0 : ERR_NO_MEMORY;
}

int16_t ssClose(const SheetHooks& hooks, void* context, void* block, const int32_t* result) {
  if (context) {
    if (SizedHandle file = ssContextFile(hooks, context)) {
      fileClose(file);
      if (result && *result != 0 && madeByWriter(hooks, context)) fileDelete(file);
    }
    hooks.freeContext(context);
  }
  if (block) hooks.freeBlock(block);
  return 0;
}

int16_t ssValidate(const SheetHooks& hooks, SizedHandle file) {
  int16_t opened = fileOpen(file, FILE_OPEN_READ);
  if (opened != 0) return opened;
  FileCloser closer(file);
  return hooks.formatTest ? hooks.formatTest(file) : int16_t{1};
}

int16_t ssIdentify(const SheetHooks& hooks, SizedHandle file) {
  if (!hooks.formatTest) return 0;
  int32_t at = fileTell(file);
  int16_t answer = hooks.formatTest(file);
  if (at >= 0) fileSeek(file, at, FILE_SEEK_START);
  return answer == 0 ? 2 : 0;
}

int16_t ssOutputName(char* path, const char* extension, [[maybe_unused]] const char* suffix) {
  char copy[FILE_PATH_SIZE];
  std::memcpy(copy, path, sizeof copy);
  copy[sizeof copy - 1] = 0;
  return ssBuildDosName(path, FILE_PATH_SIZE, copy, extension);
}

int16_t ssFileOutputName(SizedHandle file, const char* extension) {
  MemLock fo(file);
  if (!fo) return 0;
  ssOutputName(fo.as<FileObject>()->path, extension, "");
  return 0;
}

void* ssNewSheetBlock() { return ssNewCellBlock(); }
void ssFreeSheetBlock(void* block) { ssFreeCellBlock(static_cast<CellBlock*>(block)); }
