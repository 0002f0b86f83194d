// The library's handler table, identification and variant.
#include "framework/common/chrset.h"
#include "framework/reader/dispatch.h"
#include "readers/other/plainr/plainr.h"

const RdrHandlers rdrHandlers = {
    .identify = plainIdentify,
    .open = plainOpen,
    .close = plainClose,
    .convert = plainReadNext,
    .setVariant = plainSetVariant,
};

namespace {

int16_t gCharTable = CHRSET_ANSI;

}  // namespace

int16_t& plainCharTable() { return gCharTable; }

// Any file may be plain text; nothing is read.
int16_t plainIdentify(SizedHandle) { return 1; }

int16_t plainSetVariant(const int32_t* selector, const int32_t* variant) {
  if (*selector != 0 && *selector != 1) return 0;
  switch (*variant) {
    case PLAIN_VARIANT_MAC: gCharTable = CHRSET_MAC_TO_ANSI; break;
    case PLAIN_VARIANT_PC: gCharTable = CHRSET_PC437_TO_ANSI; break;
    case PLAIN_VARIANT_ANSI: gCharTable = CHRSET_ANSI; break;
    case PLAIN_VARIANT_PC_ALT: gCharTable = CHRSET_PC437_TO_ANSI; break;
    default: break;  // the table stays as it was
  }
  return 0;
}
