// Sprms: an opcode byte followed by its operand. Each version has its own
// table of how long its opcodes' operands are, laid out as ranges of
// opcodes as the version's opcode tables are; the measuring of an operand
// and the reading of one in the file's byte order are the family's. Every
// operand is measured before it is read: one that runs past its grpprl
// ends the walk, and what is read of it is bounded by it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "readers/word/common/word_order.h"

enum class WordOperand : uint8_t {
  None,           // no case: only the opcode byte is passed
  Fixed,          // `size` bytes
  Counted,        // a length byte n, then n bytes
  CountedSigned,  // the same, the length byte signed (a negative one as 0)
  Sized,          // a 16-bit length: the operand's bytes, the word among them (2 at the least)
  SizedPlusOne,   // a 16-bit length L: L + 1 bytes from the operand's start
};

struct WordOpcodeInfo {
  WordOperand kind = WordOperand::None;
  uint8_t size = 0;
};
struct WordOpcodeRange {
  int first, last;
  WordOperand kind;
  uint8_t size;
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

// The length of the operand at p (limit bytes left in the run after the
// opcode); -1 when it does not fit.
int32_t wordOperandLength(const WordOpcodeTable& table, uint8_t opcode, const uint8_t* p, int32_t limit,
                          WordOrder order);

// One sprm's operand, read in the file's byte order; past its end zeros.
struct WordOperands {
  const uint8_t* p;
  int32_t n;
  WordOrder order;
  uint8_t u8(int32_t at) const { return at >= 0 && at < n ? p[at] : 0; }
  int8_t s8(int32_t at) const { return static_cast<int8_t>(u8(at)); }
  uint16_t u16(int32_t at) const { return at >= 0 && at + 1 < n ? wordGet16(p + at, order) : 0; }
  int16_t s16(int32_t at) const { return static_cast<int16_t>(u16(at)); }
  int32_t s32(int32_t at) const { return at >= 0 && at + 3 < n ? static_cast<int32_t>(wordGet32(p + at, order)) : 0; }
};

// The opcodes of a table that keep(opcode) keeps; the others have no operand.
template <typename Keep>
constexpr WordOpcodeTable wordOpcodeSubset(const WordOpcodeTable& table, Keep keep) {
  WordOpcodeTable t{};
  for (int op = 0; op < 256; ++op)
    if (keep(static_cast<uint8_t>(op))) t.info[op] = table.info[op];
  return t;
}

// Walks a grpprl: each opcode, measured by the table, goes to
// visit(opcode, operand, left), left the bytes of the run from the
// operand's start on. An operand that runs past the run ends the walk.
template <typename Visit>
void wordWalkSprms(const WordOpcodeTable& table, WordOrder order, const uint8_t* run, int32_t length, Visit&& visit) {
  int32_t at = 0;
  while (at < length) {
    uint8_t op = run[at++];
    int32_t n = wordOperandLength(table, op, run + at, length - at, order);
    if (n < 0) return;
    visit(op, WordOperands{run + at, n, order}, length - at);
    at += n;
  }
}
