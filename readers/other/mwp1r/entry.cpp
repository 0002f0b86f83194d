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

// A file of more than four bytes that starts 00 04 00 04: one byte past the
// signature must be there. The file is left as it was found.
int16_t mwp1Identify(SizedHandle file) {
  uint8_t head[sizeof MWP1_SIGNATURE + 1];
  return fileReadHead(file, head, sizeof head) == static_cast<int32_t>(sizeof head) &&
                 std::memcmp(head, MWP1_SIGNATURE, sizeof MWP1_SIGNATURE) == 0
             ? 2
             : 0;
}
