#include "sheets/lotus/common/temp_files.h"

#include "framework/sheet/hooks.h"

SizedHandle lotNewTempFile() {
  SizedHandle file = fileCreateTemp();
  if (!file) ssThrow(ERR_NO_MEMORY);
  if (ResultCode opened = fileLastError(file)) {
    fileDelete(file);
    memFree(file);
    ssThrow(opened);
  }
  return file;
}

void lotFreeTempFile(SizedHandle* slot) {
  if (!*slot) return;
  fileClose(*slot);
  fileDelete(*slot);
  memFree(*slot);
  *slot = 0;
}

void lotWriteChecked(SizedHandle file, const void* bytes, uint16_t count) {
  if (count == 0) return;
  fileWrite(file, bytes, static_cast<int16_t>(count));
  errThrowFileError(file, ssCatchPoint());
}

void lotReadChecked(SizedHandle file, void* bytes, uint16_t count) {
  if (count == 0) return;
  int16_t n = fileRead(file, bytes, static_cast<int16_t>(count));
  errThrowFileError(file, ssCatchPoint());
  if (n != count) ssThrow(ERR_EOF);
}

void lotSeekChecked(SizedHandle file, uint32_t offset) {
  fileSeek(file, static_cast<int32_t>(offset), FILE_SEEK_START);
  errThrowFileError(file, ssCatchPoint());
}
