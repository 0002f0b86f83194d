// Sprms, the property modifiers of every Word version: an opcode byte and
// its operand. How long an operand is comes from a table per version (and
// per interpreter), built from ranges laid out like the version's opcode
// tables. Every operand is measured before it is read: one that runs past
// its grpprl ends the walk, and what is read of it is bounded by it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "readers/word/common/word_order.h"

// How long an opcode's operand is.
enum class WordOperand : uint8_t {
  None,      // no case: only the opcode byte is passed
  Fixed,     // `size` bytes
  Counted,   // 1 + the first operand byte
  CountedS,  // 1 + the first operand byte taken as signed (a negative count as 0)
  Sized,     // the first 16-bit word: the bytes after the opcode, itself included
};

struct WordOpcodeRange {
  int first, last;
  WordOperand kind;
  uint8_t size;
};

struct WordOpcodeInfo {
  WordOperand kind = WordOperand::None;
  uint8_t size = 0;
};

struct WordOpcodeTable {
  WordOpcodeInfo info[256];
};

template <size_t N>
constexpr WordOpcodeTable wordOpcodeTable(const WordOpcodeRange (&ranges)[N]) {
  WordOpcodeTable t{};
  for (const WordOpcodeRange& r : ranges)
    for (int op = r.first; op <= r.last; ++op) t.info[op] = {r.kind, r.size};
  return t;
}

// The operand's length at p (limit bytes left after the opcode); -1 when
// it does not fit.
int32_t wordOperandLength(const WordOpcodeTable& table, uint8_t opcode, const uint8_t* p, int32_t limit,
                          WordOrder order);

// The bytes of one sprm's operand; past its end zeros.
struct WordOperands {
  const uint8_t* p;
  int32_t n;
  WordOrder order = WordOrder::Little;
  uint8_t u8(int32_t at) const { return at >= 0 && at < n ? p[at] : 0; }
  int8_t s8(int32_t at) const { return static_cast<int8_t>(u8(at)); }
  uint16_t u16(int32_t at) const { return at >= 0 && at + 1 < n ? wordGet16(p + at, order) : 0; }
  int16_t s16(int32_t at) const { return static_cast<int16_t>(u16(at)); }
  int32_t s32(int32_t at) const {
    return at >= 0 && at + 3 < n ? static_cast<int32_t>(wordGet32(p + at, order)) : 0;
  }
};
