// BinHex 4.0 of a data fork with its Macintosh type and creator (header
// only), for peers that know a Macintosh format by them: libmwaw's tools
// read BinHex files so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace binhex_detail {

// Takes the bits high end first from a start value of 0, so empty input gives 0.
inline uint16_t crc(const std::vector<uint8_t>& data) {
  uint16_t c = 0;
  for (uint8_t b : data) {
    c ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
  }
  return c;
}

// Writes the low n bytes of v, high byte first: 0x1234 with n = 2 gives 0x12, 0x34.
inline void put(std::vector<uint8_t>& b, uint32_t v, int n) {
  for (int s = 8 * (n - 1); s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

inline void withCrc(std::vector<uint8_t>& out, const std::vector<uint8_t>& part) {
  out.insert(out.end(), part.begin(), part.end());
  std::vector<uint8_t> padded = part;
  padded.push_back(0);
  padded.push_back(0);
  put(out, crc(padded), 2);
}

}  // namespace binhex_detail

inline std::string binhex(const std::vector<uint8_t>& data, const char* type, const char* creator) {
  using namespace binhex_detail;
  // The name's length, the name and a zero byte come first. Type and creator must each hold at
  // least four characters, as four are copied unchecked.
  std::vector<uint8_t> head = {3, 'D', 'o', 'c', 0};
  head.insert(head.end(), type, type + 4);
  head.insert(head.end(), creator, creator + 4);
  put(head, 0, 2);
  put(head, static_cast<uint32_t>(data.size()), 4);
  put(head, 0, 4);
  std::vector<uint8_t> body;
  withCrc(body, head);
  withCrc(body, data);
  // The empty resource fork, whose length in the header is 0, still has its checksum.
  withCrc(body, {});
  std::vector<uint8_t> rle;
  for (uint8_t b : body) {
    rle.push_back(b);
    // 0x90 marks a run in BinHex, and a 0 after it means the byte itself. No runs are packed.
    if (b == 0x90) rle.push_back(0);
  }
  static const char* digits = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
  std::string out = "(This file must be converted with BinHex 4.0)\n:";
  uint32_t bits = 0;
  // column starts at 1 because the colon already stands on the first line.
  int n = 0, column = 1;
  auto emit = [&](char ch) {
    out += ch;
    if (++column == 64) out += '\n', column = 0;
  };
  for (uint8_t b : rle) {
    bits = (bits << 8) | b;
    n += 8;
    while (n >= 6) emit(digits[(bits >> (n -= 6)) & 63]);
  }
  // The 2 or 4 bits left over are filled up with zeros on the right.
  if (n > 0) emit(digits[(bits << (6 - n)) & 63]);
  return out + ":\n";
}
