// The library's handler table and identification. The exported entries are
// the framework's; they reach the format code through the dispatcher and
// this table.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/works/clw1r/clw1r.h"

const RdrHandlers rdrHandlers = {
    .identify = clw1Identify,
    .open = clw1Open,
    .close = clw1Close,
    .convert = clw1ReadNext,
    .setVariant = nullptr,
};

// A word-processing document of either version: its version byte, BOBO,
// and the version's document-kind byte 1. The file is left as it was found.
int16_t clw1Identify(SizedHandle file) {
  uint8_t head[CLW1_IDENTIFY_SIZE];
  if (fileReadHead(file, head, sizeof head) != static_cast<int32_t>(sizeof head) ||
      std::memcmp(head + CLW1_MAGIC_AT, CLW1_MAGIC, sizeof CLW1_MAGIC) != 0)
    return 0;
  if (head[0] == 2) return head[CLW1_IDENTIFY_MARK_V2] == 1 ? 2 : 0;
  if (head[0] == 1) return head[CLW1_IDENTIFY_MARK_V1] == 1 ? 2 : 0;
  return 0;
}
