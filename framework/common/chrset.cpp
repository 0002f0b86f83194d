#include "framework/common/chrset.h"

#include <cstddef>

#include "framework/common/chrset_tables.h"

namespace {

constexpr uint16_t NO_EQUIVALENT = 95;  // '_'

// The rows are in set-id order: a binary search.
const CharSetRow* rowOf(int setId) {
  int low = 0, high = CHARSET_ROW_COUNT;
  while (low < high) {
    int middle = (low + high) / 2;
    if (CHARSET_ROWS[middle].setId < setId)
      low = middle + 1;
    else
      high = middle;
  }
  return low < CHARSET_ROW_COUNT && CHARSET_ROWS[low].setId == setId ? &CHARSET_ROWS[low] : nullptr;
}

// The value of ch in the set whose row (null for none) was looked up.
uint16_t translate(int32_t ch, int setId, const CharSetRow* row) {
  uint16_t value;
  if (setId == CHRSET_WP_SET9) {
    value = NO_EQUIVALENT;
  } else if (!row) {
    value = static_cast<uint16_t>(ch);
  } else {
    const CharTable& table = *row->table;
    // A value outside the table has no entry; it is never used as an index.
    value = (ch >= 0 && ch < CHRSET_TABLE_SIZE) ? table[static_cast<size_t>(ch)] : 0;
    if (value == 0 && row->fallback) value = table[0];
  }
  // A NUL never comes out: it would end the text it lands in.
  return value == 0 ? NO_EQUIVALENT : value;
}

}  // namespace

uint16_t chrTranslate(int32_t ch, int setId) { return translate(ch, setId, rowOf(setId)); }

void chrTranslateSpan(const uint8_t* in, size_t n, int setId, uint8_t* out) {
  const CharSetRow* row = rowOf(setId);
  if (setId == CHRSET_WP_SET9 || !row) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(translate(in[i], setId, row));
    return;
  }
  // A set with a table: each byte is an index into it.
  const CharTable& table = *row->table;
  uint16_t empty = row->fallback && table[0] != 0 ? table[0] : NO_EQUIVALENT;
  for (size_t i = 0; i < n; ++i) {
    uint16_t value = table[in[i]];
    out[i] = static_cast<uint8_t>(value != 0 ? value : empty);
  }
}

void chrByteTable(int setId, uint8_t (&table)[CHRSET_TABLE_SIZE]) {
  for (int c = 0; c < CHRSET_TABLE_SIZE; ++c) table[c] = static_cast<uint8_t>(c);
  chrTranslateSpan(table, CHRSET_TABLE_SIZE, setId, table);
}

const uint16_t* chrTable(int setId) {
  const CharSetRow* row = rowOf(setId);
  return row ? row->table->data() : nullptr;
}
