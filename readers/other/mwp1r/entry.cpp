// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/mwp1r/mwp1r.h"

const RdrHandlers rdrHandlers = {
    .identify = mwp1Identify,
    .open = mwp1Open,
    .close = mwp1Close,
    .convert = mwp1ReadNext,
    .setVariant = nullptr,  // one variant: answered 0 at once
};

namespace {

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo != nullptr && fo->dosHandle != -1;
}

}  // namespace

// A file of more than four bytes that starts 00 04 00 04. A closed file is
// opened for the test and closed again; an open one is put back at its
// start.
int16_t mwp1Identify(SizedHandle file) {
  bool wasOpen = isOpen(file);
  if (!wasOpen && fileOpen(file, FILE_OPEN_READ) != 0) return 0;
  int16_t answer = 0;
  uint8_t head[sizeof MWP1_SIGNATURE];
  if (fileSize(file) > static_cast<int32_t>(sizeof head) && fileSeek(file, 0, FILE_SEEK_START) == 0 &&
      fileRead(file, head, sizeof head) == static_cast<int16_t>(sizeof head) &&
      std::memcmp(head, MWP1_SIGNATURE, sizeof head) == 0)
    answer = 2;
  if (wasOpen)
    fileSeek(file, 0, FILE_SEEK_START);
  else
    fileClose(file);
  return answer;
}
