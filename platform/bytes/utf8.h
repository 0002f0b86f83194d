// UTF-8 and UTF-16 as the host's text and names hold them: the code points'
// limits and the one UTF-8 encoder.
#pragma once
#include <cstdint>
#include <string>

inline constexpr char32_t UNICODE_REPLACEMENT = 0xFFFD;  // stands for what cannot be read
inline constexpr char32_t UNICODE_LAST = 0x10FFFF;
inline constexpr char32_t UNICODE_FIRST_SUPPLEMENTARY = 0x10000;  // the first past 16 bits

// UTF-16 surrogates: a high one (D800..DBFF) and a low one (DC00..DFFF) hold
// the 20 bits of a supplementary code point, 10 each.
inline constexpr char32_t SURROGATE_HIGH = 0xD800, SURROGATE_HIGH_LAST = 0xDBFF;
inline constexpr char32_t SURROGATE_LOW = 0xDC00, SURROGATE_LAST = 0xDFFF;
inline constexpr unsigned SURROGATE_BITS = 10;
inline constexpr char32_t SURROGATE_MASK = 0x3FF;

// A UTF-8 sequence: a lead byte saying its length, then continuation bytes
// of six bits each.
inline constexpr uint8_t UTF8_CONTINUATION = 0x80, UTF8_CONTINUATION_TAG_MASK = 0xC0;
inline constexpr uint8_t UTF8_LEAD_2 = 0xC0, UTF8_LEAD_3 = 0xE0, UTF8_LEAD_4 = 0xF0;
// The tag bits of each lead: the rest of the byte is the code point's.
inline constexpr uint8_t UTF8_LEAD_2_MASK = 0xE0, UTF8_LEAD_3_MASK = 0xF0, UTF8_LEAD_4_MASK = 0xF8;
inline constexpr unsigned UTF8_CONTINUATION_BITS = 6;
inline constexpr char32_t UTF8_CONTINUATION_MASK = 0x3F;
// The first code point that needs two, three and four bytes.
inline constexpr char32_t UTF8_FIRST_2 = 0x80, UTF8_FIRST_3 = 0x800, UTF8_FIRST_4 = UNICODE_FIRST_SUPPLEMENTARY;

inline void appendUtf8(std::string* out, char32_t c) {
  auto continuation = [](char32_t bits) {
    return static_cast<char>(UTF8_CONTINUATION | (bits & UTF8_CONTINUATION_MASK));
  };
  constexpr unsigned SIX = UTF8_CONTINUATION_BITS;
  if (c < UTF8_FIRST_2) {
    out->push_back(static_cast<char>(c));
  } else if (c < UTF8_FIRST_3) {
    out->push_back(static_cast<char>(UTF8_LEAD_2 | (c >> SIX)));
    out->push_back(continuation(c));
  } else if (c < UTF8_FIRST_4) {
    out->push_back(static_cast<char>(UTF8_LEAD_3 | (c >> (2 * SIX))));
    out->push_back(continuation(c >> SIX));
    out->push_back(continuation(c));
  } else {
    out->push_back(static_cast<char>(UTF8_LEAD_4 | (c >> (3 * SIX))));
    out->push_back(continuation(c >> (2 * SIX)));
    out->push_back(continuation(c >> SIX));
    out->push_back(continuation(c));
  }
}
