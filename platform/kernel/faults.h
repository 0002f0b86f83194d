// Fault injection for tests: make the kernel's next writes or allocations
// fail as a full disk or exhausted memory would.
#pragma once
#include <cstdint>

namespace kern {

struct Faults {
  int64_t writeBytesLeft = -1;  // >= 0: bytes the disk still takes
  bool refuseWrites = false;    // writes fail outright (access denied)
  int64_t allocsLeft = -1;      // >= 0: global allocations still allowed
};

Faults& faults();
inline void clearFaults() { faults() = Faults{}; }

}  // namespace kern
