/*
 * Converts lengths and font sizes with integer arithmetic, widening before each multiplication.
 */
#include "readers/wordperfect/common/wp_units.h"

#include "framework/common/util.h"

int16_t wpUnitsToTwips(int16_t units) { return static_cast<int16_t>(static_cast<int32_t>(units) * 6 / 5); }

int16_t wpf6UnitsToTwips(const void* p) { return wpUnitsToTwips(static_cast<int16_t>(utilGetWord(p))); }

namespace {

struct SizeStep {
  uint16_t bit;
  int32_t percent;
};

// Highest bit first: the first that is set decides.
constexpr SizeStep SIZE_STEPS[] = {
    {WP_SIZE_EXTRA_LARGE, 200}, {WP_SIZE_VERY_LARGE, 150}, {WP_SIZE_LARGE, 120},
    {WP_SIZE_SMALL, 80},        {WP_SIZE_FINE, 60},
};

}  // namespace

int16_t wpf6RelativeSize(int16_t size, uint16_t sizeBits) {
  for (const SizeStep& step : SIZE_STEPS) {
    if ((sizeBits & step.bit) == 0) continue;
    int64_t factor = static_cast<int64_t>(step.percent) * 65536 / 100;
    // Adding 32767 rounds and makes up for the truncated factor: 80 % is 52428, and 240 x 52428
    // shifted alone would give 191, not 192.
    int64_t scaled = (static_cast<int64_t>(size) * factor + 32767) >> 16;
    // 20000 at 200 % would be 40000 and is held at 32767.
    if (scaled > INT16_MAX) scaled = INT16_MAX;
    if (scaled < INT16_MIN) scaled = INT16_MIN;
    return static_cast<int16_t>(scaled);
  }
  return size;
}
