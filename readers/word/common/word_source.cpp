#include "readers/word/common/word_source.h"

#include <cstring>

#include "framework/reader/dispatch.h"

std::vector<uint8_t> wordLoadTable(const WordSource& source, uint32_t fc, uint32_t lcb) {
  if (fc > source.size || lcb > source.size - fc) rdrThrow(ERR_DAMAGED);
  std::vector<uint8_t> bytes(lcb);
  if (lcb > 0 && wordReadAt(source, fc, bytes.data(), static_cast<int32_t>(lcb)) != static_cast<int32_t>(lcb))
    rdrThrow(ERR_DAMAGED);
  return bytes;
}

int32_t wordReadAt(const WordSource& source, uint32_t offset, void* buf, int32_t count) {
  if (count <= 0) return 0;
  int32_t got = offset < source.size ? source.readAt(source.context, offset, buf, count) : 0;
  if (got < 0) got = 0;
  if (got < count) std::memset(static_cast<uint8_t*>(buf) + got, 0, static_cast<size_t>(count - got));
  return got;
}
