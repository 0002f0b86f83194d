// The library's handler table and identification. The exported entries
// (QX2RDR, QX2VALID) are the framework's; they reach the format code through
// the dispatcher and this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/ostype.h"
#include "framework/reader/dispatch.h"
#include "readers/other/mwr2r/mwr2r.h"

const RdrHandlers rdrHandlers = {
    .identify = mwr2Identify,
    .open = mwr2Open,
    .close = mwr2Close,
    .convert = mwr2ReadNext,
    .setVariant = nullptr,  // one variant: answered 0 at once
};

namespace {

constexpr OSType MWR2_TYPE = makeOSType("MW2D");
constexpr OSType MWR2_CREATOR = makeOSType("MWII");

}  // namespace

// 2 for a file that starts as a MacWrite II document does and holds its
// header, 1 for one that only carries MacWrite II's type and creator; a file
// copied to a PC disk has lost those, so its first bytes decide alone.
int16_t mwr2Identify(SizedHandle file) {
  OSType type = 0, creator = 0;
  fileGetMacType(file, &type, &creator);
  uint8_t head[MWR2_HEADER_SIZE];
  if (fileReadHead(file, head, sizeof head) == static_cast<int32_t>(sizeof head) &&
      (std::memcmp(head, MWR2_SIGNATURE, sizeof MWR2_SIGNATURE) == 0 ||
       std::memcmp(head, MWR2_SIGNATURE_SWAPPED, sizeof MWR2_SIGNATURE) == 0))
    return 2;
  return type == MWR2_TYPE && creator == MWR2_CREATOR ? 1 : 0;
}
