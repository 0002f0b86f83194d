#include "framework/common/util.h"

#include <cstring>
#include <limits>

#include "platform/bytes/bytes.h"

uint16_t utilGetWord(const void* p) { return le16(static_cast<const uint8_t*>(p)); }
void utilPutWord(uint16_t value, void* p) { putLe16(static_cast<uint8_t*>(p), value); }
uint32_t utilGetLong(const void* p) { return le32(static_cast<const uint8_t*>(p)); }
uint16_t utilGetWordBE(const void* p) { return be16(static_cast<const uint8_t*>(p)); }
uint32_t utilGetLongBE(const void* p) { return be32(static_cast<const uint8_t*>(p)); }

namespace {
constexpr int FIXED_SHIFT = 16;  // 16.16: the fraction's bits
constexpr int64_t FIXED_ONE = int64_t{1} << FIXED_SHIFT;
constexpr size_t PASCAL_MAX = 255;  // the most a length byte counts
}  // namespace

int16_t utilFixRound(Fixed value) {
  // In 64 bits, so values near the top of the range do not wrap.
  int64_t rounded = (static_cast<int64_t>(value) + FIXED_ONE / 2 - 1) >> FIXED_SHIFT;
  if (rounded > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(rounded);
}

Fixed utilFixMul(Fixed a, Fixed b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t magA = a < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(a)) : static_cast<uint64_t>(a);
  uint64_t magB = b < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(b)) : static_cast<uint64_t>(b);
  uint32_t product = static_cast<uint32_t>((magA * magB) >> FIXED_SHIFT);
  return static_cast<Fixed>(negative ? 0u - product : product);
}

Fixed utilFixRatio(int16_t a, uint16_t b) {
  if (b == 0) {
    if (a == 0) return 0;
    return a > 0 ? std::numeric_limits<Fixed>::max() : std::numeric_limits<Fixed>::min();
  }
  return static_cast<Fixed>(static_cast<int32_t>(a) * FIXED_ONE / static_cast<int32_t>(b));
}

char* utilPascalToC(char* s) {
  size_t len = static_cast<uint8_t>(s[0]);
  std::memmove(s, s + 1, len);
  s[len] = '\0';
  return s;
}

char* utilCToPascal(char* s) {
  size_t len = std::strlen(s);
  if (len > PASCAL_MAX) len = PASCAL_MAX;
  std::memmove(s + 1, s, len);
  s[0] = static_cast<char>(len);
  return s;
}

int16_t utilCopyPascal(void* dest, const void* src) {
  size_t len = *static_cast<const uint8_t*>(src);
  std::memmove(dest, src, len + 1);
  return static_cast<int16_t>(len + 1);
}

void utilCopyBytes(const void* src, void* dest, int32_t count) {
  const auto* from = static_cast<const uint8_t*>(src);
  auto* to = static_cast<uint8_t*>(dest);
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

int32_t utilStrLen(const char* s) { return static_cast<int32_t>(std::strlen(s)); }
