// A Macintosh file type or creator: four characters held in a 32-bit number,
// the first character in the high byte.
#pragma once
#include <cstdint>

using OSType = uint32_t;

constexpr OSType makeOSType(const char (&four)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(four[0])) << 24) |
         (static_cast<OSType>(static_cast<uint8_t>(four[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(four[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(four[3]));
}
