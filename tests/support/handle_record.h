// A test's own context record in a block of its own, as a converter keeps
// its context: zeroed, locked while it lives, its ownHandle naming the
// block (header only: the programs that use it link kvcommon).
#pragma once
#include <cstring>

#include "framework/common/memblock.h"

// For a hook table's newContext and freeContext.
template <typename Record>
void* newHandleRecord() {
  SizedHandle h = memAlloc(sizeof(Record));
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
void freeHandleRecord(void* p) {
  SizedHandle h = static_cast<Record*>(p)->ownHandle;
  memUnlock(h);
  memFree(h);
}
