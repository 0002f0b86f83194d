// The library's handler table, its rules of the Works layout, and
// identification. The exported entries (QX2RDR, QX2VALID) are the
// framework's; they reach the format code through the dispatcher and this
// table.
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "readers/works/wksw3r/wksw3r.h"
#include "readers/works/works/works.h"

const RdrHandlers rdrHandlers = worksHandlers(wksw3Identify, wksw3Open, wksw3Close);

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

// 1 for a compound file with an "MN0" stream, 2 when the stream begins
// with the signature.
int16_t wksw3Identify(SizedHandle file) {
  uint16_t signature = 0;
  int16_t found = oleRootStreamWord(file, WKSW3_STREAM, &signature);
  if (found < 0) return 0;
  return found == 1 && signature == WKSW3_SIGNATURE ? 2 : 1;
}
