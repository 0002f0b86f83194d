// A bounded reader over a byte region. Every read checks that the region has
// room; a read past the end yields zeros and marks the cursor failed, so a
// parser tests ok() once after a run of reads instead of after each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bytes/bytes.h"

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const void* data, size_t size) : base_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= size_; }
  bool has(size_t n) const { return n <= remaining(); }
  const uint8_t* data() const { return base_; }
  const uint8_t* here() const { return base_ + pos_; }

  // Moves to an absolute offset; false (and failed) when it lies past the end.
  bool seek(size_t offset) {
    if (offset > size_) return fail();
    pos_ = offset;
    return true;
  }
  bool skip(size_t n) {
    if (!has(n)) {
      pos_ = size_;
      return fail();
    }
    pos_ += n;
    return true;
  }
  // A cursor over the next n bytes, which this one steps past. When fewer are
  // left, the sub-cursor covers what there is and both are marked failed.
  ByteCursor sub(size_t n) {
    if (!has(n)) {
      ByteCursor rest(here(), remaining());
      rest.ok_ = false;
      pos_ = size_;
      fail();
      return rest;
    }
    ByteCursor s(here(), n);
    pos_ += n;
    return s;
  }
  // A cursor over [offset, offset + n) of the whole region, position unchanged.
  ByteCursor window(size_t offset, size_t n) const {
    if (offset > size_ || n > size_ - offset) {
      ByteCursor bad;
      bad.ok_ = false;
      return bad;
    }
    return ByteCursor(base_ + offset, n);
  }
  // A cursor over the region from offset to its end, position unchanged;
  // empty and failed when offset lies past the end.
  ByteCursor from(size_t offset) const { return window(offset, offset <= size_ ? size_ - offset : 0); }

  bool bytes(void* out, size_t n) {
    if (!has(n)) {
      std::memset(out, 0, n);
      pos_ = size_;
      return fail();
    }
    std::memcpy(out, here(), n);
    pos_ += n;
    return true;
  }

  uint8_t u8() { return take(1) ? base_[pos_ - 1] : 0; }
  int8_t s8() { return static_cast<int8_t>(u8()); }
  uint16_t u16le() { return take(2) ? le16(base_ + pos_ - 2) : 0; }
  uint32_t u32le() { return take(4) ? le32(base_ + pos_ - 4) : 0; }
  uint64_t u64le() { return take(8) ? le64(base_ + pos_ - 8) : 0; }
  int16_t s16le() { return static_cast<int16_t>(u16le()); }
  int32_t s32le() { return static_cast<int32_t>(u32le()); }
  uint16_t u16be() { return take(2) ? be16(base_ + pos_ - 2) : 0; }
  uint32_t u32be() { return take(4) ? be32(base_ + pos_ - 4) : 0; }
  int16_t s16be() { return static_cast<int16_t>(u16be()); }
  int32_t s32be() { return static_cast<int32_t>(u32be()); }

  // Reads at an absolute offset without moving; 0 when out of range.
  uint8_t peekU8(size_t offset) const { return offset < size_ ? base_[offset] : 0; }

 private:
  bool fail() {
    ok_ = false;
    return false;
  }
  // Steps past n bytes when there is room; otherwise moves to the end and fails.
  bool take(size_t n) {
    if (!has(n)) {
      pos_ = size_;
      return fail();
    }
    pos_ += n;
    return true;
  }

  const uint8_t* base_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};
