/*
 * Pulls bytes singly through the source's callback, whose exception is the only sign of running
 * out.
 */
#include "framework/common/byte_source.h"

#include "platform/bytes/bytes.h"

int32_t mwr2ReadBytes(Mwr2ByteSource* source, void* destination, int32_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  for (; count > 0; --count) *out++ = source->next(source->data);
  return count < 0 ? count : 0;
}

// Bytes 00 00 01 02 give 258.
int32_t mwr2ReadLongBE(Mwr2ByteSource* source) {
  uint8_t b[4];
  mwr2ReadBytes(source, b, sizeof b);
  return static_cast<int32_t>(be32(b));
}
