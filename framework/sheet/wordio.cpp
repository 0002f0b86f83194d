/*
 * Moves little-endian words and byte runs through the hooks one byte at a time.
 */
#include "framework/sheet/wordio.h"

int16_t ssReadWord(const SheetHooks& hooks, void* context) {
  // Separate statements fix the order of the two reads; within one expression it would be
  // unspecified.
  int lo = hooks.readByte(context) & 0xFF;
  int hi = hooks.readByte(context) & 0xFF;
  return static_cast<int16_t>(lo | (hi << 8));
}

void ssWriteWord(const SheetHooks& hooks, void* context, int16_t value) {
  uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
  ssWriteBytes(hooks, context, bytes, 2);
}

void ssWriteBytes(const SheetHooks& hooks, void* context, const uint8_t* bytes, int n) {
  for (int i = 0; i < n; ++i) hooks.writeByte(context, bytes[i]);
}
