// Macintosh names: the catalog's order, equality and validity.
#pragma once
#include <cstdint>

namespace hfs {

// The catalog's order of two Mac Roman names: case-insensitive, each
// accented letter beside its plain one. Negative, 0 or positive.
int macNameCompare(const uint8_t* a, int aLen, const uint8_t* b, int bLen);
// A name the catalog takes: 1 to maxLen bytes, no colon.
bool macNameValid(const char* name, int maxLen);
// The current local time in seconds since 1 January 1904.
uint32_t macTimeNow();

}  // namespace hfs
