#include "platform/kernel/faults.h"

namespace kern {

Faults& faults() {
  static Faults f;
  return f;
}

}  // namespace kern
