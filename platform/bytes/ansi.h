// Windows ANSI (code page 1252) and Unicode: Latin-1 but for 0x80 to 0x9F.
#pragma once
#include <cstdint>

inline constexpr uint8_t ANSI_OWN_FIRST = 0x80, ANSI_OWN_LAST = 0x9F;  // where it differs from Latin-1
inline constexpr char32_t LATIN1_LAST = 0xFF;

// 0x80 to 0x9F; 0 for the five unassigned bytes.
inline constexpr char32_t ANSI_80_9F[ANSI_OWN_LAST - ANSI_OWN_FIRST + 1] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Unicode character of a Windows ANSI byte; 0 when the byte has none.
constexpr char32_t ansiToUnicode(uint8_t c) {
  if (c >= ANSI_OWN_FIRST && c <= ANSI_OWN_LAST) return ANSI_80_9F[c - ANSI_OWN_FIRST];
  return c;
}

// The Windows ANSI byte of a character; -1 when it has none.
constexpr int unicodeToAnsi(char32_t u) {
  if (u < ANSI_OWN_FIRST || (u > ANSI_OWN_LAST && u <= LATIN1_LAST)) return static_cast<int>(u);
  for (int i = 0; i <= ANSI_OWN_LAST - ANSI_OWN_FIRST; ++i)
    if (ANSI_80_9F[i] == u) return ANSI_OWN_FIRST + i;
  return -1;
}
