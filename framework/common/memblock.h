// Moveable memory blocks that carry their own payload size. A SizedHandle is
// a kernel global-memory handle (process-wide: a block made by one module may
// be freed by another); its block starts with a 16-bit word holding the
// payload size, and the payload follows it.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory.h"

using SizedHandle = kern::GlobalHandle;  // 0: no block

// Largest payload memAlloc gives, and largest a block may grow to by
// appending (its payload size + 2 stays below 65,530).
inline constexpr int32_t MEM_MAX_ALLOC = 65530;
inline constexpr int32_t MEM_MAX_APPENDED = 65527;

// A new block of size payload bytes; 0 when size is negative, above
// MEM_MAX_ALLOC, or memory is short.
SizedHandle memAlloc(int32_t size);
// Pointer to the payload (just past the size word); null for no block. The
// pointer is valid until the matching memUnlock; locks nest.
void* memLock(SizedHandle h);
void memUnlock(SizedHandle h);
// Releases the block; 0 is ignored. The caller has unlocked it.
void memFree(SizedHandle h);
// Unlocks and frees a block held locked, and clears the handle; 0 is
// left alone.
void memFreeLocked(SizedHandle* h);
// The payload size word; 0 for no block.
uint16_t memSize(SizedHandle h);
// The payload size word of a block held locked, from memLock's pointer.
uint16_t memLockedSize(const void* payload);
// Grows the block by count bytes copied from src to the end of its payload.
// Returns the block's handle after growth (callers replace their stored
// handle by it), or 0 with the block untouched and still valid when the new
// payload would pass MEM_MAX_APPENDED, count is negative, src is null for a
// nonzero count, the block is locked, or memory is short. src must not point
// into the block itself.
SizedHandle memAppend(const void* src, SizedHandle h, int32_t count);

// A record in a block of its own, as a converter keeps its context: zeroed,
// locked while it lives, its ownHandle naming the block; null when memory
// is short. memFreeRecord unlocks and frees it.
template <typename Record>
Record* memNewRecord() {
  static_assert(sizeof(Record) <= MEM_MAX_ALLOC);
  static_assert(alignof(Record) <= 2, "a block's payload is only 2-byte aligned: pack the record");
  SizedHandle h = memAlloc(static_cast<int32_t>(sizeof(Record)));
  if (!h) return nullptr;
  auto* r = static_cast<Record*>(memLock(h));
  if (!r) {
    memFree(h);
    return nullptr;
  }
  std::memset(r, 0, sizeof *r);
  r->ownHandle = h;
  return r;
}

template <typename Record>
void memFreeRecord(Record* r) {
  SizedHandle h = r->ownHandle;
  memFreeLocked(&h);
}

// Locks a block for one scope.
class MemLock {
 public:
  explicit MemLock(SizedHandle h) : h_(h), p_(memLock(h)) {}
  ~MemLock() {
    if (p_) memUnlock(h_);
  }
  MemLock(const MemLock&) = delete;
  MemLock& operator=(const MemLock&) = delete;

  void* get() const { return p_; }
  template <class T>
  T* as() const {
    return static_cast<T*>(p_);
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  SizedHandle h_;
  void* p_;
};

// Owns a block and frees it at the end of its scope unless released.
class OwnedBlock {
 public:
  OwnedBlock() = default;
  explicit OwnedBlock(SizedHandle h) : h_(h) {}
  ~OwnedBlock() { memFree(h_); }
  OwnedBlock(OwnedBlock&& o) noexcept : h_(o.release()) {}
  OwnedBlock& operator=(OwnedBlock&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;

  SizedHandle get() const { return h_; }
  explicit operator bool() const { return h_ != 0; }
  SizedHandle release() {
    SizedHandle h = h_;
    h_ = 0;
    return h;
  }
  void reset(SizedHandle h = 0) {
    if (h != h_) memFree(h_);
    h_ = h;
  }
  // memAppend on the owned block; false (block unchanged) when it fails.
  bool append(const void* src, int32_t count) {
    SizedHandle grown = memAppend(src, h_, count);
    if (grown == 0) return false;
    h_ = grown;
    return true;
  }

 private:
  SizedHandle h_ = 0;
};
