// The compound-file layer: all code reads and writes compound files (Word 6,
// Works 3, Excel 5) through it. A StorageBlock is one open storage (the root
// of a file, or a storage inside it) with a fixed number of stream slots;
// a stream is named by its slot index once open. The layer keeps the last
// status of the structured-storage calls and turns it into result codes.
//
// Status codes: the low 16 bits of a structured-storage status, 0 for
// success and a small positive number for a failure (2: not found, 5: access
// denied, 265: damaged file, ...).
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/common/catchpoint.h"
#include "framework/common/memblock.h"
#include "framework/common/olemode.h"
#include "framework/common/result.h"

namespace kvstg {
class Storage;
class Stream;
}  // namespace kvstg

// The payload of a StorageBlock's SizedHandle, followed by slotCount stream
// pointers (null = free). Packed: the payload starts just past the block's
// size word.
#pragma pack(push, 1)
struct StorageBlock {
  SizedHandle file;         // the FileObject naming the file; 0 for a sub-storage
  kvstg::Storage* storage;  // null until opened or created
  uint32_t lastStatus;      // last recorded status, high word ANDed with 0x800F
  uint16_t openStreams;     // slots holding a stream
  uint16_t slotCount;       // at least OLE_MIN_SLOTS
};
#pragma pack(pop)
static_assert(offsetof(StorageBlock, file) == 0);
static_assert(offsetof(StorageBlock, storage) == 2);
static_assert(offsetof(StorageBlock, lastStatus) == 2 + sizeof(void*));
static_assert(offsetof(StorageBlock, openStreams) == 6 + sizeof(void*));
static_assert(offsetof(StorageBlock, slotCount) == 8 + sizeof(void*));
static_assert(sizeof(StorageBlock) == 10 + sizeof(void*));

inline constexpr int OLE_MIN_SLOTS = 8;
// The status code of an element that the storage does not hold.
inline constexpr ResultCode OLE_STATUS_NOT_FOUND = 2;
inline constexpr uint32_t OLE_STATUS_MASK = 0x800FFFFF;

// 1 when the file is a compound file (signature at 0, at least 256 bytes),
// 0 when not, or the FileObject's negative code when it cannot be opened or
// positioned. Opens the file for reading if needed; leaves it closed.
int16_t oleIsCompoundFile(SizedHandle fileObject);

// Start and end of compound-file work: 0 or ERR_OLE_INIT.
ResultCode oleStartup();
void oleShutdown();

// A new zeroed block for the FileObject's file (or 0 for a sub-storage) with
// max(8, slotCount) slots; 0 when memory runs out. Closes the FileObject's
// DOS file first: the storage opens the file by its path itself.
SizedHandle oleNewStorage(SizedHandle fileObject, int16_t slotCount);
// Frees the block's memory only.
void oleFreeStorage(SizedHandle block);

// Opens or creates the root of the FileObject's file; the status code.
int16_t oleOpenRoot(SizedHandle block, int16_t kind);
int16_t oleCreateRoot(SizedHandle block);
// Releases the storage, which writes a changed file out. With streams still
// open nothing is released and the last status becomes ERR_BUSY. A block
// holding no storage (its open failed) has its last status cleared. Returns
// oleLastError afterwards: nonzero also when writing the file failed.
ResultCode oleReleaseRoot(SizedHandle block);
// oleReleaseRoot, then frees the block unless an error remains. Returns 0
// when the block is gone; otherwise the error, and the block stays the
// caller's (open streams: close them and call again; a failed write: the
// storage is released, report the code and free the block).
ResultCode oleCloseStorage(SizedHandle block);

// A new block for a storage inside the parent's, with the parent's slot
// count; 0 when memory runs out or the storage cannot be opened or made.
SizedHandle oleOpenSubStorage(SizedHandle parent, const char* name, int16_t kind);
SizedHandle oleCreateSubStorage(SizedHandle parent, const char* name);
// Copies the whole source storage into the destination; the status code.
int16_t oleCopyStorage(SizedHandle source, SizedHandle destination);

// Opens or creates a stream in the lowest free slot, whose index goes to
// *slot: 0 on success, the status code on failure (the slot stays free),
// ERR_NO_MEMORY when no slot is free (no storage call is made then).
int16_t oleOpenStream(SizedHandle block, const char* name, int16_t* slot, int16_t kind);
int16_t oleCreateStream(SizedHandle block, const char* name, int16_t* slot);
// Closes the stream in a slot; an empty slot or an index outside the block
// is ignored.
void oleCloseStream(SizedHandle block, int16_t slot);
// The stream's size (low 32 bits), -1 for an empty slot or a failed call.
int32_t oleStreamSize(SizedHandle block, int16_t slot);
// Moves to offset from the start: 0, the status code, or ERR_BAD_SLOT.
int16_t oleSeekStream(SizedHandle block, int16_t slot, int32_t offset);
// The number of bytes read or written; on failure the status code (a
// small positive number: follow every call with oleThrowOnError or
// oleLastError), ERR_BAD_SLOT for an empty slot. A negative count is refused.
int32_t oleReadStream(SizedHandle block, int16_t slot, void* buf, int32_t count);
int32_t oleWriteStream(SizedHandle block, int16_t slot, const void* buf, int32_t count);

// The low 16 bits of the last status when it is a failure, else 0; ERR_IO
// for a handle that is no StorageBlock.
ResultCode oleLastError(SizedHandle block);
// Throws oleLastError to the catch point when it is nonzero.
void oleThrowOnError(SizedHandle block, CatchPoint* cp);

// Identification of a compound document by a stream of its root, with OLE
// started and shut down again: -1 when the file is no compound file, OLE
// does not start or the root holds no such stream; 0 when the stream's
// first word cannot be read; else 1, with the word (little-endian) in *word.
int16_t oleRootStreamWord(SizedHandle fileObject, const char* stream, uint16_t* word);
