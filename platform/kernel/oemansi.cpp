/*
 * Converts characters between the OEM and ANSI sets by table lookup, one byte to one byte. The
 * buffer forms index with the byte as unsigned, since a negative char would index before the
 * table.
 */
#include "platform/kernel/oemansi.h"

namespace kern {
namespace {
#include "platform/kernel/oem_ansi_tables.inc"
}

uint8_t oemToAnsiChar(uint8_t c) { return OEM_TO_ANSI[c]; }
uint8_t ansiToOemChar(uint8_t c) { return ANSI_TO_OEM[c]; }

void oemToAnsiBuff(const char* src, char* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = static_cast<char>(OEM_TO_ANSI[static_cast<uint8_t>(src[i])]);
}

void ansiToOemBuff(const char* src, char* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = static_cast<char>(ANSI_TO_OEM[static_cast<uint8_t>(src[i])]);
}

}  // namespace kern
