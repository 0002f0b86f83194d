// Reading a byte source: a next-byte function and what it reads from. The
// MacWrite II reader reads its block chains so, and the Works for Macintosh
// sheet converter its buffered file; each module links its own copy, as of
// all the framework.
#pragma once
#include <cstdint>

struct Mwr2ByteSource {
  uint8_t (*next)(void* data);  // throws when there is no byte left
  void* data;
};

// Fills the destination by count calls of the source; what remains to be
// read, which is 0 unless the count is negative.
int32_t mwr2ReadBytes(Mwr2ByteSource* source, void* destination, int32_t count);
// A big-endian 32-bit number through mwr2ReadBytes.
int32_t mwr2ReadLongBE(Mwr2ByteSource* source);
