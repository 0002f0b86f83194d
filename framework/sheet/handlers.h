// Command handlers shared by the spreadsheet and database libraries, and
// the catch point their dispatchers run every command under. The frame of
// module.h calls them for the commands a library leaves to it; a library
// that answers a command itself may still call them from its own handler.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/hooks.h"

// What a command's handler answered, as the entry returns it: a thrown code
// is always a failure, so one that would read as success or as the end of
// the data becomes ERR_IO; the reader's own end of data is answered as 0
// (see SheetHooks); ERR_EOF from a command that reads the source (open,
// begin, next, end of the reader) is ERR_DAMAGED.
int16_t ssCommandResult(const SheetHooks& hooks, int16_t command, bool thrown, ResultCode result);

// Runs one command's handler under the library's catch point, so nothing
// thrown leaves the library; the result as ssCommandResult gives it.
template <class Handler>
int16_t ssRunCommand(const SheetHooks& hooks, int16_t command, Handler&& handler) noexcept {
  bool returned = false;
  ResultCode result = errCatch(hooks.catchPoint, [&] {
    ResultCode r = handler();
    returned = true;
    return r;
  });
  return ssCommandResult(hooks, command, !returned, result);
}

// The body of RDRMAIN and WTRMAIN of a library with a command switch of its
// own: the dispatcher's answer through ssRunCommand.
int16_t ssEntry(const SheetHooks& hooks, SheetDispatcher dispatch, int16_t command, void* context, intptr_t argument,
                void* extra) noexcept;

// SS_CMD_ALLOCATE: a context from the library's allocator with the
// FileObject handle in its file word, and, when blockOut is given, a new
// block there. 0, or ERR_NO_MEMORY (a context once made stays stored, so
// that SS_CMD_CLOSE frees it).
int16_t ssAllocate(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file);

// The FileObject handle kept in a context's file word.
SizedHandle ssContextFile(const SheetHooks& hooks, const void* context);

// SS_CMD_OPEN_READER: a context with the FileObject in its file word, the
// file opened read-only. The open's result is not examined: a failed open
// shows at the first read, as the FileObject's last result. 0 or
// ERR_NO_MEMORY.
int16_t ssOpenReader(const SheetHooks& hooks, void** contextOut, SizedHandle file);
// SS_CMD_OPEN_WRITER: a context (marked as a writer's, see
// SheetHooks.writerFlag), the old file replaced by a new empty one of the
// hooks' type and creator, opened for reading and writing, and a block. 0,
// ERR_NO_MEMORY, or the error of a file that cannot be made; a context once
// made stays stored so that SS_CMD_CLOSE frees it.
int16_t ssOpenWriter(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file);
// SS_CMD_CLOSE: closes the context's file (deleted when the result is
// nonzero and the context is a writer's), frees the context and the block;
// null pointers are skipped. 0.
int16_t ssClose(const SheetHooks& hooks, void* context, void* block, const int32_t* result);

// SS_CMD_VALIDATE: opens the file for reading (the open error when that
// fails), runs the library's format test, closes the file again (also when
// the test throws) and answers the test's result.
int16_t ssValidate(const SheetHooks& hooks, SizedHandle file);
// SS_CMD_IDENTIFY: the library's format test on the FileObject as the
// caller left it (it is not opened here); 2 when the test answers 0, else 0.
// The file position is kept.
int16_t ssIdentify(const SheetHooks& hooks, SizedHandle file);

// Rewrites a 256-byte path into an 8.3 name with the given extension; the
// display suffix (" (DBF)") is not used. 0, or ERR_IO when the new path
// would not fit (the path is then unchanged).
int16_t ssOutputName(char* path, const char* extension, const char* suffix);
// SS_CMD_OUTPUT_NAME on a FileObject: its path rewritten by ssOutputName.
// 0 also for a handle that does not lock.
int16_t ssFileOutputName(SizedHandle file, const char* extension);

// The block hooks of sheet libraries.
void* ssNewSheetBlock();
void ssFreeSheetBlock(void* block);
