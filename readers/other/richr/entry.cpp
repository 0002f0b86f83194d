// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/richr/richr.h"

const RdrHandlers rdrHandlers = {
    .identify = richIdentify,
    .open = richOpen,
    .close = richClose,
    .convert = richReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = richGetByte,
};

namespace {

constexpr int SIGNATURE_LENGTH = 6;

// Closes the file again when identification opened it, also after a throw.
struct OpenedHere {
  SizedHandle file = 0;
  ~OpenedHere() {
    if (file != 0) fileClose(file);
  }
};

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  return lock && lock.as<FileObject>()->dosHandle != -1;
}

}  // namespace

// "{\rtf1" or "{\rtf0" at the very start, exactly; there is no weak answer.
int16_t richIdentify(SizedHandle source) {
  OpenedHere opened;
  if (!isOpen(source)) {
    if (ResultCode r = fileOpen(source, FILE_OPEN_READ)) rdrThrow(r);
    opened.file = source;
  } else if (ResultCode r = fileSeek(source, 0, FILE_SEEK_START)) {
    rdrThrow(r);
  }
  char bytes[SIGNATURE_LENGTH];
  int16_t n = fileRead(source, bytes, SIGNATURE_LENGTH);
  if (n < 0) rdrThrow(n);
  if (opened.file == 0) fileSeek(source, 0, FILE_SEEK_START);
  if (n < SIGNATURE_LENGTH) return 0;
  return std::memcmp(bytes, "{\\rtf1", 6) == 0 || std::memcmp(bytes, "{\\rtf0", 6) == 0 ? 2 : 0;
}
