#include "platform/kernel/faults.h"

#include "platform/kernel/hostio.h"

namespace kern {

Faults& faults() {
  static Faults f;
  return f;
}

bool hostChangeRefused(const std::string& hostPath) {
  const std::string& dir = faults().lockedDir;
  if (dir.empty() || hostPath.compare(0, dir.size(), dir) != 0) return false;
  if (hostPath.size() > dir.size() && hostPath[dir.size()] != '/') return false;
  errno = faults().lockedErrno;
  return true;
}

}  // namespace kern
