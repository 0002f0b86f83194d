// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw2r/wfw2r.h"

const RdrHandlers rdrHandlers = {
    .identify = wfw2Identify,
    .open = wfw2Open,
    .close = wfw2Close,
    .convert = wfw2ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

// The file's first word is the format's, read little-endian; the file is
// left as it was found.
int16_t wfw2Identify(SizedHandle file) {
  uint8_t ident[2] = {};
  int32_t got = fileReadHead(file, ident, sizeof ident);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got == 2 && le16(ident) == WFW2_IDENT ? 2 : 0;
}
