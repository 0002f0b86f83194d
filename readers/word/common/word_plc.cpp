#include "readers/word/common/word_plc.h"

#include <algorithm>

int32_t WordPlc::find(int32_t x) const {
  if (empty() || x < positions.front() || x >= positions.back()) return -1;
  // The last position not above x, then past equal ones to the range that holds x.
  auto it = std::upper_bound(positions.begin(), positions.end(), x);
  return static_cast<int32_t>(it - positions.begin()) - 1;
}

WordPlc wordParsePlc(const std::vector<uint8_t>& bytes, int entrySize, WordOrder order) {
  WordPlc plc;
  plc.entrySize = entrySize;
  size_t lcb = bytes.size();
  if (lcb < 4 + static_cast<size_t>(entrySize) + 4) return plc;
  size_t n = (lcb - 4) / (4 + static_cast<size_t>(entrySize));
  WordCursor c(bytes.data(), lcb, order);
  plc.positions.reserve(n + 1);
  for (size_t i = 0; i <= n; ++i) {
    int32_t p = c.s32();
    if (p < 0 || (!plc.positions.empty() && p < plc.positions.back())) break;
    plc.positions.push_back(p);
  }
  if (plc.positions.size() < 2) {
    plc.positions.clear();
    return plc;
  }
  const uint8_t* data = bytes.data() + 4 * (n + 1);
  plc.entries.assign(data, data + plc.count() * static_cast<size_t>(entrySize));
  return plc;
}
