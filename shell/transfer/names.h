// Result names: 8.3 names on a PC disk, Macintosh names on a Macintosh
// disk, each with the conflict counter; and the rules that check a typed name.
#pragma once
#include <array>
#include <cstdint>

#include "shell/transfer/xfer_tables.h"

inline constexpr int NAME_MAC_MAX = 31;  // longest Macintosh name
// Results are numbered up to this one; past it the user is asked for a name.
inline constexpr int NAME_COUNTER_MAX = 999;

// Macintosh name characters to Windows ANSI: printable ASCII and tab, LF,
// FF and CR as they are, the other control characters none (0), the upper
// half through the Macintosh to Windows ANSI table.
constexpr std::array<uint16_t, 256> makePcNameCharMap() {
  std::array<uint16_t, 256> map{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x20 && c <= 0x7E)
      map[c] = static_cast<uint16_t>(c);
    else if (c == 9 || c == 10 || c == 12 || c == 13)
      map[c] = static_cast<uint16_t>(c);
    else if (c >= 0x80)
      map[c] = XFER_MAC_TO_ANSI[c - 0x80];
  }
  return map;
}
inline constexpr std::array<uint16_t, 256> PC_NAME_CHAR_MAP = makePcNameCharMap();

// A DOS name character: letters, digits and ! # $ % & ( ) - _ { } @ (only
// the low byte counts).
int nameIsDosChar(int c);
// At most three DOS name characters.
int nameIsValidExt(const char* text);
// A valid 8.3 name whose base (before the dot) is not a reserved device
// name; upper-cases the letters a to z of the name in place. An empty name
// passes.
int nameIsValidDos(char* name);
// 0x20 to 0x7E except ':'.
int nameIsMacChar(int c);
// Every character a Macintosh name character, at most 31 of them.
int nameIsValidMac(const char* name);

// The buffer holds the source name on entry (all of it, and at least 32
// bytes) and the result on return. The Macintosh result is the name with the counter appended, the
// name cut first where the counter would pass 31 characters.
void nameMakeMacResult(char* name, int counter);
// The PC result: up to 8 - digits(counter) name characters (blanks and dots
// dropped, others not allowed in a DOS name become '#'), the counter, and
// the extension, or the name's own (filtered alike) when extension is empty.
// Only DOS name characters and one dot are ever in it, letters in upper
// case, and its base is never a device name (CON becomes CON_).
void nameMakePcResultWith(char* name, int counter, const char* extension);
// Shows a Macintosh name in ANSI: each character through PC_NAME_CHAR_MAP,
// none giving '#'. out holds at least strlen(source) + 1 bytes.
void nameToAnsiDisplay(const char* source, char* out);

// The PC result with the extension of destEntry, or of sourceEntry when
// destEntry is As Is (the shell's state); the name's own when that is empty.
void nameMakePcResult(char* name, int counter);
