#include "framework/common/chrset.h"

#include <cstddef>

#include "framework/common/chrset_tables.h"

namespace {

constexpr uint16_t NO_EQUIVALENT = 95;  // '_'

const CharSetRow* rowOf(int setId) {
  for (int i = 0; i < CHARSET_ROW_COUNT; ++i)
    if (CHARSET_ROWS[i].setId == setId) return &CHARSET_ROWS[i];
  return nullptr;
}

}  // namespace

uint16_t chrTranslate(int32_t ch, int setId) {
  if (setId == CHRSET_WP_SET9) return NO_EQUIVALENT;
  const CharSetRow* row = rowOf(setId);
  if (!row) return static_cast<uint16_t>(ch);
  if (ch < 0 || ch >= CHRSET_TABLE_SIZE) return NO_EQUIVALENT;
  const CharTable& table = *row->table;
  uint16_t value = table[static_cast<size_t>(ch)];
  if (value == 0 && row->fallback) value = table[0];
  return value == 0 ? NO_EQUIVALENT : value;
}

const uint16_t* chrTable(int setId) {
  const CharSetRow* row = rowOf(setId);
  return row ? row->table->data() : nullptr;
}
