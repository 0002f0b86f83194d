// Fault injection for tests: make the kernel's next writes or allocations
// fail as a full disk or exhausted memory would, its next reads as a bad
// sector would, or a directory refuse changes as a read-only mount or one
// the user may not write does.
#pragma once
#include <cerrno>
#include <cstdint>
#include <string>

namespace kern {

struct Faults {
  int64_t writeBytesLeft = -1;  // >= 0: bytes the disk still takes
  int64_t readBytesLeft = -1;   // >= 0: bytes reads still give; then they fail
  bool refuseWrites = false;    // writes fail outright (access denied)
  int64_t allocsLeft = -1;      // >= 0: global allocations still allowed
  // Non-empty: a host directory in which (and below which) opening a file
  // for writing, creating a file or a directory and deleting a file fail
  // with lockedErrno.
  std::string lockedDir;
  int lockedErrno = EACCES;
};

Faults& faults();
inline void clearFaults() { faults() = Faults{}; }

}  // namespace kern
