// The library's handler table, its rules of the Works layout, and
// identification. The exported entries (QX2RDR, QX2VALID) are the
// framework's; they reach the format code through the dispatcher and this
// table.
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/works/wksw2r/wksw2r.h"
#include "readers/works/works/works.h"

const RdrHandlers rdrHandlers = worksHandlers(wksw2Identify, wksw2Open, wksw2Close);

const WorksDialect worksDialect = {
    .charset = CHRSET_PC437_TO_ANSI,
    .window = 512,
    .leaders = {0, '.', '-', '_', '=', 0, 0, 0},
    .colors = false,
    .reapply = false,
    .fileNameField = false,
    .defaultTabs = false,
    .upperCaseCodes = false,
    .centredHeaders = false,
    .emitObject = wksw2EmitPicture,
};

namespace {

constexpr int HEAD_READ = 4;
// The version word: bits 10-12 and 13-15.
constexpr int VERSION_A_SHIFT = 10;
constexpr int VERSION_B_SHIFT = 13;
constexpr int VERSION_FIELD = 0x07;
constexpr int VERSION_A_MAX = 3;

}  // namespace

int16_t wksw2Identify(SizedHandle file) {
  uint8_t head[HEAD_READ];
  int32_t got = fileReadHead(file, head, HEAD_READ);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  if (got < HEAD_READ || le16(head) != WKSW2_SIGNATURE) return 0;
  uint16_t w = le16(head + 2);
  int a = w >> VERSION_A_SHIFT & VERSION_FIELD, b = w >> VERSION_B_SHIFT & VERSION_FIELD;
  return w <= 1 || ((b == 1 || b == 2) && a <= VERSION_A_MAX) ? 2 : 0;
}
