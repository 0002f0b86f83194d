// The library's handler table and identification. The open handler takes
// the second form (two words between the file and the flag), so the
// library's dispatcher is fmtDispatchB.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/word/dwd5r/dwd5r.h"

const RdrHandlers rdrHandlers = {
    .identify = dwd5Identify,
    .openB = dwd5Open,
    .close = dwd5Close,
    .convert = dwd5ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
    .nextByte = dwd5NextByte,
};

int16_t dwd5Identify(SizedHandle file) {
  uint8_t head[sizeof DWD5_IDENT];
  // No version or protection test: the six bytes are the whole check.
  if (fileReadHead(file, head, sizeof head) != static_cast<int32_t>(sizeof head)) return 0;
  return std::memcmp(head, DWD5_IDENT, sizeof head) == 0 ? 2 : 0;
}
