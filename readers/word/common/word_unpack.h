// The record unpacker: a template of type bytes says how a record on disk
// is laid out (bytes, 16- and 32-bit numbers in either byte order, repeated
// groups), and the unpacker copies it into a record in host order, every
// field at the offset it had on disk.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint8_t {
  UNPACK_END = 0,
  UNPACK_MAX_COUNT = 240,  // repeat counts run from 1 to this
  UNPACK_GROUP_BEGIN = 246,
  UNPACK_GROUP_END = 247,
  UNPACK_LONG_BE = 249,
  UNPACK_WORD_BE = 250,
  UNPACK_BYTE_ALT = 251,
  UNPACK_LONG = 253,
  UNPACK_WORD = 254,
  UNPACK_BYTE = 255,
};

// Unpacks src by the template (ended by 0) into dst. Input and output
// offsets advance together; nothing is read past srcSize nor written past
// dstSize (what the template names beyond them is left out). Returns the
// bytes written.
size_t wordUnpackRecord(const uint8_t* tmpl, const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize);
