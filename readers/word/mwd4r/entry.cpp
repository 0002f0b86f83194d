// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

const RdrHandlers rdrHandlers = {
    .identify = mwd4Identify,
    .open = mwd4Open,
    .close = mwd4Close,
    .convert = mwd4ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

namespace {

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo != nullptr && fo->dosHandle != -1;
}

}  // namespace

// A file whose first two bytes, big-endian, are the identification word. A
// closed file is opened for the test and closed again; an open one is put
// back at its start.
int16_t mwd4Identify(SizedHandle file) {
  bool wasOpen = isOpen(file);
  if (!wasOpen) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  uint8_t head[2] = {};
  int16_t answer = 0;
  if (fileSeek(file, 0, FILE_SEEK_START) == 0 && fileRead(file, head, 2) == 2 && be16(head) == MWD4_IDENT)
    answer = 2;
  if (wasOpen)
    fileSeek(file, 0, FILE_SEEK_START);
  else
    fileClose(file);
  return answer;
}
