// What each spreadsheet or database library supplies to the shared command
// handlers: one constant table per library.
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

struct SheetHooks {
  // The library's one catch point, under which every command runs.
  CatchPoint* catchPoint = nullptr;
  // A zeroed context with its own memory handle inside, or null. A context
  // lives in a SizedHandle, whose payload is only 2-byte aligned: declare
  // it under #pragma pack(2) when it holds longs or pointers.
  void* (*newContext)() = nullptr;
  // The 16-bit word of the context that holds the FileObject handle (0 in
  // most libraries, 1 in the Excel and WK3 libraries).
  int fileWord = 0;
  // Unlocks and frees a context made by newContext.
  void (*freeContext)(void* context) = nullptr;
  // The shared block: a CellBlock in sheet libraries, an InterchangeRecord
  // in database libraries; null when memory runs out.
  void* (*newBlock)() = nullptr;
  // Frees such a block with every handle it owns.
  void (*freeBlock)(void* block) = nullptr;
  // Given an open FileObject: 0 when the file is of the library's format.
  int16_t (*formatTest)(SizedHandle file) = nullptr;
  // The next byte of the source; at the end of the data it throws.
  int (*readByte)(void* context) = nullptr;
  // Appends one byte to the output.
  void (*writeByte)(void* context, uint8_t byte) = nullptr;
  // Discards the top entry of the formula translator's stack.
  void (*formulaPop)(void* context) = nullptr;
  // The reader answers -1 to SS_CMD_READ_NEXT at the end of its data (the
  // entry turns it into 0, the protocol's end); any other -1 is a failure.
  bool readEndsWithMinusOne = false;
};

// The library's command switch behind RDRMAIN and WTRMAIN.
using SheetDispatcher = int16_t (*)(int16_t command, void* context, intptr_t argument, void* extra);
