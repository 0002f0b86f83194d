#include "readers/word/common/word_sprm.h"

#include <algorithm>

int32_t wordOperandLength(const WordOpcodeTable& table, uint8_t opcode, const uint8_t* p, int32_t limit,
                          WordOrder order) {
  const WordOpcodeInfo& info = table.info[opcode];
  int32_t n = 0;
  switch (info.kind) {
    case WordOperand::None: return 0;
    case WordOperand::Fixed: n = info.size; break;
    case WordOperand::Counted:
      if (limit < 1) return -1;
      n = 1 + p[0];
      break;
    case WordOperand::CountedSigned:
      if (limit < 1) return -1;
      n = 1 + std::max<int32_t>(0, static_cast<int8_t>(p[0]));
      break;
    case WordOperand::Sized:
      if (limit < 2) return -1;
      n = std::max<int32_t>(2, wordGet16(p, order));
      break;
    case WordOperand::SizedPlusOne:
      if (limit < 2) return -1;
      n = wordGet16(p, order) + 1;
      break;
  }
  return n <= limit ? n : -1;
}
