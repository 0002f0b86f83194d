#include "platform/kernel/memory.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "platform/kernel/faults.h"

namespace kern {
namespace {

struct Block {
  unsigned char* data = nullptr;
  uint32_t size = 0;
  unsigned locks = 0;
  bool used = false;
};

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
  t.blocks[h] = Block{data, size, 0, true};
  ++t.live;
  return h;
}

GlobalHandle globalReAlloc(GlobalHandle h, uint32_t size, unsigned flags) {
  Block* b = table().find(h);
  if (!b || b->locks != 0 || size > GLOBAL_MAX_BLOCK || !allocationAllowed()) return 0;
  auto* data = static_cast<unsigned char*>(std::realloc(b->data, size ? size : 1));
  if (!data) return 0;
  if (size > b->size) std::memset(data + b->size, 0, size - b->size);
  (void)flags;
  b->data = data;
  b->size = size;
  return h;
}

GlobalHandle globalFree(GlobalHandle h) {
  HandleTable& t = table();
  Block* b = t.find(h);
  if (!b) return h;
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
