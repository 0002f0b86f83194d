/*
 * Hands out the compile-time opcode tables as byte copies in new handles, chosen by type and then
 * id.
 */
#include "sheets/lotus/qpro/formula_tables.h"

#include <cstring>

namespace {

SizedHandle copyOf(const void* bytes, size_t size) {
  SizedHandle h = memAlloc(static_cast<int32_t>(size));
  // A failed allocation goes back to the caller as it is.
  if (!h || size == 0) return h;
  MemLock lock(h);
  std::memcpy(lock.get(), bytes, size);
  return h;
}

}  // namespace

SizedHandle qproLoadTable(OSType type, int16_t id) {
  if (type == QPRO_TABLE_TEXTS)
    return id == QPRO_OPCODE_LIST_ID ? copyOf(QPRO_OPCODE_LIST.data(), QPRO_OPCODE_LIST.size()) : memAlloc(0);
  // The map's size is in bytes: 144 entries of two make 288.
  if (type == QPRO_TABLE_WORDS)
    return id == QPRO_OPCODE_MAP_ID ? copyOf(QPRO_OPCODE_MAP.data(), QPRO_OPCODE_MAP_SIZE) : memAlloc(0);
  return 0;
}
