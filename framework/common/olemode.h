// Access kinds of the compound-file layer and the storage modes they become.
// Kinds: 0 read, 1 write, 2 and 3 read/write; any other value counts as 0.
#pragma once
#include <cstdint>

enum OleOpenTarget : int { OLE_OPEN_ROOT = 0, OLE_OPEN_SUB_STORAGE = 1, OLE_OPEN_STREAM = 2 };

// Storage mode bits (access low, sharing in bits 4..6, creation).
inline constexpr uint32_t OLE_MODE_READ = 0x00;
inline constexpr uint32_t OLE_MODE_WRITE = 0x01;
inline constexpr uint32_t OLE_MODE_READWRITE = 0x02;
inline constexpr uint32_t OLE_SHARE_EXCLUSIVE = 0x10;
inline constexpr uint32_t OLE_SHARE_DENY_WRITE = 0x20;
inline constexpr uint32_t OLE_MODE_CREATE = 0x1000;

struct OleModeRow {
  uint32_t kind1, kind2, kind3, other;
};

// One row per open operation, indexed by OleOpenTarget.
inline constexpr OleModeRow OLE_ACCESS_MODES[] = {
    //                 kind 1   kind 2   kind 3   other (0)
    /* root storage */ {0x11, 0x12, 0x12, 0x20},
    /* sub-storage  */ {0x21, 0x22, 0x12, 0x10},
    /* stream       */ {0x11, 0x12, 0x12, 0x10},
};

// Every creation: the root, sub-storages and streams alike.
inline constexpr uint32_t OLE_CREATE_MODE = OLE_MODE_CREATE | OLE_SHARE_EXCLUSIVE | OLE_MODE_READWRITE;
static_assert(OLE_CREATE_MODE == 0x1012);

constexpr uint32_t oleAccessMode(OleOpenTarget target, int16_t kind) {
  const OleModeRow& row = OLE_ACCESS_MODES[target];
  switch (kind) {
    case 1: return row.kind1;
    case 2: return row.kind2;
    case 3: return row.kind3;
    default: return row.other;
  }
}
