// Runs the Word 6 format code on a built document, as the reader library's
// entry does, on the scratch drive, and reads the records back as the lines
// kvdump prints.
#pragma once
#include "readers/word/common/tests/word_harness.h"
#include "w6_fixture.h"

using W6Result = WordResult;

class W6Test : public WordReaderTest {
 protected:
  W6Result convert(const W6File& file) const;
  // convert, expecting success and the document group closed.
  W6Result convertWhole(const W6File& file) const;
  int16_t identify(const W6File& file) const;
};
