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

// A file whose first two bytes, big-endian, are the identification word.
// The file object is left as it was found.
int16_t mwd4Identify(SizedHandle file) {
  uint8_t head[2] = {};
  int32_t got = fileReadHead(file, head, sizeof head);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got == 2 && be16(head) == MWD4_IDENT ? 2 : 0;
}
