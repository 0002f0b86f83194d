// The translation tables behind chrTranslate (chrset.cpp reads them).
#pragma once
#include <array>
#include <cstdint>

#include "framework/common/chrset.h"

using CharTable = std::array<uint16_t, CHRSET_TABLE_SIZE>;

// One row of a set's table: its table (null for none) and whether an empty
// entry falls back to the table's own entry 0.
struct CharSetRow {
  int setId;
  const CharTable* table;
  bool fallback;
};

// Every set id that has a table, in set-id order.
extern const CharSetRow CHARSET_ROWS[];
extern const int CHARSET_ROW_COUNT;
