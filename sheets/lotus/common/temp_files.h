// The temporary files of the Lotus-family converters and the file
// operations on them whose failure ends the command with the file's error
// (thrown to the library's catch point).
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

// A temporary file, open for reading and writing; ERR_NO_MEMORY is thrown
// when none can be made, the open's error when it did not open.
SizedHandle lotNewTempFile();
// Closes, deletes and frees the file in the slot, and clears the slot;
// an empty slot is left alone.
void lotFreeTempFile(SizedHandle* slot);
void lotWriteChecked(SizedHandle file, const void* bytes, uint16_t count);
// Exactly count bytes, or ERR_EOF.
void lotReadChecked(SizedHandle file, void* bytes, uint16_t count);
void lotSeekChecked(SizedHandle file, uint32_t offset);
