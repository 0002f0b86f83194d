#include "shell/transfer/xfer_text.h"

#include <cstring>

int TextTranslator::put(uint8_t c, uint8_t* out) {
  constexpr uint8_t CR = 0x0D, LF = 0x0A;
  if (c == CR || (c == LF && prev != CR)) {
    prev = c;
    out[0] = CR;
    if (!pcLineEnds) return 1;
    out[1] = LF;
    return 2;
  }
  if (c == LF) {  // the LF of a CR LF
    prev = LF;
    return 0;
  }
  prev = c;
  if (c >= 0x80 && table) {
    uint8_t t = static_cast<uint8_t>((*table)[c - 0x80] & 0xFF);
    c = t == 0 ? '_' : t;
  }
  out[0] = c;
  return 1;
}

size_t TextTranslator::measure(const uint8_t* data, size_t n) const {
  TextTranslator copy = *this;
  uint8_t out[2];
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += static_cast<size_t>(copy.put(data[i], out));
  return total;
}

uint32_t xferTextBlock(TextTranslator* tr, bool translate, const uint8_t* in, uint32_t n, uint8_t* out) {
  if (!translate) {
    std::memcpy(out, in, n);
    return n;
  }
  uint32_t made = 0;
  for (uint32_t k = 0; k < n; ++k) made += static_cast<uint32_t>(tr->put(in[k], out + made));
  return made;
}
