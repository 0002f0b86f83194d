/*
 * Tracks operands by where their last tokens begin, then recovers their full extents from the byte
 * code in one pass, measuring each last token. Stack faults only set a sticky bit, so translation
 * runs on and the caller tests it afterwards.
 */
#include "sheets/lotus/common/wk1_stack.h"

#include <cstring>

#include "sheets/lotus/common/wk1_tables.h"

void lotFmlPush(Wk1OperandStack* stack, uint16_t position) {
  if (stack->count >= WK1_STACK_DEPTH) {
    stack->errors |= WK1_STACK_FAULT;
    return;
  }
  stack->positions[stack->count++] = position;
}

uint16_t lotFmlPop(Wk1OperandStack* stack) {
  if (stack->count <= 0) {
    stack->errors |= WK1_STACK_FAULT;
    return 0;
  }
  return stack->positions[--stack->count];
}

void lotFmlPopN(Wk1OperandStack* stack, int n) {
  for (int i = 0; i < n; ++i) lotFmlPop(stack);
}

int lotTokenLength(const uint8_t* code, size_t size, size_t at) {
  if (at >= size) return 1;
  switch (wk1Argument(code[at])) {
    case WK1_ARG_NUMBER:
    case WK1_ARG_RANGE: return 9;
    case WK1_ARG_CELL: return 5;
    case WK1_ARG_INTEGER: return 3;
    case WK1_ARG_STRING: {
      const void* nul = std::memchr(code + at + 1, 0, size - at - 1);
      // Counts opcode and NUL: "AB" takes 4 bytes. Without a NUL the token runs to the end of the
      // written code.
      size_t end = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - code) : size - 1;
      return static_cast<int>(end - at + 1);
    }
    case WK1_ARG_COUNTED: return 2;
    default: return 1;
  }
}

// Operands lie back to back, so each starts where the one below ends: two integers and a multiply
// leave position 6, giving start 0, length 7.
void lotOperandExtents(Wk1OperandStack* stack, const uint8_t* code, size_t size) {
  int start = 0;
  for (int i = 0; i < stack->count; ++i) {
    int end = stack->positions[i] + lotTokenLength(code, size, stack->positions[i]);
    stack->starts[i] = static_cast<uint16_t>(start);
    stack->lengths[i] = static_cast<uint16_t>(end > start ? end - start : 0);
    start = end > start ? end : start;
  }
}
