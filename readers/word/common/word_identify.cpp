#include "readers/word/common/word_identify.h"

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"

int16_t wordIdentifyByWord(SizedHandle file, uint16_t ident, WordOrder order) {
  uint8_t head[2] = {};
  int32_t got = fileReadHead(file, head, sizeof head);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got == 2 && wordGet16(head, order) == ident ? 2 : 0;
}
