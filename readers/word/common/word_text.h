// The characters of a Word document's text that are not text: the marks of
// paragraphs, cells, breaks and fields, and the special characters that
// stand for a picture or a note's number. And the field types of the field
// tables that the readers treat apart.
#pragma once
#include <cstdint>

#include "readers/word/common/word_plc.h"

enum : int {
  CH_PICTURE = 1,        // with the special-character attribute
  CH_NOTE_NUMBER = 2,    // with the special-character attribute
  CH_CELL = 7,
  CH_LINE_FEED = 10,
  CH_LINE_BREAK = 11,
  CH_PAGE_BREAK = 12,
  CH_PARA_END = 13,
  CH_COLUMN_BREAK = 14,
  CH_FIELD_BEGIN = 19,
  CH_FIELD_SEPARATOR = 20,
  CH_FIELD_END = 21,
  CH_NONBREAKING_HYPHEN = 30,
  CH_OPTIONAL_HYPHEN = 31,
};
// What a story's read gives past its data.
inline constexpr int CH_END_OF_DATA = -1;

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
