/*
 * Turns a read position into a whole percentage.
 */
#include "readers/wordperfect/common/wp_progress.h"

int16_t wpProgressPercent(uint32_t readPosition, uint32_t documentStart, uint32_t fileSize) {
  // Tested first: below, the divisor cannot be zero nor the unsigned difference wrap.
  if (fileSize <= documentStart) return 100;
  if (readPosition <= documentStart) return 0;
  double percent =
      static_cast<double>(readPosition - documentStart) * 100.0 / static_cast<double>(fileSize - documentStart);
  if (percent >= 100.0) return 100;
  return static_cast<int16_t>(percent);
}
