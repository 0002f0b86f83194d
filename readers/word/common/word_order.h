// Byte order of a Word binary file: Word for Windows files are little-endian,
// Macintosh Word files big-endian. Everything the family's common code reads
// from a file goes through these, with the reader's order as a parameter.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"

enum class WordOrder : uint8_t { Little, Big };

inline uint16_t wordGet16(const uint8_t* p, WordOrder order) { return order == WordOrder::Little ? le16(p) : be16(p); }
inline uint32_t wordGet32(const uint8_t* p, WordOrder order) { return order == WordOrder::Little ? le32(p) : be32(p); }

// A bounded cursor that reads numbers in one byte order.
class WordCursor {
 public:
  WordCursor() = default;
  WordCursor(const void* data, size_t size, WordOrder order) : c_(data, size), order_(order) {}
  WordCursor(ByteCursor c, WordOrder order) : c_(c), order_(order) {}

  uint8_t u8() { return c_.u8(); }
  int8_t s8() { return c_.s8(); }
  uint16_t u16() { return order_ == WordOrder::Little ? c_.u16le() : c_.u16be(); }
  int16_t s16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() { return order_ == WordOrder::Little ? c_.u32le() : c_.u32be(); }
  int32_t s32() { return static_cast<int32_t>(u32()); }
  bool skip(size_t n) { return c_.skip(n); }
  bool seek(size_t offset) { return c_.seek(offset); }
  WordCursor sub(size_t n) { return WordCursor(c_.sub(n), order_); }

  bool ok() const { return c_.ok(); }
  bool atEnd() const { return c_.atEnd(); }
  bool has(size_t n) const { return c_.has(n); }
  size_t pos() const { return c_.pos(); }
  size_t size() const { return c_.size(); }
  size_t remaining() const { return c_.remaining(); }
  const uint8_t* here() const { return c_.here(); }
  WordOrder order() const { return order_; }

 private:
  ByteCursor c_;
  WordOrder order_ = WordOrder::Little;
};
