// Command handlers shared by the spreadsheet and database libraries, and
// the catch point their dispatchers run every command under.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/hooks.h"

// The body of RDRMAIN and WTRMAIN: the command runs under the library's
// catch point, so nothing thrown leaves the library. A thrown code is always
// a failure: one that would read as success or as the end of the data
// becomes ERR_IO. The reader's own end of data is answered as 0 (see
// SheetHooks).
int16_t ssEntry(const SheetHooks& hooks, SheetDispatcher dispatch, int16_t command, void* context,
                intptr_t argument, void* extra) noexcept;

// SS_CMD_ALLOCATE: a context from the library's allocator with the
// FileObject handle in its file word, and, when blockOut is given, a new
// block there. 0, or ERR_NO_MEMORY (a context once made stays stored, so
// that SS_CMD_CLOSE frees it).
int16_t ssAllocate(const SheetHooks& hooks, void** contextOut, void** blockOut, SizedHandle file);

// The FileObject handle kept in a context's file word.
SizedHandle ssContextFile(const SheetHooks& hooks, const void* context);

// SS_CMD_VALIDATE: opens the file for reading (the open error when that
// fails), runs the library's format test, closes the file again (also when
// the test throws) and answers the test's result.
int16_t ssValidate(const SheetHooks& hooks, SizedHandle file);

// Rewrites a 256-byte path into an 8.3 name with the given extension; the
// display suffix is not used. 0, or ERR_IO when the new path would not fit
// (the path is then unchanged).
int16_t ssOutputName(char* path, const char* extension, const char* suffix);

// The block hooks of sheet libraries.
void* ssNewSheetBlock();
void ssFreeSheetBlock(void* block);
