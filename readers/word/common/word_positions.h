// Character positions and file offsets of the Word family are 32-bit
// numbers read from the file: a sum of them is kept inside 32 bits. Past
// them it saturates, and then lies in no story, table or stream.
#pragma once
#include <cstdint>

inline int32_t wordAdd(int64_t a, int64_t b) {
  int64_t s = a + b;
  return static_cast<int32_t>(s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : s);
}
