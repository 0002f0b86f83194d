#include "readers/word/common/word_tabs.h"

#include <algorithm>
#include <cstdlib>

namespace {

void deleteTab(WordTabList t, int32_t at) {
  for (int k = at; k + 1 < *t.count; ++k) {
    t.positions[k] = t.positions[k + 1];
    t.descriptors[k] = t.descriptors[k + 1];
  }
  --*t.count;
}

void addTab(WordTabList t, int16_t position, uint8_t descriptor) {
  int k = 0;
  while (k < *t.count && t.positions[k] < position) ++k;
  if (k < *t.count && t.positions[k] == position) {
    t.descriptors[k] = descriptor;
    return;
  }
  if (*t.count >= t.capacity) return;
  for (int j = *t.count; j > k; --j) {
    t.positions[j] = t.positions[j - 1];
    t.descriptors[j] = t.descriptors[j - 1];
  }
  t.positions[k] = position;
  t.descriptors[k] = descriptor;
  ++*t.count;
}

}  // namespace

void wordChangeTabs(WordTabList t, const WordOperands& o, bool tolerances) {
  // A count the record does not hold is no list.
  *t.count = static_cast<int16_t>(std::clamp<int>(*t.count, 0, t.capacity));
  int32_t at = 1;  // past the length byte
  int32_t d = o.u8(at++);
  int32_t each = tolerances ? 4 : 2;
  d = std::min(d, std::max<int32_t>(0, (o.n - at) / each));
  for (int32_t i = 0; i < d; ++i) {
    int16_t position = o.s16(at + 2 * i);
    int16_t tolerance = tolerances ? static_cast<int16_t>(std::abs(o.s16(at + 2 * d + 2 * i))) : 0;
    for (int k = 0; k < *t.count; ++k) {
      int32_t p = t.positions[k];
      if (p >= position - tolerance && p <= position + tolerance) {
        deleteTab(t, k);
        break;
      }
    }
  }
  at += d * each;
  int32_t a = o.u8(at++);
  a = std::min(a, std::max<int32_t>(0, (o.n - at) / 3));
  for (int32_t i = 0; i < a; ++i) addTab(t, o.s16(at + 2 * i), o.u8(at + 2 * a + i));
}
