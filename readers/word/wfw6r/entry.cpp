// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw6r/wfw6r.h"

const RdrHandlers rdrHandlers = {
    .identify = wfw6Identify,
    .open = wfw6Open,
    .close = wfw6Close,
    .convert = wfw6ReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

namespace {

// A compound file whose "WordDocument" stream begins with the Word 6 word.
int16_t identifyStorage(SizedHandle storage) {
  if (oleOpenRoot(storage, 0) != 0) return 0;
  int16_t slot = -1;
  int16_t verdict = 0;
  if (oleOpenStream(storage, WFW6_STREAM, &slot, 0) == 0) {
    uint8_t ident[2] = {};
    if (oleReadStream(storage, slot, ident, 2) == 2 && oleLastError(storage) == 0 && le16(ident) == WFW6_IDENT)
      verdict = 2;
    oleCloseStream(storage, slot);
  }
  oleReleaseRoot(storage);
  return verdict;
}

}  // namespace

int16_t wfw6Identify(SizedHandle file) {
  if (oleIsCompoundFile(file) != 1) return 0;
  if (oleStartup() != 0) return 0;
  int16_t verdict = 0;
  if (SizedHandle storage = oleNewStorage(file, 1)) {
    verdict = identifyStorage(storage);
    oleFreeStorage(storage);
  }
  oleShutdown();
  return verdict;
}
