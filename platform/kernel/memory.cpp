#include "platform/kernel/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "platform/kernel/faults.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef KV_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace kern {
namespace {

struct Block {
  unsigned char* data = nullptr;
  uint32_t size = 0;
  uint32_t room = 0;  // bytes allocated at data, size or more
  unsigned locks = 0;
  bool used = false;
};

// What a block of size bytes holds: one byte at least.
uint32_t heldBytes(uint32_t size) { return size ? size : 1; }

// The bytes past what a block holds, in the room it keeps to grow, are not
// the block's: the address sanitizer reports a use of them as an overflow.
void markRoom(const Block& b, uint32_t oldEnd, uint32_t newEnd) {
#ifdef KV_ADDRESS_SANITIZER
  if (oldEnd != newEnd)
    __sanitizer_annotate_contiguous_container(b.data, b.data + b.room, b.data + oldEnd, b.data + newEnd);
#else
  (void)b;
  (void)oldEnd;
  (void)newEnd;
#endif
}

// Handle h is table[h]; entry 0 is never used. Freed handles are reused in
// the order they were freed, so a stale handle is unlikely to hit a new block.
struct HandleTable {
  std::vector<Block> blocks = std::vector<Block>(1);
  std::deque<GlobalHandle> freeHandles;
  unsigned live = 0;

  Block* find(GlobalHandle h) {
    if (h == 0 || h >= blocks.size() || !blocks[h].used) return nullptr;
    return &blocks[h];
  }
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

bool allocationAllowed() {
  Faults& f = faults();
  if (f.allocsLeft < 0) return true;
  if (f.allocsLeft == 0) return false;
  --f.allocsLeft;
  return true;
}

}  // namespace

GlobalHandle globalAlloc(unsigned flags, uint32_t size) {
  HandleTable& t = table();
  if (size > GLOBAL_MAX_BLOCK || !allocationAllowed()) return 0;
  GlobalHandle h;
  if (!t.freeHandles.empty()) {
    h = t.freeHandles.front();
    t.freeHandles.pop_front();
  } else if (t.blocks.size() <= std::numeric_limits<GlobalHandle>::max()) {
    h = static_cast<GlobalHandle>(t.blocks.size());
    t.blocks.emplace_back();
  } else {
    return 0;
  }
  // Always cleared: a block's bytes may reach a file, and they should never
  // be whatever the heap held before.
  auto* data = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
  if (!data) {
    t.freeHandles.push_front(h);
    return 0;
  }
  (void)flags;
  t.blocks[h] = Block{data, size, heldBytes(size), 0, true};
  ++t.live;
  return h;
}

GlobalHandle globalReAlloc(GlobalHandle h, uint32_t size, unsigned flags) {
  Block* b = table().find(h);
  if (!b || b->locks != 0 || size > GLOBAL_MAX_BLOCK || !allocationAllowed()) return 0;
  (void)flags;
  uint32_t held = heldBytes(b->size);
  if (size > b->size && size <= b->room) {
    markRoom(*b, held, heldBytes(size));
    std::memset(b->data + b->size, 0, size - b->size);
    b->size = size;
    return h;
  }
  // A block that grows gets half as much again to grow into, so one grown
  // an entry at a time is copied a few times over, not once per entry. One
  // that shrinks keeps no more than it holds.
  uint32_t room = heldBytes(size);
  if (size > b->size) room = std::max(room, std::min(GLOBAL_MAX_BLOCK, b->room + b->room / 2));
  markRoom(*b, held, b->room);
  auto* data = static_cast<unsigned char*>(std::realloc(b->data, room));
  if (!data) {
    markRoom(*b, b->room, held);
    return 0;
  }
  if (size > b->size) std::memset(data + b->size, 0, size - b->size);
  b->data = data;
  b->size = size;
  b->room = room;
  markRoom(*b, room, heldBytes(size));
  return h;
}

GlobalHandle globalFree(GlobalHandle h) {
  HandleTable& t = table();
  Block* b = t.find(h);
  if (!b) return h;
  markRoom(*b, heldBytes(b->size), b->room);
  std::free(b->data);
  *b = Block{};
  t.freeHandles.push_back(h);
  --t.live;
  return 0;
}

void* globalLock(GlobalHandle h) {
  Block* b = table().find(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}

bool globalUnlock(GlobalHandle h) {
  Block* b = table().find(h);
  if (!b || b->locks == 0) return false;
  return --b->locks != 0;
}

uint32_t globalSize(GlobalHandle h) {
  Block* b = table().find(h);
  return b ? b->size : 0;
}

unsigned globalLockCount(GlobalHandle h) {
  Block* b = table().find(h);
  return b ? b->locks : 0;
}

unsigned globalBlockCount() { return table().live; }

}  // namespace kern
