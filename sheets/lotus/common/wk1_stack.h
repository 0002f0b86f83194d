// The operand stack of the WK1 formula writers: for each operand written so
// far, the offset in the byte code at which its last token begins, and on
// demand the start and length of every operand, so that a rewrite can move
// or drop whole operands.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int WK1_STACK_DEPTH = 64;
inline constexpr uint16_t WK1_STACK_FAULT = 0x0001;  // a push on a full or a pop of an empty stack

struct Wk1OperandStack {
  int16_t count = 0;
  uint16_t errors = 0;
  uint16_t positions[WK1_STACK_DEPTH] = {};
  // Extents, bottom first (lotOperandExtents).
  uint16_t starts[WK1_STACK_DEPTH] = {};
  uint16_t lengths[WK1_STACK_DEPTH] = {};
};

void lotFmlPush(Wk1OperandStack* stack, uint16_t position);
// The top position; 0 from an empty stack.
uint16_t lotFmlPop(Wk1OperandStack* stack);
void lotFmlPopN(Wk1OperandStack* stack, int n);

// Bytes of the WK1 token at code[at], within the size bytes written.
int lotTokenLength(const uint8_t* code, size_t size, size_t at);
// Fills the extents of every entry from the code.
void lotOperandExtents(Wk1OperandStack* stack, const uint8_t* code, size_t size);
// The entry n places below the top (0: the last operand).
inline int lotFromTop(const Wk1OperandStack& stack, int n) { return stack.count - 1 - n; }
