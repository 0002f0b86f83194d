// Small heads for the identification tests: a count and the bytes at given
// offsets, zero elsewhere.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "shell/formats/identify_tests.h"

struct Patch {
  int offset;
  std::string bytes;
};

inline IdHead makeHead(int count, std::initializer_list<Patch> patches) {
  IdHead h;
  h.count = static_cast<int16_t>(count);
  for (const Patch& p : patches)
    for (size_t i = 0; i < p.bytes.size() && p.offset + i < ID_HEAD_SIZE; ++i)
      h.bytes[p.offset + i] = static_cast<uint8_t>(p.bytes[i]);
  return h;
}

// Bytes written as hexadecimal pairs: "31 BE 00".
inline std::string hex(const char* text) {
  std::string out;
  int nibbles = 0, v = 0;
  for (const char* p = text; *p; ++p) {
    int d = *p >= '0' && *p <= '9'   ? *p - '0'
            : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
            : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
                                     : -1;
    if (d < 0) continue;
    v = v * 16 + d;
    if (++nibbles == 2) {
      out += static_cast<char>(v);
      nibbles = v = 0;
    }
  }
  return out;
}
