/*
 * Keeps blocks in the kernel's global memory with a two-byte payload length in front, which
 * locking skips over. Allocating and appending write that length, and the size queries read it
 * back.
 */
#include "framework/common/memblock.h"

#include <cstring>

namespace {

constexpr uint32_t SIZE_WORD = 2;

void putSize(void* block, uint16_t size) { std::memcpy(block, &size, SIZE_WORD); }

uint16_t getSize(const void* block) {
  uint16_t size;
  std::memcpy(&size, block, SIZE_WORD);
  return size;
}

}  // namespace

// A size of 0 still gives a real handle, to a block holding just the size word. The payload is not
// cleared.
SizedHandle memAlloc(int32_t size) {
  if (size < 0 || size > MEM_MAX_ALLOC) return 0;
  SizedHandle h = kern::globalAlloc(kern::GMEM_MOVEABLE, static_cast<uint32_t>(size) + SIZE_WORD);
  if (h == 0) return 0;
  void* block = kern::globalLock(h);
  putSize(block, static_cast<uint16_t>(size));
  kern::globalUnlock(h);
  return h;
}

void* memLock(SizedHandle h) {
  if (h == 0) return nullptr;
  auto* block = static_cast<unsigned char*>(kern::globalLock(h));
  return block ? block + SIZE_WORD : nullptr;
}

void memUnlock(SizedHandle h) {
  if (h != 0) kern::globalUnlock(h);
}

void memFree(SizedHandle h) {
  if (h != 0) kern::globalFree(h);
}

// Gives up one lock before freeing, then zeroes the caller's handle so that a repeated call does
// nothing.
void memFreeLocked(SizedHandle* h) {
  if (!*h) return;
  memUnlock(*h);
  memFree(*h);
  *h = 0;
}

uint16_t memSize(SizedHandle h) {
  if (h == 0) return 0;
  void* block = kern::globalLock(h);
  if (!block) return 0;
  uint16_t size = getSize(block);
  kern::globalUnlock(h);
  return size;
}

// Takes exactly the pointer memLock returned, since the length is read from the two bytes before
// it.
uint16_t memLockedSize(const void* payload) { return getSize(static_cast<const unsigned char*>(payload) - SIZE_WORD); }

// On success use the returned handle in place of h. On 0 the old block is still valid and the
// caller's to free, so keep h until the result is tested.
SizedHandle memAppend(const void* src, SizedHandle h, int32_t count) {
  if (h == 0 || count < 0 || (count > 0 && src == nullptr)) return 0;
  if (kern::globalSize(h) < SIZE_WORD) return 0;
  int64_t oldSize = memSize(h);
  // The sum is 64-bit, so a huge count cannot wrap past the limit test.
  int64_t newSize = oldSize + count;
  if (newSize > MEM_MAX_APPENDED) return 0;
  if (count == 0) return h;
  SizedHandle grown = kern::globalReAlloc(h, static_cast<uint32_t>(newSize) + SIZE_WORD, kern::GMEM_MOVEABLE);
  if (grown == 0) return 0;
  auto* block = static_cast<unsigned char*>(kern::globalLock(grown));
  putSize(block, static_cast<uint16_t>(newSize));
  // Appending 4 bytes to 10 resizes the block to 16 and copies to offset 12.
  std::memcpy(block + SIZE_WORD + oldSize, src, static_cast<size_t>(count));
  kern::globalUnlock(grown);
  return grown;
}
