// The field cases of the Windows readers' text tests: a field in the
// middle of a paragraph, "a", the field's start (19), its code, its
// separator (20), the old result "old", its end (21), "z" and the
// paragraph's end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "readers/word/common/tests/word_fixture.h"
#include "readers/word/common/tests/word_harness.h"

struct WordFieldCase {
  const char* name;
  uint8_t type;
  std::string code;   // after the 19
  std::string field;  // the field record, or empty for none
};

// A reader's document (its main text and that story's field marks)
// holding the case's field in its one paragraph.
template <class File>
File wordFieldDocument(const WordFieldCase& c, const std::string& paragraphEnd) {
  File f;
  f.text = "a\x13" + c.code + "\x14old\x15z" + paragraphEnd;
  int32_t sep = static_cast<int32_t>(2 + c.code.size());
  f.mainFields = {{1, 19, c.type}, {sep, 20, 0}, {sep + 4, 21, 0}};
  return f;
}

// The field gave its record (or none) and none of its text.
inline void expectFieldResult(const WordResult& r, const WordFieldCase& c) {
  EXPECT_EQ(r.text, "az\n");
  std::vector<std::string> fields = linesWith(r, "REC_FIELD");
  if (c.field.empty())
    EXPECT_TRUE(fields.empty());
  else
    EXPECT_EQ(fields, (std::vector<std::string>{c.field}));
}
