// Words and bytes through the library's own byte reader and writer.
#pragma once
#include <cstdint>

#include "framework/sheet/hooks.h"

// Two bytes from the byte reader, the first the low byte.
int16_t ssReadWord(const SheetHooks& hooks, void* context);
// The value low byte first.
void ssWriteWord(const SheetHooks& hooks, void* context, int16_t value);
// n bytes in order; n <= 0 writes nothing.
void ssWriteBytes(const SheetHooks& hooks, void* context, const uint8_t* bytes, int n);
