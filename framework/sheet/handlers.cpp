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

}  // namespace

int16_t ssAllocate(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file) {
  if (!contextOut) return ERR_NO_MEMORY;
  *contextOut = nullptr;
  if (blockOut) *blockOut = nullptr;
  void* context = hooks.newContext ? hooks.newContext() : nullptr;
  if (!context) return ERR_NO_MEMORY;
  *contextOut = context;
  std::memcpy(static_cast<uint8_t*>(context) + 2 * hooks.fileWord, &file, sizeof file);
  if (blockOut) {
    void* block = hooks.newBlock ? hooks.newBlock() : nullptr;
    if (!block) return ERR_NO_MEMORY;
    *blockOut = block;
  }
  return 0;
}

SizedHandle ssContextFile(const SheetHooks& hooks, const void* context) {
  SizedHandle file = 0;
  if (context) std::memcpy(&file, static_cast<const uint8_t*>(context) + 2 * hooks.fileWord, sizeof file);
  return file;
}

int16_t ssValidate(const SheetHooks& hooks, SizedHandle file) {
  int16_t opened = fileOpen(file, 1);
  if (opened != 0) return opened;
  FileCloser closer(file);
  return hooks.formatTest ? hooks.formatTest(file) : 1;
}

int16_t ssOutputName(char* path, const char* extension, const char* suffix) {
  (void)suffix;
  char copy[256];
  std::memcpy(copy, path, sizeof copy);
  copy[sizeof copy - 1] = 0;
  return ssBuildDosName(path, 256, copy, extension);
}

int16_t ssEntry(const SheetHooks& hooks, SheetDispatcher dispatch, int16_t command, void* context,
                intptr_t argument, void* extra) noexcept {
  bool returned = false;
  ResultCode result = errCatch(hooks.catchPoint, [&] {
    ResultCode r = dispatch(command, context, argument, extra);
    returned = true;
    return r;
  });
  if (!returned) return result < -1 ? result : ERR_IO;
  if (command == SS_CMD_READ_NEXT && result == -1 && hooks.readEndsWithMinusOne) return 0;
  return result;
}

void* ssNewSheetBlock() { return ssNewCellBlock(); }
void ssFreeSheetBlock(void* block) { ssFreeCellBlock(static_cast<CellBlock*>(block)); }
