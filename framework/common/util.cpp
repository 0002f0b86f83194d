#include "framework/common/util.h"

#include <cstring>
#include <limits>

namespace {

const uint8_t* bytes(const void* p) { return static_cast<const uint8_t*>(p); }

}  // namespace

uint16_t utilGetWord(const void* p) {
  const uint8_t* b = bytes(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void utilPutWord(uint16_t value, void* p) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t utilGetLong(const void* p) {
  const uint8_t* b = bytes(p);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t utilGetWordBE(const void* p) {
  const uint8_t* b = bytes(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t utilGetLongBE(const void* p) {
  const uint8_t* b = bytes(p);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

int16_t utilFixRound(Fixed value) {
  // In 64 bits, so values near the top of the range do not wrap.
  int64_t rounded = (static_cast<int64_t>(value) + 0x7FFF) >> 16;
  if (rounded > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(rounded);
}

Fixed utilFixMul(Fixed a, Fixed b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t magA = a < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(a)) : static_cast<uint64_t>(a);
  uint64_t magB = b < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(b)) : static_cast<uint64_t>(b);
  uint32_t product = static_cast<uint32_t>((magA * magB) >> 16);
  return static_cast<Fixed>(negative ? 0u - product : product);
}

Fixed utilFixRatio(int16_t a, uint16_t b) {
  if (b == 0) {
    if (a == 0) return 0;
    return a > 0 ? std::numeric_limits<Fixed>::max() : std::numeric_limits<Fixed>::min();
  }
  return static_cast<Fixed>(static_cast<int32_t>(a) * 65536 / static_cast<int32_t>(b));
}

char* utilPascalToC(char* s) {
  size_t len = static_cast<uint8_t>(s[0]);
  std::memmove(s, s + 1, len);
  s[len] = '\0';
  return s;
}

char* utilCToPascal(char* s) {
  size_t len = std::strlen(s);
  if (len > 255) len = 255;
  std::memmove(s + 1, s, len);
  s[0] = static_cast<char>(len);
  return s;
}

int16_t utilCopyPascal(void* dest, const void* src) {
  size_t len = bytes(src)[0];
  std::memmove(dest, src, len + 1);
  return static_cast<int16_t>(len + 1);
}

void utilCopyBytes(const void* src, void* dest, int32_t count) {
  const uint8_t* from = bytes(src);
  auto* to = static_cast<uint8_t*>(dest);
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

int32_t utilStrLen(const char* s) { return static_cast<int32_t>(std::strlen(s)); }
