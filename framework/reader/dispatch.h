// The format command dispatcher of a reader library and the handlers every
// reader supplies. The framework never calls format code directly: it sends
// RDR_CMD_ commands to the dispatcher, which runs each one under the
// library's catch point, so that a failure thrown anywhere in the format
// code (errThrow on rdrCatchPoint()) becomes the command's result.
//
// A reader library defines its handler table once:
//
//   const RdrHandlers rdrHandlers = {
//       .identify = plainIdentify, .open = plainOpen, .close = plainClose,
//       .convert = plainReadNext, .setVariant = plainSetVariant};
//
// Filling `open` makes the library's dispatcher fmtDispatch; filling `openB`
// instead makes it fmtDispatchB. The two differ only in what the open
// handler gets between the file and the flag.
#pragma once
#include <cstdint>

#include "framework/common/catchpoint.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/reader_commands.h"

// The progress callback the format code gets with RDR_CMD_SET_PROGRESS:
// percentage 0 to 100, a message (readers pass an empty one), the data
// stored with it. Nonzero means stop: the format then throws ERR_CANCELLED.
using RdrProgressProc = int16_t (*)(int16_t percent, const char* message, void* data);

struct RdrHandlers {
  // RDR_CMD_IDENTIFY: 0 not this format, 1 possibly, 2 this format. Leaves
  // the file as it found it (a closed object is opened read-only and closed
  // again, an open one is put back at its start) and emits nothing.
  int16_t (*identify)(SizedHandle file) = nullptr;
  // RDR_CMD_OPEN (topLevel 1: open the file read-only first) and
  // RDR_CMD_OPEN_NESTED (topLevel 0), through fmtDispatch: the pointer is
  // null. Emits the document group's begin, fonts, styles and initial
  // properties. 0 or a result code, usually thrown.
  int16_t (*open)(SizedHandle file, void* pointer, int16_t topLevel) = nullptr;
  // The same through fmtDispatchB: two zero words instead of the pointer.
  int16_t (*openB)(SizedHandle file, int16_t zero1, int16_t zero2, int16_t topLevel) = nullptr;
  // RDR_CMD_CLOSE (1: close the source too) and RDR_CMD_CLOSE_NESTED (0).
  // Frees every block the format holds; works after a failed or partial
  // open, and when nothing was opened at all.
  int16_t (*close)(int16_t topLevel) = nullptr;
  // RDR_CMD_CONVERT: reports progress, then emits the next piece of the
  // document, about one paragraph; at the end EMIT_GROUP_END
  // {GROUP_DOCUMENT}. Must emit something on every call.
  int16_t (*convert)(void* pointer) = nullptr;
  // RDR_CMD_SET_VARIANT: the selector (0 from the entry point) and the
  // source variant. Null: the variant is ignored.
  int16_t (*setVariant)(const int32_t* selector, const int32_t* variant) = nullptr;
  // The reader's next-byte function behind fmtReadBytes: a byte 0 to 255,
  // or -1 at the end of the input. Null for readers that read otherwise.
  int16_t (*nextByte)() = nullptr;
};

// Each reader library defines this, the one table of its handlers.
extern const RdrHandlers rdrHandlers;

// Version A: routes each command to rdrHandlers, the open handler getting
// (file, null pointer, flag). Unknown commands answer 0 and call nothing.
// An open or convert that ends with ERR_EOF (a read past the end of the
// source) answers ERR_DAMAGED.
int16_t fmtDispatch(int16_t command, void* first, void* second);
// Version B: the same, the open handler getting (file, 0, 0, flag).
int16_t fmtDispatchB(int16_t command, void* first, void* second);
// The dispatcher the library's entries use: fmtDispatchB when the table
// fills openB and not open, else fmtDispatch.
RdrDispatchProc rdrLibraryDispatcher();

// The library's catch point, for errThrow and errThrowFileError in format
// code; live while a dispatcher call runs.
CatchPoint* rdrCatchPoint();
// errThrow on the library's catch point.
[[noreturn]] void rdrThrow(ResultCode code);

// What RDR_CMD_SET_POINTER and RDR_CMD_SET_PROGRESS stored (null before).
void* rdrStoredPointer();
RdrProgressProc rdrProgressCallback();
void* rdrProgressData();
// Calls the stored progress callback with the percentage and an empty
// message; its answer, or 0 when none is stored.
int16_t rdrCallProgress(int16_t percent);
// rdrCallProgress, throwing ERR_CANCELLED when the answer is nonzero.
void rdrReportProgress(int16_t percent);

// Reads count bytes through the table's nextByte into buffer, storing the
// low byte of each result (so the end of input, -1, is stored as 0xFF).
// Nothing for a count of 0 or less, or without a nextByte.
void fmtReadBytes(void* buffer, int16_t count);
