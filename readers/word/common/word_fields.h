// The field types of a story's field table that the Word readers treat
// apart, and the type of the field at a position.
#pragma once
#include <cstdint>

#include "readers/word/common/word_plc.h"

enum : uint8_t {
  FLD_SKIPPED = 1,  // the type of a field missing from the table
  FLD_CONTENTS = 13,
  FLD_PAGE_COUNT = 26,
  FLD_FILE_NAME = 29,
  FLD_DATE = 31,
  FLD_TIME = 32,
  FLD_PAGE = 33,
  FLD_LINKED_OBJECT = 56,
  FLD_EMBEDDED_OBJECT = 58,
  FLD_PICTURE = 67,
};

// The type of the field that begins at rel (a position in the story) in
// the story's field table: {mark byte, type byte} entries; FLD_SKIPPED when
// no field begins there.
inline uint8_t wordFieldType(const WordPlc& fields, int32_t rel) {
  int32_t i = fields.find(rel);
  if (i < 0 || fields.pos(i) != rel) return FLD_SKIPPED;
  return fields.entry(i)[1];
}
