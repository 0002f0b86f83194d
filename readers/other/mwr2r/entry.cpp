// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/ostype.h"
#include "framework/reader/dispatch.h"
#include "readers/other/mwr2r/mwr2r.h"

const RdrHandlers rdrHandlers = {
    .identify = mwr2Identify,
    .open = mwr2Open,
    .close = mwr2Close,
    .convert = mwr2ReadNext,
    .setVariant = nullptr,  // one variant: answered 0 at once
};

namespace {

constexpr OSType MWR2_TYPE = makeOSType("MW2D");
constexpr OSType MWR2_CREATOR = makeOSType("MWII");

bool isOpen(SizedHandle file) {
  MemLock lock(file);
  const FileObject* fo = lock.as<FileObject>();
  return fo != nullptr && fo->dosHandle != -1;
}

}  // namespace

// 2 for a file that starts as a MacWrite II document does, 1 for one that
// only carries MacWrite II's type and creator; a file copied to a PC disk
// has lost those, so its first bytes decide alone. A closed file is opened
// for the test and closed again; an open one is put back at its start.
int16_t mwr2Identify(SizedHandle file) {
  OSType type = 0, creator = 0;
  fileGetMacType(file, &type, &creator);
  int16_t answer = type == MWR2_TYPE && creator == MWR2_CREATOR ? 1 : 0;
  bool wasOpen = isOpen(file);
  if (!wasOpen && fileOpen(file, FILE_OPEN_READ) != 0) return answer;
  uint8_t head[sizeof MWR2_SIGNATURE];
  if (fileSize(file) >= MWR2_HEADER_SIZE && fileSeek(file, 0, FILE_SEEK_START) == 0 &&
      fileRead(file, head, sizeof head) == static_cast<int16_t>(sizeof head) &&
      (std::memcmp(head, MWR2_SIGNATURE, sizeof head) == 0 ||
       std::memcmp(head, MWR2_SIGNATURE_SWAPPED, sizeof head) == 0))
    answer = 2;
  if (wasOpen)
    fileSeek(file, 0, FILE_SEEK_START);
  else
    fileClose(file);
  return answer;
}
