// The library's handler table, its rules of the Works layout, and
// identification. The exported entries (QX2RDR, QX2VALID) are the
// framework's; they reach the format code through the dispatcher and this
// table.
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"
#include "readers/works/wksw3r/wksw3r.h"

const RdrHandlers rdrHandlers = {
    .identify = wksw3Identify,
    .open = wksw3Open,
    .close = wksw3Close,
    .convert = worksReadNext,
    .setVariant = nullptr,  // no variants: answered 0 at once
};

const WorksDialect worksDialect = {
    .charset = CHRSET_ANSI,
    .window = 2048,
    .leaders = {0, '.', '-', '_', '.', 0, 0, 0},
    .colors = true,
    .reapply = true,
    .fileNameField = true,
    .defaultTabs = true,
    .upperCaseCodes = true,
    .centredHeaders = true,
    .emitObject = wksw3EmitObject,
};

namespace {

// 1 for a compound file with an "MN0" stream, 2 when the stream begins
// with the signature.
int16_t identifyStorage(SizedHandle storage) {
  if (oleOpenRoot(storage, 0) != 0) return 0;
  int16_t slot = -1;
  int16_t verdict = 0;
  if (oleOpenStream(storage, WKSW3_STREAM, &slot, 0) == 0) {
    verdict = 1;
    uint8_t signature[2] = {};
    if (oleReadStream(storage, slot, signature, 2) == 2 && oleLastError(storage) == 0 &&
        le16(signature) == WKSW3_SIGNATURE)
      verdict = 2;
    oleCloseStream(storage, slot);
  }
  oleReleaseRoot(storage);
  return verdict;
}

}  // namespace

int16_t wksw3Identify(SizedHandle file) {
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
