// The WK3 character set (code page 850 with the Lotus two-byte sequences)
// both ways, and the numbers of the cells: 80-bit reals and the packed
// small numbers.
#include <array>
#include <cmath>
#include <cstring>

#include "framework/sheet/macnumber.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr uint8_t WK3_ESCAPE = 0x01;   // a two-byte sequence follows
constexpr uint8_t WK3_CONTROL = 0x0F;  // a control character follows, moved up by 0x20
constexpr uint8_t CONTROL_SHIFT = 0x20;
constexpr uint8_t UNMAPPED = 0x5F;  // "_"
constexpr size_t TEXT_MAX = 255;

// The ANSI characters of the bytes 0x80 to 0xFF.
constexpr uint8_t HIGH[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6,
    0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1,
    0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0xC1, 0xC2, 0xC0, 0xA9,
    0x5F, 0x5F, 0x5F, 0x5F, 0xA2, 0xA5, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0xE3, 0xC3, 0x5F, 0x5F, 0x5F, 0x5F,
    0x5F, 0x5F, 0x5F, 0xA4, 0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x5F, 0xCD, 0xCE, 0xCF, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0xCC,
    0x5F, 0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xDE, 0xFE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0x5F, 0xB4, 0xAD, 0xB1,
    0x5F, 0xBE, 0xB6, 0xA7, 0xF7, 0xC7, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x95, 0x20,
};

constexpr std::array<uint8_t, 256> buildSingle() {
  std::array<uint8_t, 256> t{};
  for (int b = 0x20; b < 0x7F; ++b) t[b] = static_cast<uint8_t>(b);
  for (int b : {0x09, 0x0A, 0x0C, 0x0D}) t[b] = static_cast<uint8_t>(b);
  for (int b = 0; b < 128; ++b) t[0x80 + b] = HIGH[b];
  return t;
}
constexpr std::array<uint8_t, 256> SINGLE = buildSingle();

struct Pair {
  uint8_t second;
  uint8_t ansi;
};
// The sequences 0x01 b that stand for a character of their own; every
// other b reads as "_".
constexpr Pair ESCAPED[] = {
    {0x14, 0xB6}, {0x15, 0xA7}, {0x20, 0xA8}, {0x21, 0x98}, {0x22, 0xB0}, {0x23, 0x88}, {0x24, 0x91},
    {0x25, 0x92}, {0x26, 0x93}, {0x28, 0x85}, {0x29, 0x96}, {0x2A, 0x97}, {0x2E, 0x3C}, {0x2F, 0x3E},
    {0x30, 0xA8}, {0x31, 0x98}, {0x32, 0xB0}, {0x33, 0x88}, {0x34, 0x91}, {0x35, 0x92}, {0x40, 0x8C},
    {0x41, 0x9C}, {0x42, 0x9F}, {0x70, 0x86}, {0x71, 0x87}, {0x76, 0x99},
};
// The writer's sequences, in the order it looks for them.
constexpr Pair WRITTEN[] = {
    {0x14, 0xB6}, {0x15, 0xA7}, {0x20, 0xA8}, {0x21, 0x98}, {0x22, 0xB0}, {0x23, 0x88}, {0x24, 0x91},
    {0x25, 0x92}, {0x26, 0x93}, {0x28, 0x85}, {0x2E, 0x3C}, {0x2F, 0x3E}, {0x31, 0x98}, {0x38, 0x94},
    {0x40, 0x8C}, {0x41, 0x9C}, {0x42, 0x9F}, {0x70, 0x86}, {0x71, 0x87}, {0x76, 0x99},
};

uint8_t escaped(uint8_t second) {
  for (const Pair& p : ESCAPED)
    if (p.second == second) return p.ansi;
  return UNMAPPED;
}

// The first WK3 byte for each ANSI character, 0 for none.
constexpr std::array<uint8_t, 256> buildReverse() {
  std::array<uint8_t, 256> r{};
  for (int j = 254; j >= 1; --j)
    if (SINGLE[j]) r[SINGLE[j]] = static_cast<uint8_t>(j);
  return r;
}
constexpr std::array<uint8_t, 256> REVERSE = buildReverse();

}  // namespace

size_t wk3TextToAnsi(uint8_t* text, size_t room) {
  size_t in = 0, out = 0;
  while (in < room && out < TEXT_MAX && text[in]) {
    uint8_t b = text[in++];
    uint8_t ch;
    if (b == WK3_ESCAPE && in < room && text[in]) {
      uint8_t second = text[in++];
      ch = second < 0x80 ? escaped(second) : UNMAPPED;
    } else if (b == WK3_CONTROL && in < room && text[in] >= CONTROL_SHIFT && text[in] < 2 * CONTROL_SHIFT) {
      ch = SINGLE[text[in++] - CONTROL_SHIFT];
    } else {
      ch = SINGLE[b];
    }
    // A character without an ANSI form is left out; the text goes on.
    if (ch != 0) text[out++] = ch;
  }
  if (out < room) text[out] = 0;
  return out;
}

size_t wk3AnsiToText(const uint8_t* text, size_t length, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t ch = text[i];
    if (ch == 0) break;
    if (ch < CONTROL_SHIFT) {
      out[n++] = WK3_CONTROL;
      out[n++] = static_cast<uint8_t>(ch + CONTROL_SHIFT);
      continue;
    }
    if (uint8_t j = REVERSE[ch]) {
      out[n++] = j;
      continue;
    }
    const Pair* pair = nullptr;
    for (const Pair& p : WRITTEN)
      if (p.ansi == ch) {
        pair = &p;
        break;
      }
    if (pair) {
      out[n++] = WK3_ESCAPE;
      out[n++] = pair->second;
    } else {
      out[n++] = UNMAPPED;
    }
  }
  out[n] = 0;
  return n;
}

double wk3ExtendedToDouble(const uint8_t* bytes) {
  Extended80 e;
  std::memcpy(e.le, bytes, sizeof e.le);
  return macExtendedNarrow(e);
}

void wk3PutExtended(double value, uint8_t* out) {
  Extended80 e = macDoubleToExtended(value);
  std::memcpy(out, e.le, sizeof e.le);
}

double wk3SmallNumber(uint16_t word) {
  if ((word & 1) == 0) return static_cast<int16_t>(word) >> 1;
  static constexpr double FACTORS[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
  double factor = FACTORS[(word >> 1) & 7];
  int n = static_cast<int16_t>(word) >> 4;  // the signed 12 bits
  double value = n * factor;
  // Products of the decimal factors land a hair off the integer they name.
  double whole = std::floor(value);
  if (value >= 0 && value < 65536 && value - whole < factor) {
    double nearest = std::round(value);
    if (std::fabs(value - nearest) < factor / 2) return nearest;
  }
  return value;
}
