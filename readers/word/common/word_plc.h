// PLCs: a table of n + 1 character positions or file offsets followed by n
// data entries of one size. n comes from the table's length; the positions
// are kept only as far as they do not decrease, so that every lookup over
// them is a search over an ordered list.
#pragma once
#include <cstdint>
#include <vector>

#include "readers/word/common/word_order.h"

struct WordPlc {
  int entrySize = 0;
  std::vector<int32_t> positions;  // count() + 1 of them, none below the one before
  std::vector<uint8_t> entries;    // count() entries of entrySize bytes

  int32_t count() const { return positions.empty() ? 0 : static_cast<int32_t>(positions.size()) - 1; }
  bool empty() const { return count() == 0; }
  // Position i, 0 <= i <= count().
  int32_t pos(int32_t i) const { return positions[static_cast<size_t>(i)]; }
  // Entry i, 0 <= i < count().
  const uint8_t* entry(int32_t i) const { return entries.data() + static_cast<size_t>(i) * entrySize; }
  // The i with pos(i) <= x < pos(i + 1), or -1 when x lies outside.
  int32_t find(int32_t x) const;
};

// n = (lcb - 4) / (4 + entrySize); a table shorter than one position and no
// entry has none. Positions from the first that is negative or falls below
// its predecessor on are dropped with their entries.
WordPlc wordParsePlc(const std::vector<uint8_t>& bytes, int entrySize, WordOrder order);
