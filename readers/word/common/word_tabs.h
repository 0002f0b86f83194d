// Tab stops of the Word family's paragraph records: positions in order, a
// descriptor each, as many as the record holds. The sprms that change them
// (exact deletions, or deletions within a tolerance, then additions) are
// the same in every version but for the byte order and what a descriptor
// byte becomes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "readers/word/common/word_order.h"

// A paragraph record holds 50 stops in every version.
inline constexpr int WORD_MAX_TABS = 50;

template <typename Descriptor>
struct WordTabs {
  int16_t* count;
  int16_t* positions;
  Descriptor* descriptors;
  int capacity;
};

template <typename Descriptor>
void wordDeleteTab(WordTabs<Descriptor> t, int k) {
  for (int j = k; j + 1 < *t.count; ++j) {
    t.positions[j] = t.positions[j + 1];
    t.descriptors[j] = t.descriptors[j + 1];
  }
  --*t.count;
}

// A stop at the same position takes the new descriptor; a new one goes in
// before the first stop further right. A full list takes no more.
template <typename Descriptor>
void wordAddTab(WordTabs<Descriptor> t, int16_t position, Descriptor descriptor) {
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

// A tab-change operand from its length byte on: a deletion count d, d
// positions (and, with tolerances, d tolerances), an addition count a, a
// positions, a descriptor bytes. Each deletion removes the first stop at
// its position (within its tolerance); the counts are cut to what the
// operand holds. A descriptor byte becomes descriptorOf(byte).
template <typename Descriptor, typename DescriptorOf>
void wordChangeTabs(const uint8_t* operand, int32_t length, WordOrder order, bool tolerances, WordTabs<Descriptor> t,
                    DescriptorOf descriptorOf) {
  auto u8 = [&](int32_t at) -> uint8_t { return at >= 0 && at < length ? operand[at] : 0; };
  auto s16 = [&](int32_t at) -> int16_t {
    return at >= 0 && at + 1 < length ? static_cast<int16_t>(wordGet16(operand + at, order)) : 0;
  };
  *t.count = static_cast<int16_t>(std::clamp<int>(*t.count, 0, t.capacity));
  int32_t at = 1;  // past the length byte
  int32_t each = tolerances ? 4 : 2;
  int32_t d = u8(at++);
  d = std::min(d, std::max<int32_t>(0, (length - at) / each));
  for (int32_t i = 0; i < d; ++i) {
    int32_t position = s16(at + 2 * i);
    int32_t tolerance = tolerances ? std::abs(int32_t{s16(at + 2 * d + 2 * i)}) : 0;
    for (int k = 0; k < *t.count; ++k)
      if (t.positions[k] >= position - tolerance && t.positions[k] <= position + tolerance) {
        wordDeleteTab(t, k);
        break;
      }
  }
  at += d * each;
  int32_t a = u8(at++);
  a = std::min(a, std::max<int32_t>(0, (length - at) / 3));
  for (int32_t i = 0; i < a; ++i) wordAddTab(t, s16(at + 2 * i), descriptorOf(u8(at + 2 * a + i)));
}
