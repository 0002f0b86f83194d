// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/common/fileobj.h"
#include "framework/common/util.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/rftdr/rftdr.h"

const RdrHandlers rdrHandlers = {
    .identify = rftdIdentify,
    .open = rftdOpen,
    .close = rftdClose,
    .convert = rftdReadNext,
    // No variants.
    .setVariant = utilReturnZero,
};

// A document begins with the 5-byte field 0xE103: the second word of the
// file names it. A file that cannot be read is not one.
int16_t rftdIdentify(SizedHandle file) {
  bool opened = !fileIsOpen(file);
  if (opened && fileOpen(file, FILE_OPEN_READ) != 0) return 0;
  uint8_t head[4] = {};
  int16_t answer = 0;
  if (fileSeek(file, 0, FILE_SEEK_START) == 0 && fileRead(file, head, 4) == 4 && be16(head + 2) == RFT_FIELD_BEGIN) {
    if (ResultCode r = fileSeek(file, 0, FILE_SEEK_START)) {
      if (opened) fileClose(file);
      rdrThrow(r);
    }
    answer = 1;
  } else if (!opened) {
    fileSeek(file, 0, FILE_SEEK_START);
  }
  if (opened) fileClose(file);
  return answer;
}
