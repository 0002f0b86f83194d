// What each spreadsheet or database library supplies to the shared command
// handlers: one constant table per library.
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

// The library's one catch point: every command runs under it, and format
// code unwinds to it with ssThrow. Each library has its own, as it has its
// own copy of this framework.
CatchPoint* ssCatchPoint();
// errThrow on the library's catch point.
[[noreturn]] void ssThrow(ResultCode code);

struct SheetHooks {
  // The catch point every command runs under and the shared handlers throw
  // to. Libraries on the frame keep the default.
  CatchPoint* catchPoint = ssCatchPoint();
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
  // Macintosh type and creator of the file ssOpenWriter makes.
  OSType fileType = FILE_DEFAULT_TYPE;
  OSType fileCreator = FILE_DEFAULT_CREATOR;
  // Byte offset in the context of a flag that ssOpenWriter sets: ssClose
  // then deletes the file of a failed conversion only when the context was
  // made by it, so a reader never deletes its source. -1: no such flag, a
  // failed result deletes the file of any context.
  int writerFlag = -1;
};

// The library's command switch behind RDRMAIN and WTRMAIN.
using SheetDispatcher = int16_t (*)(int16_t command, void* context, intptr_t argument, void* extra);
