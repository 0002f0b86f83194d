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

struct VariantTable {
  int32_t variant;
  int16_t charTable;
};

// The character table of each reader variant; other values keep the table
// in force.
constexpr VariantTable VARIANT_TABLES[] = {
    {PLAIN_VARIANT_MAC, CHRSET_MAC_TO_ANSI},
    {PLAIN_VARIANT_PC, CHRSET_PC437_TO_ANSI},
    {PLAIN_VARIANT_ANSI, CHRSET_ANSI},
    {PLAIN_VARIANT_PC_ALT, CHRSET_PC437_TO_ANSI},
};

int16_t gCharTable = CHRSET_ANSI;

}  // namespace

int16_t& plainCharTable() { return gCharTable; }

// Any file may be plain text; nothing is read.
int16_t plainIdentify(SizedHandle) { return 1; }

int16_t plainSetVariant(const int32_t* selector, const int32_t* variant) {
  if (*selector != 0 && *selector != 1) return 0;
  for (const VariantTable& v : VARIANT_TABLES)
    if (v.variant == *variant) gCharTable = v.charTable;
  return 0;
}
