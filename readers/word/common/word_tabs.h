// A paragraph's tab stops as the Word readers keep them: positions in
// rising order, each with Word's descriptor byte (alignment in bits 0-2,
// leader in bits 3-5), and the changes a tab sprm makes to them.
#pragma once
#include <cstdint>

#include "readers/word/common/word_sprm.h"

struct WordTabList {
  int16_t* count;
  int16_t* positions;
  uint8_t* descriptors;
  int capacity;
};

// The operand of a tab sprm, from its length byte: a count of positions to
// delete and the positions (with as many tolerances after them when
// tolerances is set: a stop within position +- tolerance goes), then a count
// of positions to add, the positions and a descriptor byte each. Each
// deletion takes one stop at most; an added stop at a position that has
// one replaces its descriptor, else it goes in order, and not at all into a
// full list. Counts are cut to what the operand holds.
void wordChangeTabs(WordTabList tabs, const WordOperands& o, bool tolerances);
