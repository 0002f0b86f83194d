// The characters of a Word document's text that are not text: the marks of
// paragraphs, cells, breaks and fields, and the special characters that
// stand for a picture or a note's number. Each version's own come beside
// them in its reader.
#pragma once

enum : int {
  CH_PICTURE = 1,      // with the special-character attribute
  CH_NOTE_NUMBER = 2,  // with the special-character attribute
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
