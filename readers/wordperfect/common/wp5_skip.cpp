#include "readers/wordperfect/common/wp5_skip.h"

#include "framework/reader/dispatch.h"

void wpf5SkipBytes(int32_t count) {
  if (rdrHandlers.nextByte == nullptr) return;
  for (int32_t i = 0; i < count; ++i)
    if (rdrHandlers.nextByte() < 0) return;
}
