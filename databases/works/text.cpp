// The text bytes of names and labels through the file's character set.
#include <cstring>

#include "databases/works/works.h"
#include "framework/common/chrset.h"

namespace {

// ASCII passes unchanged; only bytes above 0x7F depend on the character set.
uint8_t translated(uint8_t c, int charset) {
  return c > 0x7F ? static_cast<uint8_t>(chrTranslate(c, charset) & 0xFF) : c;
}

}  // namespace

// Stops at n bytes or the first zero and returns the count. No terminator is written; callers add
// their own.
size_t worksText(const uint8_t* in, size_t n, int charset, uint8_t* out) {
  size_t k = 0;
  for (; k < n && in[k]; ++k) out[k] = translated(in[k], charset);
  return k;
}

void worksNameIn(const uint8_t* area, int charset, char* name) {
  uint8_t bytes[WKS_NAME_BYTES];
  size_t n = worksText(area, WKS_NAME_BYTES, charset, bytes);
  // Clearing the whole name first supplies the terminator.
  std::memset(name, 0, DB_NAME_SIZE);
  std::memcpy(name, bytes, n);
}

void worksNameOut(const char* name, int charset, uint8_t fill, uint8_t* area) {
  // The fill stays visible behind the terminator: "AB" becomes 41 42 00, then fill bytes.
  std::memset(area, fill, WKS_NAME_BYTES);
  size_t n = worksText(reinterpret_cast<const uint8_t*>(name), strnlen(name, WKS_NAME_KEPT), charset, area);
  area[n] = 0;
}

// The value starts with its length byte, though a zero byte ends the text sooner.
size_t worksValueText(const uint8_t* value, int charset, uint8_t* out) {
  return worksText(value + 1, value[0], charset, out);
}
