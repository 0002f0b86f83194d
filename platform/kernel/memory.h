// Moveable global memory behind 16-bit handles, one table per process.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kern {

using GlobalHandle = uint16_t;  // 0: no block

enum : unsigned { GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040 };

// Largest block a 16-bit program can hold in one segment-sized block.
inline constexpr uint32_t GLOBAL_MAX_BLOCK = 0xFFFFFu;  // 1 MB - 1

GlobalHandle globalAlloc(unsigned flags, uint32_t size);
// Resizes a block; the handle stays the same. Fails (0) while the block is
// locked, as a moveable block cannot move then, or when memory runs out.
GlobalHandle globalReAlloc(GlobalHandle h, uint32_t size, unsigned flags);
// Frees the block; 0 on success, the handle itself when it is not valid.
GlobalHandle globalFree(GlobalHandle h);
void* globalLock(GlobalHandle h);
// True while the block is still locked after this unlock.
bool globalUnlock(GlobalHandle h);
uint32_t globalSize(GlobalHandle h);  // 0 for an invalid handle
unsigned globalLockCount(GlobalHandle h);
// Number of live blocks, for leak checks in tests.
unsigned globalBlockCount();

}  // namespace kern
